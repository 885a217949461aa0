#pragma once

// The read-only fields of the graph window's info and statistics panels.
enum class GraphField {
    StartTime, DataNo, Max, MaxTime, Min, MinTime, AvgAll,
    CursorA, CursorATime, CursorB, CursorBTime, MaxAB, MaxABTime, MinAB, MinABTime, AvgAB, Weighting,
};
