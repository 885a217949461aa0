#include "ReportWriter.h"

#include "ReportAssessment.h"

#include "graph/ChartView.h"
#include "graph/HourlyChart.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cctype>
#include <functional>
#include <optional>

namespace {

constexpr int kResolution = 300; // dots per inch of the page's coordinates
constexpr double kMarginMm = 18.0;
constexpr double kFooterMm = 10.0;
// The chart's pixels: about what a maximised graph window gives it.
const QSize kChartPixels(1100, 560);
const QString kFontFamily = QStringLiteral("DejaVu Sans");
// The hourly bars: a page's width, a third of its height.
const QSize kHourlyPixels(900, 300);

// Converts to the page's dots: at 300 per inch, 25.4 mm are 300 units and the 18 mm margin is
// about 213.
double mm(double millimetres)
{
    return millimetres * kResolution / 25.4;
}

QFont reportFont(double points, bool bold = false, const QString& family = kFontFamily)
{
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    // Qt sets no ligatures in spaced text, and a ligature ("fi", "ff" in a hash) would not
    // read back as its letters from the PDF.
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.05);
    return font;
}

bool isHash(const QString& value)
{
    return value.size() == 64 && std::all_of(value.begin(), value.end(), [](QChar c) { return isxdigit(c.unicode()); });
}

// Lays the report out page by page. A first pass without a painter counts the pages, so the
// second can number them "page of pages".
class ReportLayout {
public:
    // Reads the page size from the writer, so resolution and margins must be set before. No page
    // is open yet; the first call of ensure opens page 1. The writer, the facts and the painter
    // are only referred to and must outlive the layout.
    ReportLayout(QPdfWriter& writer, const ReportFacts& facts, QPainter* painter, int pages)
        : m_writer(writer), m_facts(facts), m_painter(painter), m_pages(pages)
    {
        m_width = writer.width();
        m_bottom = writer.height() - mm(kFooterMm);
    }

    int pages() const { return m_page; }
    double width() const { return m_width; }

    // newPage writes the footer of the page it leaves, so the last page needs this call.
    void finish() { footer(); }

    // A heading stays on one page with the first keepWith of what follows it.
    void heading(const QString& text, double points = 13.0, double keepWith = mm(12))
    {
        space(mm(3));
        const QFont font = reportFont(points, true);
        // Measured for the writer, because a font's height in units depends on the device's
        // resolution; screen metrics would not match what is drawn.
        const double h = QFontMetricsF(font, &m_writer).height() * 1.3;
        ensure(h + keepWith);
        text_(QRectF(0.0, m_y, m_width, h), font, text, Qt::AlignLeft | Qt::AlignVCenter);
        m_y += h;
    }

