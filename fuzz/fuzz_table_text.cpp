// The table reader, the table values and the collection bytes on arbitrary file content.
#include "files/CollectionFile.h"
#include "files/ProgressSink.h"
#include "files/TableText.h"
#include "files/TableValues.h"
#include "files/TextExports.h"
#include "logger/WorkingFile.h"

#include <QBuffer>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    static const SystemFormats formats = SystemFormats::fromLocale(QLocale(QLocale::German, QLocale::Germany));
    for (char separator : {'\t', ','}) {
        QByteArray file = bytes;
        QBuffer buffer(&file);
        buffer.open(QIODevice::ReadOnly);
        TableStore table = TableStore::listTable();
        NoProgress progress;
        const TableReadEnd end = readTableText(buffer, separator, table, progress);
        // A row per line at most, and no cell longer than a line may be.
        if (end.rows != table.filledRows() || end.rows > bytes.count('\n') + 1)
            std::abort();
        for (int row = 1; row <= table.filledRows(); ++row) {
            for (int column = 1; column < table.columnCount(); ++column)
                if (table.cell(row, column).size() > TableLineReader::kLineLimit)
                    std::abort();
            parseTableDateTime(table.cell(row, 1) + u' ' + table.cell(row, 2), formats, 2025);
            parseTableLevel(table.cell(row, 3), formats);
        }
    }
    if (workingFileBytes(bytes).size() > bytes.size())
        std::abort();
    return 0;
}
