// Any lock file, and any names and facts about a device: the process id read is one a
// process can have, and the line for the user names the device as it stands.
#include "meter/PortDoctor.h"

#include <QStringList>

#include <cstdint>
#include <cstdlib>
#include <limits>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<qint64> pid = lockFilePid(bytes);
    if (pid && (*pid < 1 || *pid > std::numeric_limits<std::int32_t>::max()))
        std::abort();
    if (size < 2)
        return 0;
    const std::uint8_t bits = data[0];
    const QString text = QString::fromUtf8(bytes.sliced(1));
    const QStringList parts = text.split(u'\n');
    PortFacts facts;
    facts.name = parts.value(0);
    facts.owner = parts.value(1);
    facts.group = parts.value(2);
    facts.systemText = parts.value(3);
    facts.exists = bits & 1;
    facts.characterDevice = bits & 2;
    facts.accessible = bits & 4;
    facts.groupMayReadWrite = bits & 8;
    facts.groupHeld = bits & 16;
    facts.groupListed = bits & 32;
    facts.failure = OpenFailure((bits >> 6) & 3);
    if (pid)
        facts.lockHolder = LockHolder{*pid, parts.value(4)};
    const QString line = diagnosePort(facts);
    if (!line.startsWith(facts.name) && !line.contains(u' ' + facts.name))
        std::abort();
    if (line.contains(u'\n') && !text.contains(u'\n'))
        std::abort();
    return 0;
}
