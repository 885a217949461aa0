// Builds a graph window with two days of a street's levels and saves a picture of its
// assessment page: docs/assessment-page.png is made with
//   scripts/with-xvfb build/tests/assess/assessment_screenshot docs/assessment-page.png
// (QT_SCALE_FACTOR=1.5 in front for the large one).
#include "graph/FakeGraphHost.h"
#include "support/Screenshot.h"

#include "graph/AssessmentPanel.h"
#include "graphmodel/ChartPreparation.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QTabWidget>
#include <QToolButton>

#include <cmath>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString output = screenshotPath(app.arguments().mid(1), QStringLiteral("assessment-page.png"));

    FakeGraphHost host;
    auto* window = new TfrmGraph(GraphRole::File, host);
    ChartModel& chart = window->chart();
    constexpr int n = 48 * 360; // two days, a reading every 10 s
    constexpr double step = 10.0;
    const DateTime start = *encodeDate(2027, 1, 4);
    PrepareChart(chart, std::nullopt, 100.0f, 30.0f, start + n * step * kOneSecond, start, n);
    chart.look.yAxisLabel = QStringLiteral("dB");
    // Traffic by the hour of the day, a lorry now and then, a quiet night.
    SteadyNoise noise;
    for (int i = 0; i < n; ++i) {
        const double hour = std::fmod(i * step / 3600.0, 24.0);
        double level = 42.0 + 16.0 * std::exp(-std::pow((hour - 13.0) / 6.0, 2.0)) + 4.0 * noise.next();
        if (hour > 6.5 && hour < 21.0 && (i % 97) < 2)
            level += 22.0;
        chart.series.x[std::size_t(i)] = start + i * step * kOneSecond;
        chart.series.y[std::size_t(i)] = float(level);
    }
    window->show();
    window->RefreshGraphSummary();
    window->toolButton(QStringLiteral("tbtnAcoustics"))->click();
    window->acousticsTabs()->setCurrentIndex(1);
    AssessmentPanel* page = window->assessmentPanel();
    page->edtDayLimit()->setValue(55.0);
    page->edtNightLimit()->setValue(45.0);
    page->chkSurcharge()->click();
    page->cmbDay()->setCurrentIndex(1);

    const int result = saveWhenDrawn([&] { return window; }, output);
    delete window;
    return result;
}
