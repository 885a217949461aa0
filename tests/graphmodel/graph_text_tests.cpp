#include "support/FileBytes.h"

#include "graphmodel/GraphText.h"
#include "support/TestFormats.h"

#include <gtest/gtest.h>

TEST(GraphText, PointLines)
{
    struct Case {
        DateTime x;
        float y;
        const SystemFormats& formats;
        QChar separator;
        const char* line;
    };
    const Case cases[] = {
        {at(9, 5, 30, 250), 94.3f, kGerman, u'\t', "13.10.14\t09:05:30.250\t94,3"},
        {at(8, 5, 3, 7), 94.26f, kEnglish, u',', "10/13/14,08:05:03.007,94.3"},
        {at(0, 0, 0, 0), 30.04f, kGerman, u'\t', "13.10.14\t00:00:00.000\t30,0"},
        // Under a decimal comma a comma-separated line writes its level with a point.
        {at(12, 0, 0, 70), 61.26f, kGerman, u',', "13.10.14,12:00:00.070,61.3"},
        {at(23, 59, 59, 999), 9999.0f, kGerman, u'\t', "13.10.14\t23:59:59.999\t9999,0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(graphTextLine(c.x, c.y, c.formats, c.separator), c.line);
}

TEST(GraphText, ClipboardSummaryThenEveryFilledPoint)
{
    GraphSeries series;
    series.reset(4);
    series.x[0] = at(9, 0, 0, 0);
    series.y[0] = 60.0f;
    series.x[1] = at(9, 0, 1, 0);
    series.y[1] = 61.5f;
    // Point 2 was never filled; point 3 was, as after a table row that did not convert.
    series.x[3] = at(9, 0, 3, 0);
    series.y[3] = 62.0f;
    GraphSummaryTexts s;
    s.startTime = "13.10.14 09:00:00";
    s.rate = "1,0";
    s.points = "4";
    s.average = "60,8 dB";
    s.max = "61,5";
    s.maxTime = "09:00:01";
    const QString text = graphClipboardText(s, series, kGerman);
    const QStringList lines = text.split(u'\n');
    ASSERT_EQ(lines.size(), 11 + 3 + 1) << "every line ends in a line feed";
    EXPECT_EQ(lines[0], "Start Zeit:13.10.14 09:00:00");
    EXPECT_EQ(lines[1], "Messrate:1,0");
    EXPECT_EQ(lines[4], "Maximum:61,5@09:00:01");
    EXPECT_EQ(lines[6], "Punkt A:@");
    EXPECT_EQ(lines[10], "Mittel zwischen A und B:");
    EXPECT_EQ(lines[11], "13.10.14\t09:00:00.000\t60,0");
    EXPECT_EQ(lines[12], "13.10.14\t09:00:01.000\t61,5");
    EXPECT_EQ(lines[13], "13.10.14\t09:00:03.000\t62,0");
    EXPECT_TRUE(lines[14].isEmpty());
}

TEST(GraphText, LevelsRoundAsTheSystemsNumberFormatting)
{
    std::vector<float> levels = {94.25f, 94.75f, -0.04f, -0.0f, 0.05f, 0.15f, 1e9f, 1e20f, -3.4e38f};
    for (int i = -20000; i <= 20000; ++i)
        levels.push_back(float(i) * 0.0125f);
    for (float y : levels) {
        QString expected = QString::number(double(y), 'f', 1);
        expected.replace(u'.', u',');
        EXPECT_EQ(graphTextLine(at(1, 2, 3, 4), y, kGerman, u'\t'), "13.10.14\t01:02:03.004\t" + expected) << y;
    }
}
