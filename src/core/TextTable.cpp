#include "TextTable.h"

#include <algorithm>
#include <iterator>

namespace {

// Kept sorted by key so a lookup is a binary search.
constexpr TextEntry kTexts[] = {
    {"IDS_5", "Searching Meter on ", "Suche nach Gerät"},
    {"IDS_6", "No Connection", "Keine Verbindung"},
    {"IDS_7", "Initializing COM Port ...", "Initialisierung COM Port ?"},
    {"IDS_8", "On Connection", "Verbindung On"},
};

const TextEntry* find(QStringView key)
{
    const QByteArray k = key.toUtf8();
    auto it = std::lower_bound(std::begin(kTexts), std::end(kTexts), k,
        [](const TextEntry& e, const QByteArray& x) { return qstrcmp(e.key, x) < 0; });
    if (it == std::end(kTexts) || qstrcmp(it->key, k) != 0)
        return nullptr;
    return it;
}

} // namespace

QString GetText(QStringView key)
{
    const TextEntry* e = find(key);
    if (!e)
        return key.toString();
    return QString::fromUtf8(*e->german ? e->german : e->english);
}

QString GetEnglishText(QStringView key)
{
    const TextEntry* e = find(key);
    return e ? QString::fromUtf8(e->english) : key.toString();
}
