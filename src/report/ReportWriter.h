#pragma once

#include "ReportContent.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

class ChartView;

// The measurement report as one A4 PDF, in the text table's language: the title block, the
// graph, the summary and acoustic figures, the notes and markers, the level distribution
// and, for a series longer than a day, one graph a day; every page with its number and the
// time the report was made. Charts are drawn as vectors by ChartView, as the window draws
// them.
//
// shownChart is the graph window's own chart, drawn with its zoom and size; without it the
// chart is drawn as a newly opened window shows it. Two reports of one source with the same
// created time are the same bytes in one process, and in two under Qt's deterministic hash
// seed (the writer keeps its fonts in a hash).
QByteArray renderReportPdf(const ReportSource& source, const QString& programVersion, const QDateTime& created,
    ChartView* shownChart = nullptr);

// The noise assessment alone as one A4 PDF in the same form: the title block (what was
// measured and where it came from) and the assessment section, with source.assessment's
// settings. Byte-stable as the report is.
QByteArray renderAssessmentPdf(const ReportSource& source, const QString& programVersion, const QDateTime& created);
