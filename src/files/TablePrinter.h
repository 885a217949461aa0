#pragma once

#include "TableText.h"

#include <QFont>

#include <vector>

class QPagedPaintDevice;
class QPaintDevice;

// "FixedSys", 8 points, fixed pitch; where the system has no FixedSys, its monospace face.
QFont tablePrintFont();
// The printed height of the sample text on the device, plus the spacing.
int tablePrintLineHeight(QPaintDevice& device);

// One document with the rows of the grid from the heading row on, as many lines a page as
// fit, each line at the left edge.
void printTableLines(QPagedPaintDevice& device, const TableCells& table, const std::vector<int>& widths,
    bool captureTable);
