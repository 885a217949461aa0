#include "RunSetup.h"

#include "core/TextTable.h"

#include <cmath>

bool isValidRate(double seconds)
{
    return std::isfinite(seconds) && seconds >= kMinRate && seconds <= kMaxRate;
}

std::optional<float> parseRate(const QString& text, const SystemFormats& formats)
{
    const std::optional<double> rate = parseDecimal(text, formats);
    if (!rate || !isValidRate(*rate))
        return std::nullopt;
    return float(*rate);
}

std::optional<int> parseCount(const QString& text)
{
    bool ok = false;
    const int count = text.trimmed().toInt(&ok, 10);
    if (!ok || count < 1 || count > kMaxCount)
        return std::nullopt;
    return count;
}

std::int64_t recordingSeconds(int count, float rate)
{
    return std::int64_t(std::floor(double(count) * double(rate) + 0.5));
}

QString initialPeriodText(std::int64_t seconds)
{
    return QStringLiteral("%1:%2:%3").arg(seconds / 3600).arg(seconds % 3600 / 60).arg(seconds % 60);
}

QString periodText(std::int64_t seconds)
{
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds % 3600 / 60, 2, 10, QChar(u'0'))
        .arg(seconds % 60, 2, 10, QChar(u'0'));
}

QString notANumberText(const QString& text)
{
    return QStringLiteral("'%1' is not a valid floating point value").arg(text);
}

QString rateRefusedText(const QString& text, const SystemFormats& formats)
{
    if (!parseDecimal(text, formats))
        return notANumberText(text);
    const auto number = [&](double value) { return QString::number(value).replace(u'.', formats.decimalSeparator); };
    return GetText(u"Message.RateOutOfRange").arg(text, number(kMinRate), number(kMaxRate));
}
