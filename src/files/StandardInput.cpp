#include "StandardInput.h"

#include "core/FileWriting.h"
#include "IsoTable.h"

#include "graphmodel/ChartModel.h"

#include <QFile>
#include <QLocale>

#include <algorithm>
#include <cstdio>

namespace {

constexpr qsizetype kLengthSize = 4; // the graph file's payload length before its chart state

// A table's first line: text, where a binary file has control bytes.
std::optional<QByteArrayView> firstTextLine(QByteArrayView bytes)
{
    QByteArrayView line = bytes.first(std::min<qsizetype>(bytes.size(), 4096));
    if (const qsizetype end = line.indexOf('\n'); end >= 0)
        line = line.first(end);
    const bool text = std::all_of(line.begin(), line.end(),
        [](char c) { return static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\r'; });
    return text && !line.isEmpty() ? std::optional(line) : std::nullopt;
}

} // namespace

QString contentExtension(QByteArrayView bytes)
{
    if (bytes.size() > kLengthSize && isChartStateHeader(bytes.sliced(kLengthSize)))
        return QStringLiteral(".ghf");
    switch (isoForm(bytes)) {
    case IsoForm::JsonLines:
        return QStringLiteral(".jsonl");
    case IsoForm::Csv:
        return QStringLiteral(".csv");
    case IsoForm::None:
        break;
    }
    if (const std::optional<QByteArrayView> line = firstTextLine(bytes)) {
        if (line->contains('\t'))
            return QStringLiteral(".txt");
        if (line->contains(','))
            return QStringLiteral(".csv");
    }
    return QStringLiteral(".rec");
}

std::optional<QString> StandardInputFile::read(qint64 limit, const std::function<QString(QByteArrayView)>& extensionOf)
{
    QFile input;
    if (!input.open(fileno(stdin), QIODevice::ReadOnly))
        return QStringLiteral("standard input: %1").arg(input.errorString());
    // In pieces: Qt makes room for all it is asked to read before it reads.
    QByteArray bytes;
    for (QByteArray piece; !(piece = input.read(1 << 20)).isEmpty();) {
        bytes += piece;
        if (bytes.size() > limit)
            return QStringLiteral("standard input: more than %1 bytes").arg(QLocale().toString(limit));
    }
    if (input.error() != QFileDevice::NoError)
        return QStringLiteral("standard input: %1").arg(input.errorString());
    if (bytes.isEmpty())
        return QStringLiteral("standard input holds nothing");
    m_path = m_dir.filePath(QStringLiteral("standard-input") + extensionOf(bytes));
    return writeWholeFile(m_path, bytes);
}