    void paragraph(const QString& text, double points = 9.0)
    {
        const QFont font = reportFont(points);
        // The height is as good as unlimited, so the wrapped text's own height comes back. ensure
        // may then move m_y to a new page, which is why the drawing rectangle is built afresh
        // below.
        const QRectF rect(0.0, m_y, m_width, 1e6);
        const double h = QFontMetricsF(font, &m_writer).boundingRect(rect, Qt::TextWordWrap, text).height() + mm(1);
        ensure(h);
        text_(QRectF(0.0, m_y, m_width, h), font, text, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
        m_y += h;
    }

    // Label and value in two columns; a long value wraps anywhere (paths, hashes).
    // A hash in a fixed-width font, so its 64 digits fit one line.
    void lines(const std::vector<ReportLine>& rows, double labelMm = 50.0)
    {
        const QFont label = reportFont(9.0, true);
        const QFont plain = reportFont(9.0);
        const QFont fixed = reportFont(8.5, false, QStringLiteral("DejaVu Sans Mono"));
        const double labelWidth = mm(labelMm);
        for (const auto& [l, v] : rows) {
            const QFont& value = isHash(v) ? fixed : plain;
            const QRectF valueRect(labelWidth, m_y, m_width - labelWidth, 1e6);
            const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere;
            const double h = std::max(QFontMetricsF(value, &m_writer).boundingRect(valueRect, flags, v).height(),
                                 QFontMetricsF(label, &m_writer).height())
                + mm(1.2);
            ensure(h);
            text_(QRectF(0.0, m_y, labelWidth, h), label, l, Qt::AlignLeft | Qt::AlignTop);
            text_(QRectF(labelWidth, m_y, m_width - labelWidth, h), value, v, flags);
            m_y += h;
        }
    }

    // A table with a bold header row, repeated on every page it runs onto; columns as
    // shares of the width. Long cells wrap.
    void table(const QStringList& header, const std::vector<QStringList>& rows, const std::vector<double>& shares)
    {
        const QFont bold = reportFont(9.0, true);
        const QFont plain = reportFont(9.0);
        // Uses m_y as it stands at the time of the call, so a rectangle taken before a page break
        // doesn't hold after it. 1 mm stays free on both sides of a cell.
        auto cellRect = [&](int c) {
            double x = 0.0;
            for (int i = 0; i < c; ++i)
                x += m_width * shares[std::size_t(i)];
            return QRectF(x + mm(1), m_y, m_width * shares[std::size_t(c)] - mm(2), 1e6);
        };
        auto height = [&](const QStringList& cells, const QFont& font) {
            double h = QFontMetricsF(font, &m_writer).height();
            for (int c = 0; c < cells.size(); ++c)
                h = std::max(h, QFontMetricsF(font, &m_writer).boundingRect(cellRect(c), Qt::TextWordWrap, cells[c]).height());
            return h + mm(1.2);
        };
        auto draw = [&](const QStringList& cells, const QFont& font, double h) {
            for (int c = 0; c < cells.size(); ++c) {
                const QRectF r = cellRect(c);
                text_(QRectF(r.left(), m_y, r.width(), h), font, cells[c], Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
            }
            m_y += h;
        };
        auto drawHeader = [&] {
            const double h = height(header, bold);
            draw(header, bold, h);
            if (m_painter) {
                m_painter->setPen(QPen(QColor(120, 120, 120), mm(0.2)));
                m_painter->drawLine(QPointF(0.0, m_y - mm(0.4)), QPointF(m_width, m_y - mm(0.4)));
            }
        };
        // Room for twice the header keeps it from standing alone at the foot of a page when the
        // first row is about as high.
        ensure(height(header, bold) * 2);
        drawHeader();
        for (const QStringList& cells : rows) {
            const double h = height(cells, plain);
            // False means the row starts a fresh page, which needs the header first. Rows are
            // moved whole, not split.
            if (!ensure(h))
                drawHeader();
            draw(cells, plain, h);
        }
    }

    // A block of fixed height drawn by draw into its rectangle.
    void block(double height, const std::function<void(QPainter&, const QRectF&)>& draw)
    {
        ensure(height);
        // The counting pass skips the drawing but moves m_y by the same height, which keeps its
        // page breaks equal to those of the drawing pass.
        if (m_painter)
            draw(*m_painter, QRectF(0.0, m_y, m_width, height));
        m_y += height;
    }

    void space(double height)
    {
        // A page doesn't begin with a gap, and a gap stops at the body's lower edge instead of
        // opening a page by itself.
        if (m_y > m_top)
            m_y = std::min(m_y + height, m_bottom);
    }

    void newPage()
    {
        // The footer must come before the writer's page change, since painting goes to the new
        // page from then on. The writer starts with its first page open, so the first call only
        // counts.
        if (m_page > 0) {
            footer();
            if (m_painter)
                m_writer.newPage();
        }
        ++m_page;
        m_y = m_top;
    }

private:
    // Room for height below; a new page when there is none. False when the page is new.
    bool ensure(double height)
    {
        // Page 0 means nothing has been started. Comparing m_y with m_top lets content taller than
        // a page be drawn at the top of one; without it, such content would leave an empty page
        // behind.
        if (m_page == 0 || (m_y + height > m_bottom && m_y > m_top)) {
            newPage();
            return false;
        }
        return true;
    }

    void text_(const QRectF& rect, const QFont& font, const QString& text, int flags)
    {
        if (!m_painter)
            return;
        m_painter->setFont(font);
        m_painter->setPen(Qt::black);
        m_painter->drawText(rect, flags, text);
    }

    void footer()
    {
        if (!m_painter)
            return;
        const QFont font = reportFont(8.0);
        m_painter->setFont(font);
        m_painter->setPen(QColor(60, 60, 60));
        // Lies in the strip below m_bottom: of its 10 mm, the upper 3 mm stay clear of the body
        // text.
        const QRectF rect(0.0, m_writer.height() - mm(kFooterMm) + mm(3), m_width, mm(kFooterMm) - mm(3));
        m_painter->drawText(rect, Qt::AlignLeft | Qt::AlignBottom, m_facts.title);
        m_painter->drawText(rect, Qt::AlignRight | Qt::AlignBottom, reportPageFooter(m_facts, m_page, m_pages));
    }

    QPdfWriter& m_writer;
    const ReportFacts& m_facts;
    QPainter* m_painter;
    int m_pages;
    int m_page = 0;
    double m_width = 0.0;
    double m_top = 0.0;
    double m_bottom = 0.0;
    double m_y = 0.0;
};

// A chart drawn offscreen as a graph window would show it, never on the screen. The day
// graphs are the same chart with the x axis fixed to the day, that day's notes and no
// cursors: only the look changes, the points are handed to the plot once.
class OffscreenChart {
public:
    OffscreenChart(const ChartModel& model, const SystemFormats& formats)
        : m_source(model), m_model(model), m_view(m_model, formats)
    {
        m_view.setAttribute(Qt::WA_DontShowOnScreen);
        m_view.resize(kChartPixels);
        m_view.show();
        m_view.redraw();
    }

    // As a newly opened window shows the chart.
    ChartView& whole()
    {
        if (m_day) {
            m_day.reset();
            m_model.look = m_source.look;
            m_model.annotations = m_source.annotations;
            m_view.applyModel();
        }
        return m_view;
    }

    ChartView& day(const DaySpan& day)
    {
        if (!m_day || m_day->start != day.start) {
            m_day = day;
            m_model.look.xScale.control = ScaleControl::ManualMinMax;
            m_model.look.xScale.manualMin = day.start;
            m_model.look.xScale.manualMax = day.end;
            m_model.look.showVertLineAnnotations = false;
            m_model.annotations.clear();
            for (const auto& [slot, annotation] : m_source.annotations)
                if (annotation.x >= day.start && annotation.x < day.end)
                    m_model.annotations.emplace(slot, annotation);
            m_view.applyModel();
        }
        return m_view;
    }

private:
    const ChartModel& m_source;
    ChartModel m_model;
    ChartView m_view;
    std::optional<DaySpan> m_day;
};

void drawChart(ChartView& view, QPainter& painter, const QRectF& rect)
{
    const QSize pixels = view.plot()->size();
    // The smaller ratio fits the plot into the rectangle without distortion. A plot of 1100 by 560
    // in a space of 2200 by 840 gets min(2, 1.5) = 1.5 and is drawn 1650 by 840 from the top left
    // corner.
    const double scale = std::min(rect.width() / pixels.width(), rect.height() / pixels.height());
    const QSizeF drawn(pixels.width() * scale, pixels.height() * scale);
    view.render(painter, QRectF(rect.topLeft(), drawn));
}

void drawHistogram(const std::vector<LevelClass>& classes, QPainter& painter, const QRectF& rect)
{
    if (classes.empty())
        return;
    // Starting from 1 avoids a division by zero when no class has readings. The fullest class
    // takes the whole plot height: if it holds 120, a class of 30 gets a quarter.
    int most = 1;
    for (const LevelClass& c : classes)
        most = std::max(most, c.readings);
    const QFont font = reportFont(7.0);
    painter.setFont(font);
    const double labelHeight = QFontMetricsF(font, painter.device()).height() * 1.4;
    const double axisWidth = mm(12);
    const QRectF plot(rect.left() + axisWidth, rect.top(), rect.width() - axisWidth, rect.height() - labelHeight);
    const double barWidth = plot.width() / double(classes.size());
    // With more than 25 classes only levels divisible by 5 are labelled, such as 60, 65 and 70.
    const int labelStep = classes.size() <= 25 ? 1 : 5;

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(40, 90, 170));
    for (std::size_t i = 0; i < classes.size(); ++i) {
        const double h = plot.height() * classes[i].readings / most;
        painter.drawRect(QRectF(plot.left() + i * barWidth + barWidth * 0.1, plot.bottom() - h, barWidth * 0.8, h));
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, mm(0.25)));
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.drawLine(plot.bottomLeft(), plot.topLeft());
    for (std::size_t i = 0; i < classes.size(); ++i) {
        if (classes[i].low % labelStep != 0)
            continue;
        // The label's rectangle is 5 mm wider than the bar on both sides, so a number still fits
        // when many classes make the bars narrow.
        const QRectF label(plot.left() + i * barWidth - mm(5), plot.bottom(), barWidth + mm(10), labelHeight);
        painter.drawText(label, Qt::AlignHCenter | Qt::AlignBottom, QString::number(classes[i].low));
    }
    painter.drawText(QRectF(rect.left(), plot.top(), axisWidth - mm(1), labelHeight), Qt::AlignRight | Qt::AlignTop,
        QString::number(most));
    painter.drawText(QRectF(rect.left(), plot.bottom() - labelHeight, axisWidth - mm(1), labelHeight),
        Qt::AlignRight | Qt::AlignBottom, QStringLiteral("0"));
}

