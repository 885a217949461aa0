/*
 * Prints a table row by row on a paged device, in a fixed-pitch font whose height on that device
 * decides the lines per page.
 */
#include "TablePrinter.h"

#include "TablePrint.h"

#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>

QFont tablePrintFont()
{
    QFont font(QStringLiteral("FixedSys"));
    font.setPointSize(8);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

int tablePrintLineHeight(QPaintDevice& device)
{
    return QFontMetrics(tablePrintFont(), &device).boundingRect(kLineHeightSample).height() + kLineSpacing;
}

void printTableLines(QPagedPaintDevice& device, const TableCells& table, const std::vector<int>& widths,
    bool captureTable)
{
    const TablePageLayout page(tablePrintLineHeight(device), device.height());
    QPainter painter(&device);
    painter.setFont(tablePrintFont());
    const int ascent = painter.fontMetrics().ascent();
    for (int row = 0; row < table.rowCount(); ++row) {
        // The painter starts on the first page, so row 0 asks for none; with 50 lines a page, new
        // ones start at rows 50 and 100.
        if (page.startsPage(row))
            device.newPage();
        const QString line = tablePrintLine(table, row, widths, captureTable);
        // drawText takes the baseline, hence the ascent added to the line's top.
        painter.drawText(QPoint(1, page.top(row) + ascent), line);
    }
}
