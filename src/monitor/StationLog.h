#pragma once

#include <QString>
#include <QTextStream>

// Where a station says what it does. The priorities are syslog's, which journald reads
// from a line's "<N>" prefix on a service's stderr.
enum class LogPriority { Error = 3, Warning = 4, Notice = 5, Info = 6 };

class StationLog {
public:
    virtual ~StationLog() = default;
    virtual void log(LogPriority priority, const QString& text) = 0;
};

// One line per message, "<N>" and the text, as sd-daemon(3) describes.
class JournalLog final : public StationLog {
public:
    explicit JournalLog(QTextStream& stream) : m_stream(stream) {}
    void log(LogPriority priority, const QString& text) override;

private:
    QTextStream& m_stream;
};

// A message as a journal line: its lines joined, so one message stays one entry.
QString journalLine(LogPriority priority, const QString& text);
