#pragma once

#include "ChartModel.h"

#include <QPoint>
#include <QRect>

#include <optional>
#include <vector>

// What a click on a plot does; shared by all graph windows. The codes equal the symbol
// types the modes place.
enum class ClickMode : int { Standard = -99, Text = 0, Marker = 2 };

// The program-wide annotation state, owned by the main window and handed to every graph
// window.
struct AnnotationState {
    // The number of the last slot handed out; the first placement after start takes slot 5.
    int counter = kFirstUserSlot - 1;
    ClickMode clickMode = ClickMode::Standard;
};

// The slot the next annotation in the chart takes: past the program-wide counter and past
// every slot the chart already holds, so nothing in it is overwritten. Empty once slot
// numbers are used up (kMaxAnnotationSlot).
std::optional<int> nextAnnotationSlot(const ChartModel& model, const AnnotationState& state);

// Places an annotation in that slot and counts it. Gives the slot, or nothing when there is
// none.
std::optional<int> AddAnnotation(ChartModel& model, AnnotationState& state, AnnotationSymbol symbol,
    DateTime x, double y, const QString& text = {});

// After a chart was loaded from a graph file: the counter moves past its slots.
void accountForLoadedAnnotations(AnnotationState& state, const ChartModel& model);

// The click position moved to the pointer's hot spot of the mode, when it lies in the
// plotting rectangle (edges included); empty in Standard mode or outside.
std::optional<QPoint> annotationClickPosition(ClickMode mode, QPoint mouse, const QRect& plot);

// One row of the delete list; row r of the grid (from 1) shows rows[r - 1].
struct DeleteListRow {
    int slot = 0;
    DateTime x = 0.0;
    QString comment; // "X" for a marker, else the note's text

    friend bool operator==(const DeleteListRow&, const DeleteListRow&) = default;
};

// The user's annotations in slot order: markers and notes with text from slot 5 on.
std::vector<DeleteListRow> deleteListRows(const ChartModel& model);

// Deletes the annotations of grid rows firstRow..lastRow (from 1, both included, in either
// order; rows outside the list are skipped). A deleted slot keeps its number.
void deleteListedRows(ChartModel& model, const std::vector<DeleteListRow>& rows, int firstRow, int lastRow);

// The annotation half of ClearLiveGraph: the chart's annotations from slot 3 on are removed
// and the counter goes back to 3, so the next placement in this chart takes slot 4.
void clearLiveGraphAnnotations(ChartModel& model, AnnotationState& state);
