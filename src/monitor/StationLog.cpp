#include "StationLog.h"

QString journalLine(LogPriority priority, const QString& text)
{
    QString line = text;
    line.replace(u'\n', u' ');
    line.remove(u'\r');
    return u'<' + QString::number(int(priority)) + u'>' + line;
}

void JournalLog::log(LogPriority priority, const QString& text)
{
    m_stream << journalLine(priority, text) << Qt::endl;
}