// The hourly bars of every day, the tables of days, limits and events.
void layOutAssessment(ReportLayout& layout, const ReportAssessment& r)
{
    layout.heading(GetText(u"Assess.Caption"));
    for (const QString& line : r.settings)
        layout.paragraph(line);
    if (r.days.empty()) {
        layout.paragraph(GetText(u"Report.NoReadings"));
        return;
    }
    layout.table(r.dayHeader, r.days, {0.15, 0.11, 0.11, 0.11, 0.1, 0.13, 0.14, 0.15});
    layout.paragraph(GetText(u"Assess.Level") + u' ' + r.unit + "; " + r.note, 8.0);
    if (!r.limits.empty()) {
        layout.heading(GetText(u"Assess.Limit"), 11.0);
        layout.table(r.limitHeader, r.limits, {0.2, 0.4, 0.4});
    }

    HourlyChart chart;
    chart.setAttribute(Qt::WA_DontShowOnScreen);
    chart.resize(kHourlyPixels);
    chart.show();
    const double height = layout.width() * kHourlyPixels.height() / kHourlyPixels.width();
    for (std::size_t d = 0; d < r.assessment.days.size(); ++d) {
        layout.heading(r.hourTitles[d], 11.0, height);
        layout.block(height, [&](QPainter& p, const QRectF& rect) {
            chart.setDay(r.assessment.days[d], r.assessment.settings.periods, r.unit);
            renderPlot(chart, p, rect);
        });
    }

    layout.heading(GetText(u"Assess.Events"), 11.0);
    if (r.events.empty())
        layout.paragraph(GetText(u"Assess.NoEvents"));
    else
        layout.table(r.eventHeader, r.events, {0.32, 0.2, 0.14, 0.14, 0.2});
}

