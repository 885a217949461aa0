#pragma once

#include "graphmodel/ChartModel.h"

#include <random>

// Charts with every field drawn at random, for round trips, fuzz seeds and benchmarks.
class RandomChart {
public:
    explicit RandomChart(unsigned seed) : rng_(seed) {}

    ChartModel make(int maxPoints, int maxAnnotations)
    {
        ChartModel m;
        ChartLook& l = m.look;
        l.mainTitle = text();
        l.subTitle = text();
        l.xAxisLabel = text();
        l.yAxisLabel = text();
        pick(l.fontSize, FontSize::Large);
        for (ChartFont* f : {&l.mainTitleFont, &l.subTitleFont, &l.labelFont})
            *f = {text(), flag(), flag(), flag()};
        pick(l.viewingStyle, ViewingStyle::Monochrome);
        pick(l.plottingMethod, PlottingMethod::Bar);
        l.allowBar = flag();
        pick(l.gridLines, GridLines::None);
        pick(l.gridStyle, GridStyle::Dash);
        pick(l.legendLocation, LegendLocation::Right);
        pick(l.borderType, BorderType::Inset);
        l.dataShadows = flag();
        l.dataPrecision = number(0, 9);
        for (ChartColor* c : {&l.deskColor, &l.graphBackColor, &l.graphForeColor, &l.textColor, &l.yAxisColor})
            *c = color();
        for (SubsetLook& s : l.subsets) {
            s.color = color();
            pick(s.lineType, LineType::ThickSolid);
        }
        l.xDateTime = flag();
        for (AxisScale* a : {&l.xScale, &l.yScale}) {
            pick(a->type, AxisType::Log);
            pick(a->control, ScaleControl::ManualMinMax);
        }
        l.xScale.manualMin = real(kMinDateTime, kEndDateTime);
        l.xScale.manualMax = real(kMinDateTime, kEndDateTime);
        l.yScale.manualMin = real(-kMaxLevelAxisLimit, kMaxLevelAxisLimit);
        l.yScale.manualMax = real(-kMaxLevelAxisLimit, kMaxLevelAxisLimit);
        pick(l.zoomMode, ZoomMode::HorizontalAndVertical);
        for (bool* b : {&l.scrollingHorzZoom, &l.scrollingVertZoom, &l.showGraphAnnotations,
                 &l.showVertLineAnnotations, &l.annotationsInFront, &l.allowDataHotSpots,
                 &l.allowGraphHotSpots, &l.allowGraphAnnotHotSpots, &l.allowVertLineAnnotHotSpots,
                 &l.allowCustomization, &l.allowExporting})
            *b = flag();
        l.graphAnnotationTextSize = number(1, 1000);
        l.lineAnnotationTextSize = number(1, 1000);

        const int n = number(0, maxPoints);
        m.series.noDataValue = flag() ? kNoDataValue : real(-1e4, 1e4);
        m.series.x.clear();
        m.series.y.clear();
        const double start = real(0.0, 50000.0);
        for (int i = 0; i < n; ++i) {
            m.series.x.push_back(start + i * real(0.0, 0.001));
            m.series.y.push_back(flag() ? float(m.series.noDataValue) : float(real(30.0, 130.0)));
        }

        int slot = -1;
        const int count = number(0, maxAnnotations);
        for (int i = 0; i < count; ++i) {
            slot += number(1, 1000);
            GraphAnnotation& a = m.annotation(slot);
            a.x = real(0.0, 50000.0);
            a.y = real(-200.0, 200.0);
            a.symbol = flag() ? AnnotationSymbol::Cross : AnnotationSymbol::None;
            a.text = text();
            if (flag())
                a.color = color();
        }
        for (VerticalLine& line : m.cursorLines)
            line = {real(0.0, 50000.0), text()};
        return m;
    }

private:
    bool flag() { return number(0, 1) == 1; }
    int number(int min, int max) { return std::uniform_int_distribution<int>(min, max)(rng_); }
    double real(double min, double max) { return std::uniform_real_distribution<double>(min, max)(rng_); }
    ChartColor color() { return std::uniform_int_distribution<ChartColor>()(rng_); }
    template <class E>
    void pick(E& value, E last)
    {
        value = E(number(0, int(last)));
    }
    // Any UTF-16 code units, lone surrogates included: the block keeps units, not characters.
    QString text()
    {
        QString s;
        const int n = number(0, 12);
        for (int i = 0; i < n; ++i)
            s += QChar(char16_t(number(1, 0xFFFF)));
        return s;
    }

    std::mt19937 rng_;
};
