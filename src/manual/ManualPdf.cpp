// Lays out the manual, Markdown with pictures by file name, as an A4 PDF with page numbers:
// manual_pdf MANUAL.md PICTURE_FOLDER OUT.pdf, under QT_QPA_PLATFORM=offscreen.
#include "core/FileWriting.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextStream>

#include <cstdio>
#include <utility>
#include <vector>

namespace {

// Text width of an A4 page inside the 2 cm margins QTextDocument::print keeps, in the
// layout's units (1/96 inch).
constexpr double kTextWidth = 170.0 / 25.4 * 96.0;

// Every picture from the folder, no wider than the text, with its alternative text as the
// caption under it; false when one is missing.
bool placePictures(QTextDocument& doc, const QString& folder)
{
    bool ok = true;
    std::vector<std::pair<int, QString>> captions; // the end of the picture's paragraph, the text
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat())
                continue;
            QTextImageFormat format = fragment.charFormat().toImageFormat();
            const QImage image(QDir(folder).filePath(format.name()));
            if (image.isNull()) {
                QTextStream(stderr) << "manual_pdf: no picture " << format.name() << "\n";
                ok = false;
                continue;
            }
            doc.addResource(QTextDocument::ImageResource, QUrl(format.name()), image);
            const double width = std::min<double>(image.width() * 0.75, kTextWidth);
            format.setWidth(width);
            format.setHeight(width * image.height() / image.width());
            QTextCursor cursor(&doc);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(format);
            const QString caption = format.property(QTextFormat::ImageAltText).toString();
            if (!caption.isEmpty())
                captions.emplace_back(block.position() + block.length() - 1, caption);
        }
    }
    // From the last, so that the positions before stay where they were.
    for (auto it = captions.rbegin(); it != captions.rend(); ++it) {
        QTextCursor cursor(&doc);
        cursor.setPosition(it->first);
        QTextBlockFormat paragraph;
        paragraph.setBottomMargin(8);
        QTextCharFormat text;
        text.setFontItalic(true);
        text.setFontPointSize(9);
        cursor.insertBlock(paragraph, text);
        cursor.insertText(it->second);
    }
    return ok;
}

// Each chapter but the first on a new page.
void breakBeforeChapters(QTextDocument& doc)
{
    bool first = true;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        // Plain paragraphs have level 0, and deeper headings do not start a page.
        if (block.blockFormat().headingLevel() != 1)
            continue;
        if (!first) {
            // Starts from the block's own format so that its heading level and spacing survive.
            QTextBlockFormat format = block.blockFormat();
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            QTextCursor(block).setBlockFormat(format);
        }
        first = false;
    }
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fputs("usage: manual_pdf MANUAL.md PICTURE_FOLDER OUT.pdf\n", stderr);
        return 2;
    }
    QFile source(args[1]);
    if (!source.open(QIODevice::ReadOnly)) {
        QTextStream(stderr) << "manual_pdf: " << args[1] << ": " << source.errorString() << "\n";
        return 1;
    }
    const QString text = QString::fromUtf8(source.readAll());

    QTextDocument doc;
    QFont font(QStringLiteral("DejaVu Sans"), 10);
    doc.setDefaultFont(font);
    doc.setMarkdown(text);
    const bool pictures = placePictures(doc, args[2]);
    breakBeforeChapters(doc);

    QDir().mkpath(QFileInfo(args[3]).absolutePath());
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(300);
        writer.setCreator(QStringLiteral("kslm_2"));
        writer.setTitle(doc.begin().text());
        doc.print(&writer);
    }
    if (const std::optional<QString> error = writeWholeFile(args[3], pdf.data())) {
        QTextStream(stderr) << "manual_pdf: " << *error << "\n";
        return 1;
    }
    return pictures ? 0 : 1;
}
