/*
 * Builds the text of one printed table row and divides the rows into pages by height.
 */
#include "TablePrint.h"

#include <algorithm>

std::vector<int> listTableWidths()
{
    return {10, 10, 17, 10, 10, 10};
}

std::vector<int> captureTableWidths()
{
    return {10, 10, 17, 17, 10, 10};
}

QString tablePrintLine(const TableCells& table, int row, const std::vector<int>& widths, bool captureTable)
{
    if (captureTable && table.cell(row, 1).isEmpty())
        return {};
    QString line;
    for (std::size_t column = 0; column < widths.size(); ++column) {
        const QString cell = table.cell(row, int(column));
        line += cell;
        // In a column of 10, a cell of 4 characters gets 12 blanks; one of 10 or more gets none
        // and touches the next.
        const qsizetype missing = widths[column] - cell.size();
        if (missing > 0)
            line += QString(2 * missing, u' ');
    }
    return line;
}

// The parameter hides the member of the same name here, so the lower bound of 1 is applied again
// before dividing.
TablePageLayout::TablePageLayout(int lineHeight, int pageHeight)
    : lineHeight(std::max(lineHeight, 1)), linesPerPage(std::max(pageHeight / std::max(lineHeight, 1), 1))
{
}