// chart() is the offscreen chart, made when it is first asked for: a report of the window's
// own chart without day graphs needs none.
void layOut(ReportLayout& layout, const ReportFacts& facts, const ReportAssessment& assessment,
    ChartView* shownChart, const std::function<OffscreenChart&()>& chart)
{
    layout.heading(facts.title, 18.0);
    layout.heading(GetText(u"Report.Measurement"));
    layout.lines(facts.measurement);
    layout.heading(GetText(u"Report.Origin"));
    layout.lines(facts.origin);

    ChartView& view = shownChart ? *shownChart : chart().whole();
    const QSize pixels = view.plot()->size();
    const double graphHeight = layout.width() * pixels.height() / std::max(1, pixels.width());
    layout.heading(GetText(u"Report.Graph"), 13.0, graphHeight);
    layout.block(graphHeight, [&](QPainter& p, const QRectF& r) { drawChart(view, p, r); });

    layout.heading(GetText(u"Report.Summary"));
    layout.lines(facts.summary);

    layout.heading(GetText(u"Report.Figures"));
    if (!facts.limit.isEmpty())
        layout.paragraph(facts.limit);
    std::vector<QStringList> figureRows;
    for (const ReportFigureRow& r : facts.figures)
        figureRows.push_back({r.label, r.series, r.between});
    layout.table({QString(), GetText(u"TfrmGraph.lblAcousticsSeries"), GetText(u"TfrmGraph.lblAcousticsAB")},
        figureRows, {0.34, 0.33, 0.33});
    layout.paragraph(GetText(u"TfrmGraph.lblAcousticsNote"), 8.0);

    layout.heading(GetText(u"Report.Notes"));
    if (facts.notes.empty()) {
        layout.paragraph(GetText(u"Report.NoNotes"));
    } else {
        std::vector<QStringList> noteRows;
        for (const ReportNote& n : facts.notes)
            noteRows.push_back({n.time, n.level, n.text});
        layout.table({GetText(u"Report.Time"), GetText(u"Report.Level"), GetText(u"Report.Text")}, noteRows,
            {0.28, 0.14, 0.58});
    }

    const double histogramHeight = mm(55);
    layout.heading(GetText(u"Report.Distribution"), 13.0, facts.histogram.empty() ? mm(12) : histogramHeight);
    if (facts.histogram.empty()) {
        layout.paragraph(GetText(u"Report.NoReadings"));
    } else {
        layout.block(histogramHeight, [&](QPainter& p, const QRectF& r) { drawHistogram(facts.histogram, p, r); });
        layout.space(mm(2));
        // Three classes a row, read down each column.
        const std::size_t n = facts.classes.size();
        const std::size_t perColumn = (n + 2) / 3;
        std::vector<QStringList> rows;
        for (std::size_t r = 0; r < perColumn; ++r) {
            QStringList cells;
            for (std::size_t c = 0; c < 3; ++c) {
                const std::size_t i = c * perColumn + r;
                if (i < n)
                    cells << facts.classes[i].range << facts.classes[i].readings << facts.classes[i].share;
                else
                    cells << QString() << QString() << QString();
            }
            rows.push_back(cells);
        }
        const QString range = GetText(u"Report.Class");
        const QString count = GetText(u"Report.Count");
        const QString share = GetText(u"Report.Share");
        layout.table({range, count, share, range, count, share, range, count, share}, rows,
            {0.13, 0.1, 0.1, 0.13, 0.1, 0.1, 0.13, 0.1, 0.11});
    }

    layOutAssessment(layout, assessment);

    for (std::size_t d = 0; d < facts.days.size(); ++d) {
        const double h = layout.width() * kChartPixels.height() / kChartPixels.width();
        layout.heading(facts.dayTitles[d], 13.0, h);
        layout.block(h, [&](QPainter& p, const QRectF& r) { drawChart(chart().day(facts.days[d]), p, r); });
    }
    layout.finish();
}

} // namespace

