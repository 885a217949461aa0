#include "Streams.h"

#include <QFile>

#include <cstdio>

namespace {

// Standard output, written through at each flush of the stream, which keeps the system's
// reason for the first write it refused; every later write fails at once.
class StandardOutput final : public QIODevice {
public:
    StandardOutput()
    {
        m_file.open(fileno(stdout), QIODevice::WriteOnly | QIODevice::Unbuffered);
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    const std::optional<QString>& failure() const { return m_failure; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        if (!m_failure)
            m_failure = writeAll(m_file, QByteArrayView(data, size));
        return m_failure ? -1 : size;
    }

private:
    QFile m_file;
    std::optional<QString> m_failure;
};

StandardOutput& standardOutput()
{
    static StandardOutput device;
    return device;
}

} // namespace

QTextStream& out()
{
    static QTextStream stream(&standardOutput());
    return stream;
}

QTextStream& err()
{
    static QTextStream stream(stderr);
    return stream;
}

std::optional<QString> outputFailure()
{
    out().flush();
    return standardOutput().failure();
}

ByteSink& outputBytes()
{
    struct OutputBytes final : ByteSink {
        bool write(QByteArrayView bytes) override
        {
            out().flush();
            standardOutput().write(bytes.data(), bytes.size());
            return !standardOutput().failure();
        }
    };
    static OutputBytes sink;
    return sink;
}

namespace {

// Takes every byte and keeps none.
class NullDevice final : public QIODevice {
public:
    NullDevice() { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 size) override { return size; }
};

bool g_quiet = false;

} // namespace

QTextStream& status()
{
    static NullDevice nowhere;
    static QTextStream silent(&nowhere);
    return g_quiet ? silent : err();
}

void setQuiet(bool quiet)
{
    g_quiet = quiet;
}
