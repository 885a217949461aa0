#include "MainWindowFixture.h"

#include "app/TfrmMain.h"
#include "core/TextTable.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QRegularExpression>

namespace {

QString manualText(const char* language)
{
    QFile file(QStringLiteral(KSLM_MANUAL_SOURCES "/manual.%1.md").arg(QLatin1String(language)));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    return QString::fromUtf8(file.readAll());
}

// A caption as the reader sees it: no mnemonic marks, no doubled spaces.
QString shownCaption(QString text)
{
    text.remove(u'&');
    return text.simplified();
}

// Every caption of the menu bar, its menus and their commands (the service entries too,
// which are in the menu though hidden).
QStringList menuCaptions(const QList<QAction*>& actions)
{
    QStringList captions;
    for (QAction* a : actions) {
        if (a->isSeparator())
            continue;
        captions << shownCaption(a->text());
        if (a->menu())
            captions << menuCaptions(a->menu()->actions());
    }
    return captions;
}

// The command names of kslm as its own fish completion lists them, which is made of the
// same table as its help.
QStringList cliCommandNames()
{
    QProcess kslm;
    kslm.start(QStringLiteral(KSLM_PATH), {"help", "--fish-completion"});
    EXPECT_TRUE(kslm.waitForFinished(10000));
    const QString script = QString::fromUtf8(kslm.readAllStandardOutput());
    static const QRegularExpression command(QStringLiteral("__fish_use_subcommand -a (\\S+) "));
    QStringList names;
    for (auto match = command.globalMatch(script); match.hasNext();)
        names << match.next().captured(1);
    return names;
}

struct ManualCase {
    Language language;
    const char* code;
};

} // namespace

class Manual : public ::testing::TestWithParam<ManualCase> {};

TEST_P(Manual, NamesEveryMenuCommandOfTheMainWindow)
{
    struct InLanguage {
        explicit InLanguage(Language language) { setLanguage(language); }
        ~InLanguage() { setLanguage(Language::German); }
    } inLanguage(GetParam().language);
    MainWindowFixture f;
    TfrmMain& w = f.start();
    const QStringList captions = menuCaptions(w.menuBar()->actions());
    ASSERT_TRUE(captions.contains(shownCaption(GetText(u"TfrmMain.CreateReport1")))) << captions.join('|').toStdString();
    const QString manual = manualText(GetParam().code).simplified();
    for (const QString& caption : captions)
        EXPECT_TRUE(manual.contains(caption)) << "the manual does not name \"" << caption.toStdString() << '"';
}

TEST_P(Manual, NamesEveryKslmCommand)
{
    const QStringList names = cliCommandNames();
    ASSERT_TRUE(names.contains("ports") && names.contains("help")) << names.join(' ').toStdString();
    const QString manual = manualText(GetParam().code);
    for (const QString& name : names)
        EXPECT_TRUE(manual.contains("kslm " + name)) << "the manual does not name \"kslm " << name.toStdString() << '"';
}

TEST_P(Manual, ShowsEveryPictureTakenForItAndNoOther)
{
    static const QRegularExpression picture(QStringLiteral("!\\[[^\\]]*\\]\\(([^)]+)\\)"));
    QStringList shown;
    for (auto match = picture.globalMatch(manualText(GetParam().code)); match.hasNext();)
        shown << match.next().captured(1);
    shown.sort();
    shown.removeDuplicates();
    const QDir folder(QStringLiteral(KSLM_MANUAL_PICTURES "/pictures-%1").arg(QLatin1String(GetParam().code)));
    const QStringList taken = folder.entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    EXPECT_EQ(shown, taken) << "shown: " << shown.join(' ').toStdString() << "\ntaken: " << taken.join(' ').toStdString();
    for (const char* name : {"download-progress.png", "data-sets.png", "data-error.png", "download-cut.png",
             "report.png", "close-question.png", "port-problem.png"})
        EXPECT_TRUE(shown.contains(QLatin1String(name))) << name;
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, Manual,
    ::testing::Values(ManualCase{Language::German, "de"}, ManualCase{Language::English, "en"}),
    [](const auto& info) { return std::string(info.param.code); });
