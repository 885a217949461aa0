#include "Settings.h"

#include "core/FileWriting.h"
#include "online/RunSetup.h"

#include <QBuffer>

#include <algorithm>
#include <cctype>
#include <optional>

namespace {

const QString kGeneral = QStringLiteral("General");

// A value as Qt's INI reader has it: between quotes or not, backslash escapes, "\\xhhhh"
// for any other character, then "@@" for a leading "@". Empty for an encoded value
// ("@Variant(...)", "@ByteArray(...)"), which is not taken.
std::optional<QString> unescapedValue(QStringView text)
{
    text = text.trimmed();
    if (text.size() >= 2 && text.startsWith(u'"') && text.endsWith(u'"'))
        text = text.sliced(1, text.size() - 2);
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\\' || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const QChar e = text[++i];
        if (e == u'x') {
            qsizetype end = i + 1;
            while (end < text.size() && end < i + 5 && std::isxdigit(text[end].toLatin1()))
                ++end;
            out += QChar(char16_t(text.sliced(i + 1, end - i - 1).toUInt(nullptr, 16)));
            i = end - 1;
        } else {
            out += e == u'n' ? QChar(u'\n') : e == u't' ? QChar(u'\t') : e == u'r' ? QChar(u'\r') : e;
        }
    }
    if (out.startsWith(u"@@"))
        return out.sliced(1);
    if (out.startsWith(u'@'))
        return std::nullopt;
    return out;
}

// As Qt's INI writer writes a value: plain where it can, else between quotes with escapes.
// A value ending in "]" is quoted too: after a key that begins with "[", the line would
// read back as a section.
QString escapedValue(const QString& text)
{
    const QString value = text.startsWith(u'@') ? u'@' + text : text;
    bool plain = !value.isEmpty() && !value.front().isSpace() && !value.back().isSpace() && !value.endsWith(u']');
    for (QChar c : value)
        plain = plain && c.unicode() >= 0x20 && c.unicode() < 0x7F && !QStringView(u"\"\\;,=").contains(c);
    if (plain)
        return value;
    QString out = QStringLiteral("\"");
    for (QChar c : value) {
        if (c == u'"' || c == u'\\')
            out += u'\\' + QString(c);
        else if (c.unicode() < 0x20 || c.unicode() >= 0x7F)
            out += QStringLiteral("\\x%1").arg(c.unicode(), 4, 16, QChar(u'0'));
        else
            out += c;
    }
    return out + u'"';
}

template <typename T, typename Convert>
void readValue(QSettings& store, const char* key, T& value, Convert convert)
{
    const QVariant v = store.value(key);
    if (!v.isValid())
        return;
    bool ok = false;
    const auto converted = convert(v, &ok);
    if (ok)
        value = T(converted);
}

// A text value; empty when missing or not a text.
QString textValue(QSettings& store, const QString& key)
{
    const QVariant v = store.value(key);
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}

// Whole numbers separated by blanks; empty when any is not one.
QList<int> numbersValue(QSettings& store, const QString& key)
{
    QList<int> numbers;
    for (const QString& word : textValue(store, key).split(u' ', Qt::SkipEmptyParts)) {
        bool ok = false;
        numbers << word.toInt(&ok);
        if (!ok)
            return {};
    }
    return numbers;
}

// The text numbersValue reads back.
QString numbersText(const QList<int>& numbers)
{
    QStringList words;
    for (const int n : numbers)
        words << QString::number(n);
    return words.join(u' ');
}

QString flagText(bool on)
{
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

// A level in dB or nothing; what a run's levels can be, no more.
std::optional<double> levelValue(QSettings& store, const QString& key)
{
    bool ok = false;
    const double level = textValue(store, key).toDouble(&ok);
    return ok && level >= 0.0 && level <= 200.0 ? std::optional(level) : std::nullopt;
}

void readAssessment(QSettings& store, AssessmentSettings& a)
{
    if (const std::optional<AssessmentPeriods> periods = parsePeriods(textValue(store, "AssessPeriods")))
        a.periods = *periods;
    a.surcharge = textValue(store, "AssessSurcharge") == u"true";
    for (const QString& day : textValue(store, "AssessHolidays").split(u' ', Qt::SkipEmptyParts))
        if (const QDate date = QDate::fromString(day, Qt::ISODate); date.isValid())
            a.holidays.push_back(date);
    a.dayLimit = levelValue(store, "AssessDayLimit");
    a.nightLimit = levelValue(store, "AssessNightLimit");
    a.eventThreshold = levelValue(store, "AssessEventThreshold").value_or(a.eventThreshold);
}

void writeAssessment(QSettings& store, const AssessmentSettings& a)
{
    store.setValue("AssessPeriods", periodsText(a.periods));
    store.setValue("AssessSurcharge", flagText(a.surcharge));
    QStringList days;
    for (const QDate& date : a.holidays)
        days << date.toString(Qt::ISODate);
    store.setValue("AssessHolidays", days.join(u' '));
    const auto level = [](const std::optional<double>& v) { return v ? QString::number(*v, 'f', 1) : QString(); };
    store.setValue("AssessDayLimit", level(a.dayLimit));
    store.setValue("AssessNightLimit", level(a.nightLimit));
    store.setValue("AssessEventThreshold", QString::number(a.eventThreshold, 'f', 1));
}

// QSettings passes on only that the format's writer failed; why is kept here.
QString& settingsWriteFailure()
{
    static QString reason;
    return reason;
}

} // namespace