namespace {

// The PDF of the facts' title, laid out twice by layOut: once to count the pages, once to
// draw them.
QByteArray writePdf(const ReportFacts& facts, const QString& programVersion, const QDateTime& created,
    const std::function<void(ReportLayout&)>& layOut)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(kResolution);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
            QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter));
        writer.setTitle(facts.title);
        writer.setCreator(QStringLiteral("kslm_2 ") + programVersion);

        ReportLayout count(writer, facts, nullptr, 0);
        layOut(count);

        QPainter painter(&writer);
        ReportLayout layout(writer, facts, &painter, count.pages());
        layOut(layout);
    }
    QByteArray pdf = buffer.data();
    stampPdfCreationDate(pdf, created);
    return pdf;
}

} // namespace

QByteArray renderReportPdf(const ReportSource& source, const QString& programVersion, const QDateTime& created,
    ChartView* shownChart)
{
    const SystemFormats formats = reportFormats(currentLanguage());
    const ReportFacts facts = reportFacts(source, programVersion, created, formats);
    const ReportAssessment assessment = reportAssessment(source.chart.series, source.assessment, formats);
    std::optional<OffscreenChart> offscreen;
    const auto chart = [&]() -> OffscreenChart& {
        if (!offscreen)
            offscreen.emplace(source.chart, formats);
        return *offscreen;
    };
    return writePdf(facts, programVersion, created,
        [&](ReportLayout& layout) { layOut(layout, facts, assessment, shownChart, chart); });
}

QByteArray renderAssessmentPdf(const ReportSource& source, const QString& programVersion, const QDateTime& created)
{
    const SystemFormats formats = reportFormats(currentLanguage());
    ReportFacts facts = reportFacts(source, programVersion, created, formats);
    facts.title = GetText(u"Report.Assessment");
    const ReportAssessment assessment = reportAssessment(source.chart.series, source.assessment, formats);
    return writePdf(facts, programVersion, created, [&](ReportLayout& layout) {
        layout.heading(facts.title, 18.0);
        layout.heading(GetText(u"Report.Measurement"));
        layout.lines(facts.measurement);
        layout.heading(GetText(u"Report.Origin"));
        layout.lines(facts.origin);
        layOutAssessment(layout, assessment);
        layout.finish();
    });
}
