#pragma once

#include "assess/Assessment.h"
#include "core/SystemFormats.h"
#include "core/TextTable.h"
#include "graphmodel/AcousticFigures.h"
#include "graphmodel/ChartModel.h"
#include "graphmodel/GraphStatistics.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <optional>
#include <utility>
#include <vector>

// What a measurement report says, as plain data worked out from one series by the same
// functions the graph window uses. The writer (ReportWriter.h) only lays it out.

// The series a report is made of, with what is known about where it came from.
struct ReportSource {
    ChartModel chart;                 // as the graph window shows it, cursor lines placed
    std::optional<PointRange> cursors; // empty where the window shows no cursors
    QString sourceName;               // the file's path, or the window's caption
    QString sha256;                   // of the file's bytes, hex; empty without a file
    std::optional<int> dataSet;       // from 1, for a data set of a collection
    std::optional<int> dataSets;      // how many the collection holds
    AssessmentSettings assessment;    // of the noise assessment section
};

// Dates, times and numbers of a report follow its language, not the machine's locale, so a
// report of a file reads the same wherever it is made.
SystemFormats reportFormats(Language language);

QString sha256Hex(const QByteArray& bytes);

// The cursors a graph window puts on a newly bound series: none for a series of one point.
std::optional<PointRange> initialCursors(const GraphSeries& series);
// The cursors placed on the chart as the window does, cursor lines and labels included.
void placeReportCursors(ReportSource& source, const SystemFormats& formats);

struct ReportRead {
    std::optional<ReportSource> source; // empty when error holds why
    QString error;
};

// A graph file as a file graph window shows it once opened.
ReportRead reportSourceFromGraphFile(const QString& path, const SystemFormats& formats);
// The standard CSV or JSON Lines as the open command shows it: the template's look (or the
// built-in one), then the readings, times into zone.
ReportRead reportSourceFromStandardFile(const QString& path, const std::optional<ChartLook>& templateLook,
    const QTimeZone& zone, const SystemFormats& formats);
// Data set number dataSet (from 1) of a collection file as the data-set graph window shows
// it: the template's look (or the built-in one), then the data set. now stands in for a
// start time the meter recorded unreadably, as at a download.
ReportRead reportSourceFromCollection(const QString& path, int dataSet, const std::optional<ChartLook>& templateLook,
    DateTime now, const SystemFormats& formats);

// The reading nearest in time to x among the points that hold data (the earlier of two
// as near); empty when no point holds data.
std::optional<float> levelAt(const GraphSeries& series, DateTime x);

// Readings in classes of 1 dB: class c holds the levels from c up to, not including,
// c + 1. Every class from the lowest to the highest reading is listed, empty ones too.
struct LevelClass {
    int low = 0;
    int readings = 0;

    friend bool operator==(const LevelClass&, const LevelClass&) = default;
};
std::vector<LevelClass> levelHistogram(const GraphSeries& series);

// The calendar days a series longer than a day spans, from the day of its first reading
// to that of its last; none for a series of a day or less.
struct DaySpan {
    DateTime start = 0.0; // midnight
    DateTime end = 0.0;   // the next midnight
};
std::vector<DaySpan> reportDays(const GraphSeries& series);

// One label and its value.
using ReportLine = std::pair<QString, QString>;

struct ReportNote {
    QString time;
    QString level; // empty when the series has no reading
    QString text;
};

struct ReportFigureRow {
    QString label;
    QString series;
    QString between;
};

struct ReportClassRow {
    QString range;
    QString readings;
    QString share;
};

struct ReportFacts {
    QString title;
    std::vector<ReportLine> measurement; // start, end, interval, readings, duration, weighting
    std::vector<ReportLine> origin;      // source file, hash, data set, program
    std::vector<ReportLine> summary;     // the info and cursor panels' fields
    QString limit;                       // the limit line, or empty
    std::vector<ReportFigureRow> figures;
    std::vector<ReportNote> notes;
    std::vector<LevelClass> histogram;
    std::vector<ReportClassRow> classes;
    std::vector<DaySpan> days;
    std::vector<QString> dayTitles;
    QString created;                     // the time the report was made
};

ReportFacts reportFacts(const ReportSource& source, const QString& programVersion, const QDateTime& created,
    const SystemFormats& formats);

// The footer of page page of pages.
QString reportPageFooter(const ReportFacts& facts, int page, int pages);

// The PDF writer stamps the document with the clock's time; this puts created there
// instead, in UTC, keeping the stamp's length so every offset in the file stays right.
// False when the bytes hold no such stamp.
bool stampPdfCreationDate(QByteArray& pdf, const QDateTime& created);