Settings readSettings(QSettings& store)
{
    Settings s;
    // Only a rate a run accepts: another would size the live graph to nothing or past any
    // use, and the period arithmetic beyond its range.
    readValue(store, "RealTimeRate", s.realTimeRate, [](const QVariant& v, bool* ok) {
        const double rate = v.toDouble(ok);
        *ok = *ok && isValidRate(rate);
        return rate;
    });
    readValue(store, "LastConnectedPort", s.lastConnectedPort, [](const QVariant& v, bool* ok) { return v.toInt(ok); });
    readValue(store, "LastConnectedModel", s.lastConnectedModel, [](const QVariant& v, bool* ok) { return v.toInt(ok); });
    const QVariant name = store.value("LastConnectedPortName");
    if (name.typeId() == QMetaType::QString)
        s.lastConnectedPortName = name.toString();
    for (int kind = 0; kind < kFileKinds; ++kind)
        s.places.lastFolder[std::size_t(kind)] = textValue(store, lastFolderKey(FileKind(kind)));
    for (int i = 0; i < kRecentFiles; ++i)
        if (const QString file = textValue(store, recentFileKey(i)); !file.isEmpty())
            s.places.recentFiles << file;
    const QList<int> place = numbersValue(store, "MainWindowGeometry");
    if (place.size() == 4 && place[2] > 0 && place[3] > 0)
        s.mainWindow = QRect(place[0], place[1], place[2], place[3]);
    const QString maximized = textValue(store, "MainWindowMaximized");
    if (maximized == u"true" || maximized == u"false")
        s.mainWindowMaximized = maximized == u"true";
    readAssessment(store, s.assessment);
    const QList<int> splitter = numbersValue(store, "ChartSplitter");
    if (splitter.size() == 2 && splitter[0] >= 0 && splitter[1] >= 0)
        s.chartSplitter = splitter;
    return s;
}

std::optional<QString> writeSettings(QSettings& store, const Settings& s)
{
    settingsWriteFailure().clear();
    store.setValue("RealTimeRate", double(s.realTimeRate));
    store.setValue("LastConnectedPort", s.lastConnectedPort);
    store.setValue("LastConnectedPortName", s.lastConnectedPortName);
    store.setValue("LastConnectedModel", s.lastConnectedModel);
    for (int kind = 0; kind < kFileKinds; ++kind)
        store.setValue(lastFolderKey(FileKind(kind)), s.places.lastFolder[std::size_t(kind)]);
    for (int i = 0; i < kRecentFiles; ++i)
        store.setValue(recentFileKey(i), s.places.recentFiles.value(i));
    if (!s.mainWindow.isEmpty())
        store.setValue("MainWindowGeometry",
            numbersText({s.mainWindow.x(), s.mainWindow.y(), s.mainWindow.width(), s.mainWindow.height()}));
    store.setValue("MainWindowMaximized", flagText(s.mainWindowMaximized));
    writeAssessment(store, s.assessment);
    if (s.chartSplitter.size() == 2)
        store.setValue("ChartSplitter", numbersText(s.chartSplitter));
    store.sync();
    if (store.status() != QSettings::AccessError)
        return std::nullopt;
    if (!settingsWriteFailure().isEmpty())
        return cannotCreateText(store.fileName(), settingsWriteFailure());
    // Qt stopped before the format's writer, at its lock file or the file itself, and keeps
    // the system's words to itself: the one writer tries the same bytes and says why.
    QSettings::SettingsMap map;
    for (const QString& key : store.allKeys())
        map.insert(key, store.value(key));
    QBuffer text;
    text.open(QIODevice::WriteOnly);
    writeSettingsFile(text, map);
    return writeWholeFile(store.fileName(), text.data());
}

std::optional<Language> readLanguage(QSettings& store)
{
    return languageFromCode(store.value("Language").toString());
}

bool readSettingsFile(QIODevice& device, QSettings::SettingsMap& map)
{
    // Qt makes room for all it is asked to read before it reads; a file says what it holds.
    const qint64 length = device.isSequential()
        ? kSettingsFileLimit
        : std::clamp(device.size() - device.pos(), qint64(0), kSettingsFileLimit);
    QString section;
    for (QByteArray raw : device.read(length).split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            section = line.sliced(1, line.size() - 2).trimmed();
            continue;
        }
        // Every value the program keeps is in the general section.
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0 || !(section.isEmpty() || section == kGeneral))
            continue;
        if (const std::optional<QString> value = unescapedValue(QStringView(line).sliced(equals + 1)))
            map.insert(line.first(equals).trimmed(), *value);
    }
    return true;
}

bool writeSettingsFile(QIODevice& device, const QSettings::SettingsMap& map)
{
    QByteArray text = "[General]\n";
    for (auto it = map.begin(); it != map.end(); ++it)
        text += it.key().toUtf8() + '=' + escapedValue(it.value().toString()).toUtf8() + '\n';
    auto* file = qobject_cast<QFileDevice*>(&device);
    const std::optional<QString> failure = file ? writeThrough(*file, text)
        : device.write(text) == text.size()   ? std::nullopt
                                              : std::optional(device.errorString());
    settingsWriteFailure() = failure.value_or(QString());
    return !failure;
}

QSettings::Format settingsFormat()
{
    static const QSettings::Format format = QSettings::registerFormat("ini", readSettingsFile, writeSettingsFile);
    return format;
}

QSettings& settingsStore()
{
    static QSettings store(settingsFormat(), QSettings::UserScope, "KV700", "kslm_2");
    return store;
}
