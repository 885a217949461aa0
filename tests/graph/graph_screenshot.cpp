// Builds a graph window with a recorded series, both cursors, a note and a marker, and
// saves a picture of it: docs/graph-window.png is made with
//   scripts/with-xvfb build/tests/graph/graph_screenshot docs/graph-window.png
// and docs/acoustics-panel.png, with the acoustics panel, a limit line and the alarm of a
// run whose latest reading lies above it, with
//   scripts/with-xvfb build/tests/graph/graph_screenshot --acoustics docs/acoustics-panel.png
#include "FakeGraphHost.h"
#include "support/Screenshot.h"

#include "graph/AcousticsPanel.h"
#include "graphmodel/ChartPreparation.h"
#include "graph/ChartView.h"

#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QToolButton>

#include <cmath>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool acoustics = args.removeAll(QStringLiteral("--acoustics")) > 0;
    const qsizetype sizeAt = args.indexOf(QStringLiteral("--size"));
    QSize size;
    if (sizeAt >= 0 && sizeAt + 1 < args.size()) {
        const QStringList wh = args[sizeAt + 1].split(u'x');
        size = QSize(wh.value(0).toInt(), wh.value(1).toInt());
        args.remove(sizeAt, 2);
    }
    const QString output = screenshotPath(args, QStringLiteral("graph-window.png"));

    FakeGraphHost host;
    auto* window = new TfrmGraph(GraphRole::Live, host);
    ChartModel& chart = window->chart();
    constexpr int n = 2000;
    constexpr double step = 0.2;
    const DateTime start = *encodeDate(2024, 5, 14) + *encodeTime(9, 30, 0);
    PrepareChart(chart, std::nullopt, 130.0f, 30.0f, start + n * step * kOneSecond, start, n);
    chart.look.yAxisLabel = QStringLiteral("dB");
    // A hall with a machine that starts a third of the way in, and a short loud event.
    SteadyNoise noise;
    for (int i = 0; i < n; ++i) {
        double level = 52.0 + 4.0 * std::sin(i * 0.013) + 3.0 * noise.next();
        if (i > 700)
            level += 18.0 * (1.0 - std::exp(-(i - 700) / 60.0));
        if (i > 1480 && i < 1530)
            level += 14.0 * std::sin((i - 1480) * 3.14159 / 50.0);
        chart.series.x[std::size_t(i)] = start + i * step * kOneSecond;
        chart.series.y[std::size_t(i)] = float(level);
    }
    window->selectRateEntry(step);
    if (size.isValid())
        window->resize(size);
    window->show();
    window->RefreshGraphSummary();
    AddAnnotation(chart, host.annotations, AnnotationSymbol::None, chart.series.x[705], 100.0,
        QStringLiteral("Kompressor an"));
    AddAnnotation(chart, host.annotations, AnnotationSymbol::Cross, chart.series.x[1505], double(chart.series.y[1505]));
    window->view()->redraw();
    if (acoustics) {
        window->toolButton(QStringLiteral("tbtnAcoustics"))->click();
        window->acousticsPanel()->edtLimit()->setValue(68.0);
        window->acousticsPanel()->chkLimit()->click();
        window->onlineReadingTaken(chart.series.y[n - 1]);
    }

    const int result = saveWhenDrawn([&] { return window; }, output);
    host.programMarks.unsaved.online = false;
    delete window;
    return result;
}
