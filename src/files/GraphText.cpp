#include "GraphText.h"

QString graphTextLine(DateTime x, float y, const SystemFormats& formats, QChar separator)
{
    const QDateTime at = toQDateTime(x);
    const QTime t = at.time();
    return at.date().toString(formats.shortDateFormat) + separator
        + QString::asprintf("%02d:%02d:%02d.%d", t.hour(), t.minute(), t.second(), t.msec()) + separator
        + formatLevel(y, formats);
}

QString graphClipboardText(const GraphSummaryTexts& s, const GraphSeries& series, const SystemFormats& formats)
{
    QString text;
    const auto line = [&text](const QString& content) { text += content + u'\n'; };
    line("Start Zeit:" + s.startTime);
    line("Messrate:" + s.rate);
    line("Datensatz:" + s.points);
    line("Mittel.:" + s.average);
    line("Maximum:" + s.max + "@" + s.maxTime);
    line("Minimum:" + s.min + "@" + s.minTime);
    line("Punkt A:" + s.cursorA + "@" + s.cursorATime);
    line("Punkt B:" + s.cursorB + "@" + s.cursorBTime);
    line("Max. zwischen A und B:" + s.maxAB + "@" + s.maxABTime);
    line("Min. zwischen A und B:" + s.minAB + "@" + s.minABTime);
    line("Mittel zwischen A und B:" + s.averageAB);
    for (int i = 0; i < series.points(); ++i) {
        const DateTime x = series.x[std::size_t(i)];
        if (x == 0.0)
            break;
        line(graphTextLine(x, series.y[std::size_t(i)], formats, u'\t'));
    }
    return text;
}
