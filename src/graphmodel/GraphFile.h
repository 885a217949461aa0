#pragma once

#include "graphmodel/ChartModel.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <optional>

// The graph file: a payload length N (unsigned 32-bit, little-endian), then N bytes of
// chart state block. The graph template is a graph file named graph.ghf in the template
// folder.
//
// After the payload, where older readers never look, so their files open there as before,
// come trailers, all little-endian: a chart with a limit level carries "KSLL", u16 version
// 1, f32 level; then a series whose readings know their weighting carries "KSLW", u16
// version 1, u32 n, and n spans of u32 first point, u8 frequency weighting (1 A, 2 C) and
// u8 time weighting (1 FAST, 2 SLOW; 0 unknown in both). A trailer that is not exactly one
// of these is ignored, and so is whatever follows it.

// The texts of the program's error box.
extern const QString kStreamReadError;   // fewer bytes than the length field promises
extern const QString kInvalidGraphError; // the payload is not a chart state block
extern const QString kChartTooLargeError; // a chart the reader would refuse, not written

QByteArray buildGraphFile(const ChartModel& model);
// The same bytes, but only when the reader takes them back: nothing for a chart of more
// points than a graph file holds, say.
std::optional<QByteArray> graphFileBytes(const ChartModel& model);

struct GraphFileRead {
    std::optional<ChartModel> chart; // empty when error holds why
    QString error;
};


// Whether a file name names a graph file: ".ghf" in any case.
bool isGraphFileName(const QString& path);

// Replaces the file at path atomically; a failed write leaves an existing file whole. A
// chart the reader would refuse (more than kMaxChartPoints points, say) is not written.
// Gives the error text, or nothing on success.
std::optional<QString> WriteGraphFile(const ChartModel& model, const QString& path);

// The reading half of OpenGraphFile: the window is made by its caller only from a chart.
// Only a regular file is opened.
GraphFileRead readGraphFile(const QString& path);
// The same from an open device, read from its current position. The length field is
// checked against the bytes there and against kMaxChartStateSize, and the payload's magic
// and version, before the payload is read; nothing after the payload is read.
GraphFileRead readGraphFile(QIODevice& device);

QString graphTemplatePath(const QString& templateFolder);

// The look of the template in templateFolder; empty when there is none or it cannot be
// read, so the built-in look applies.
std::optional<ChartLook> LoadGraphTemplate(const QString& templateFolder);

// Writes the chart as the template, making the folder first. Gives the error text, or
// nothing on success.
std::optional<QString> SaveGraphTemplate(const ChartModel& model, const QString& templateFolder);
