#include "ManualViewer.h"

#include "MessageBoxes.h"

#include "core/TextTable.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QWidget>

void openManual(QWidget* parent, const QString& file)
{
    const auto notOpened = [parent, file] {
        showSelectableInformation(parent, GetText(u"Message.ManualNotOpened").arg(QDir::toNativeSeparators(file)));
    };
    if (!QFileInfo::exists(file)) {
        notOpened();
        return;
    }
    // QDesktopServices hands the file to xdg-open and never learns that no viewer took it;
    // xdg-open's exit status says so, once it comes.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(file)))
            notOpened();
        return;
    }
    auto* process = new QProcess(parent);
    QObject::connect(process, &QProcess::finished, parent, [process, notOpened](int code, QProcess::ExitStatus status) {
        process->deleteLater();
        if (status != QProcess::NormalExit || code != 0)
            notOpened();
    });
    QObject::connect(process, &QProcess::errorOccurred, parent, [process, notOpened](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            process->deleteLater();
            notOpened();
        }
    });
    process->start(opener, {QUrl::fromLocalFile(file).toString()});
}
