#pragma once

#include "TableText.h"

#include <QString>

#include <vector>

// Tables printed as lines of fixed-pitch text.

// The width of each printed column, in characters, from column 0.
std::vector<int> listTableWidths();    // the table window: all columns but the last
std::vector<int> captureTableWidths(); // the single stored values window: all columns

// The cells of a row, each followed by two blanks for every character it falls short of
// its width. A capture row without a value (column 1) prints as an empty line.
QString tablePrintLine(const TableCells& table, int row, const std::vector<int>& widths, bool captureTable);

// Where line r of a printout goes: lines per page from the page height and the line
// height, at least one so a tiny page neither divides by zero nor loses lines.
struct TablePageLayout {
    int lineHeight;
    int linesPerPage;

    TablePageLayout(int lineHeight, int pageHeight);
    bool startsPage(int row) const { return row != 0 && row % linesPerPage == 0; }
    // The top of the line, so the last line of a page ends inside it.
    int top(int row) const { return row % linesPerPage * lineHeight; }
};

// The text whose printed height, plus 14 device pixels, is the line height.
inline const QString kLineHeightSample = QStringLiteral("String Grid Printout");
constexpr int kLineSpacing = 14;
