#include "Settings.h"

#include "online/RunSetup.h"

namespace {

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
    return s;
}

void writeSettings(QSettings& store, const Settings& s)
{
    store.setValue("RealTimeRate", double(s.realTimeRate));
    store.setValue("LastConnectedPort", s.lastConnectedPort);
    store.setValue("LastConnectedPortName", s.lastConnectedPortName);
    store.setValue("LastConnectedModel", s.lastConnectedModel);
    store.sync();
}

QSettings& settingsStore()
{
    static QSettings store(QSettings::IniFormat, QSettings::UserScope, "KV700", "kslm_2");
    return store;
}
