// Any header of the logger memory and any answer of the setup conversation: the single
// values and the setup texts read no byte outside what came, and the rows stay in bounds.
#include "logger/SetupFrames.h"
#include "logger/SingleValues.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A copy of exactly the size that came, so the sanitizer sees a read past its end.
    auto* bytes = static_cast<char*>(std::malloc(size ? size : 1));
    std::memcpy(bytes, data, size);
    const QByteArrayView in(bytes, qsizetype(size));
    static const SystemFormats formats = SystemFormats::fromLocale(QLocale(QLocale::German, QLocale::Germany));

    const std::vector<CaptureRow> rows = singleValueRows(in, formats);
    if (int(rows.size()) > kMaxSingleValues || int(rows.size()) > singleValueCount(in))
        std::abort();
    for (const CaptureRow& row : rows)
        if (row[0].isEmpty() || row[1].isEmpty() || row[2].isEmpty())
            std::abort();

    const MemoryHeader header = memoryHeader(in);
    if (header.pointer < 0 || header.pointer > 0xFF'FFFF || memoryAvailable(header.pointer) < 0)
        std::abort();
    meterTimeText(in, DateFormat{u'.', size % 5 == 0 ? 7 : int(size % 5)});
    firmwareVersionText(in, formats);
    memoryTestAnswerGood(in, memoryTestWriteFrame(0x8F));
    if (memoryTestRow(in, 5).size() != qsizetype(size) + 1)
        std::abort();
    std::free(bytes);
    return 0;
}
