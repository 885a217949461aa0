// The chart state block loader and the graph file reader on arbitrary bytes.
#include "files/GraphFile.h"
#include "graph/ChartModel.h"

#include <QBuffer>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const auto model = loadChartState(bytes)) {
        // Every block has exactly one reading, so an accepted one is stored back unchanged.
        if (storeChartState(*model) != bytes)
            std::abort();
    }

    QByteArray file = bytes;
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    // A chart or a reason, never both, never neither.
    const GraphFileRead read = readGraphFile(buffer);
    if (read.chart.has_value() != read.error.isEmpty())
        std::abort();
    return 0;
}
