#pragma once

#include <QByteArray>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QTemporaryFile>

// What poppler's tools read from a PDF.

inline QString runTool(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    process.waitForFinished(60'000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline QString pdfFileText(const QString& path)
{
    return runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
}

inline QString pdfText(const QByteArray& pdf)
{
    QTemporaryFile file;
    file.open();
    file.write(pdf);
    file.flush();
    return pdfFileText(file.fileName());
}

// The text of page page (from 1).
inline QString pdfPageText(const QByteArray& pdf, int page)
{
    QTemporaryFile file;
    file.open();
    file.write(pdf);
    file.flush();
    const QString n = QString::number(page);
    return runTool(QStringLiteral("pdftotext"),
        {QStringLiteral("-layout"), QStringLiteral("-f"), n, QStringLiteral("-l"), n, file.fileName(), QStringLiteral("-")});
}

// A field of pdfinfo, "Pages" or "CreationDate".
inline QString pdfInfo(const QByteArray& pdf, const QString& field)
{
    QTemporaryFile file;
    file.open();
    file.write(pdf);
    file.flush();
    const QString info = runTool(QStringLiteral("pdfinfo"), {QStringLiteral("-isodates"), file.fileName()});
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^%1:\\s*(.*)$").arg(field), QRegularExpression::MultilineOption).match(info);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

// The text with runs of blanks made one, so a table's columns read as "label value".
inline QString simplified(const QString& text)
{
    QString s = text;
    s.replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
    return s;
}
