#include "FakeFileDialogs.h"
#include "support/FileBytes.h"
#include "support/FullDisk.h"

#include "files/CollectionFile.h"
#include "files/FileCommands.h"
#include "files/FileFilters.h"
#include "graphmodel/GraphFile.h"
#include "files/IsoTable.h"
#include "files/TablePrint.h"
#include "files/TablePrinter.h"
#include "files/TfrmList.h"
#include "graph/ChartView.h"
#include "graph/FakeGraphHost.h"
#include "graph/TfrmCustomize.h"
#include "logger/TfrmDataCapture.h"

#include "core/TextTable.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPrintDialog>
#include <QProcess>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// A graph host whose save commands are the file commands, as the main window's are.
class CommandsGraphHost : public FakeGraphHost {
public:
    // Set by the fixture's constructor, since the command object is built after this host; the
    // save overrides use it without a null check, so no window may save before then.
    FileCommands* files = nullptr;
    bool saveDataSetGraph(TfrmGraph& window) override { return files->SaveDataSetGraph(window); }
    bool saveGraph(TfrmGraph& window) override { return files->SaveGraph(window); }
};

class FilesFixture : public FilesHost {
public:
    QTemporaryDir dir;
    QMdiArea area;
    CommandsGraphHost graph;
    FakeFileDialogs dialogs;
    FileCommands files{*this, dialogs};
    std::optional<QByteArray> shown;
    std::vector<QByteArray> collections;
    std::vector<QString> graphFiles;
    std::vector<QString> opened;
    std::vector<QString> saved;
    int dataSetWindows = 0;

    FilesFixture()
    {
        graph.area = &area;
        graph.files = &files;
        // Large enough to hold the 1300 by 840 data-set window of the placement test, with room
        // left around it for a second window.
        area.resize(1300, 900);
        area.show();
    }

    GraphHost& graphHost() override { return graph; }
    QWidget* dialogParent() override { return &area; }
    QString startFolder(FileKind kind) const override { return dir.filePath(QString::number(int(kind))); }
    void fileOpened(const QString& path) override { opened.push_back(path); }
    void fileSaved(const QString& path) override { saved.push_back(path); }
    DateTime now() const override { return *encodeDate(2025, 6, 1); }
    std::optional<QString> openGraphFile(const QString& path) override
    {
        graphFiles.push_back(path);
        return std::nullopt;
    }
    void ensureDataSetWindow() override { ++dataSetWindows; }
    std::optional<QString> showCollection(const QByteArray& image) override
    {
        collections.push_back(image);
        return std::nullopt;
    }
    std::optional<QByteArray> shownCollection() const override { return shown; }

    QString path(const QString& name) const { return dir.filePath(name); }

    // A graph window whose first `filled` of `points` points hold one reading a second
    // from 08:05:03.007.
    TfrmGraph* graphWindow(GraphRole role, int points, int filled)
    {
        auto* window = new TfrmGraph(role, graph);
        GraphSeries& s = window->chart().series;
        s.reset(points);
        // Points from filled onwards stay as reset left them, which is how the tests tell the size
        // of a series from the readings it holds.
        for (int i = 0; i < filled; ++i) {
            s.x[std::size_t(i)] = at(8, 5, 3, 7) + i * kOneSecond;
            // Levels climb in half decibels and start again after 40 points: point 0 is 60.0,
            // point 39 is 79.5, point 40 is 60.0 again. Halves are exact both as floats and with
            // one decimal, so a trip through text can be compared for equality.
            s.y[std::size_t(i)] = 60.0f + float(i % 40) * 0.5f;
        }
        window->show();
        window->refreshChart();
        return window;
    }

    TfrmList* openTable(const QString& name, const QByteArray& bytes)
    {
        EXPECT_TRUE(writeBytes(path(name), bytes)) << name.toStdString();
        return files.OpenTextTable(path(name), fileExtension(name) == ".csv" ? ',' : '\t');
    }

    // A single-values window holding two stored values.
    TfrmDataCapture* captureWindow()
    {
        auto* window = new TfrmDataCapture(&area);
        window->showRows({{"94,5", "13.10.14", "08:05:03", "dBA", "FAST"}, {"----", "13.10.14", "08:06:00", "dBC", "SLOW"}});
        return window;
    }

    // Windows come in the order they were created, the default of subWindowList, so a newly opened
    // one stands last and can be picked by its index.
    std::vector<TfrmDataCapture*> captureWindows() const
    {
        std::vector<TfrmDataCapture*> windows;
        for (QMdiSubWindow* sub : area.subWindowList())
            if (auto* window = qobject_cast<TfrmDataCapture*>(sub->widget()))
                windows.push_back(window);
        return windows;
    }

    std::vector<TfrmList*> tableWindows() const
    {
        std::vector<TfrmList*> lists;
        for (QMdiSubWindow* sub : area.subWindowList())
            if (auto* list = qobject_cast<TfrmList*>(sub->widget()))
                lists.push_back(list);
        return lists;
    }
};

// Both -f and -l name the page, so one page is converted, and the closing dash sends its text to
// standard output. A page past the end gives empty text, which is how the table test sees that
// there is no third page.
QString pdfPageText(const QString& pdf, int page)
{
    QProcess p;
    p.start("pdftotext", {"-layout", "-f", QString::number(page), "-l", QString::number(page), pdf, "-"});
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Lines are trimmed as well as filtered, because -layout indents text to match the page and the
// tests compare how a line begins.
QStringList nonEmptyLines(const QString& text)
{
    QStringList lines;
    for (const QString& line : text.split(u'\n'))
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    return lines;
}

} // namespace

TEST(FileCommands, OpenChoiceCaptionsDialogsAndDefaultExtension)
{
    FilesFixture f;
    f.files.Open1Click();
    EXPECT_EQ(f.dialogs.choiceCaptions, QStringList({"Daten öffnen", "Datei öffnen (*.rec)",
                                              "Datei öffnen (*.TXT,*.GHF)", "Öffnen CAP Datei", "Abbrechen"}));
    EXPECT_TRUE(f.dialogs.opened.empty()) << "cancel opens nothing";

    f.graph.systemFormats.decimalSeparator = u'.';
    f.dialogs.openChoice = TfrmOpenSave::OpenSingleSet;
    f.files.Open1Click();
    EXPECT_EQ(f.dialogs.choiceCaptions.value(2), "Datei öffnen (*.TXT,*.CSV,*.GHF)");
    ASSERT_EQ(f.dialogs.opened.size(), 1u);
    EXPECT_EQ(f.dialogs.opened[0].filter, fileDialogSpec(FileDialogCase::OpenSingle, false).filter);
    EXPECT_EQ(f.dialogs.opened[0].defaultExtension, "*.ghf");
    EXPECT_EQ(f.dialogs.opened[0].folder, f.startFolder(FileKind::Graph)) << "where graph files were last";
    EXPECT_TRUE(f.dialogs.opened[0].fileName.isEmpty());

    f.dialogs.openChoice = TfrmOpenSave::OpenSets;
    f.files.Open1Click();
    EXPECT_EQ(f.dataSetWindows, 1) << "the data-set graph window comes before the dialog";
    EXPECT_EQ(f.dialogs.opened[1].filter, "Data Sets Collection (*.REC)|*.REC");
    EXPECT_EQ(f.dialogs.opened[1].defaultExtension, "REC");

    f.dialogs.openChoice = TfrmOpenSave::OpenSingleSet;
    f.files.Open1Click();
    EXPECT_EQ(f.dialogs.opened[2].defaultExtension, "REC") << "only the collection branch sets it";
}

TEST(FileCommands, OpensACollectionOfTheRightSizeWhateverItsExtension)
{
    FilesFixture f;
    QByteArray image(2000, '\0');
    image[13] = char(0xF0);
    ASSERT_TRUE(writeBytes(f.path("sets.any"), image));
    ASSERT_TRUE(writeBytes(f.path("short.rec"), QByteArray(13, '\0')));
    f.dialogs.openAnswers = {f.path("sets.any"), f.path("short.rec")};
    f.files.OpenCollectionFile();
    ASSERT_EQ(f.collections.size(), 1u);
    EXPECT_EQ(f.collections[0], image);
    f.files.OpenCollectionFile();
    EXPECT_EQ(f.collections.size(), 1u);
    ASSERT_EQ(f.graph.errors.size(), 1u);
    EXPECT_TRUE(f.graph.errors[0].contains(f.path("short.rec"))) << f.graph.errors[0].toStdString();
}

TEST(FileCommands, OpenSingleFileByTheExtensionOfTheName)
{
    FilesFixture f;
    ASSERT_TRUE(writeBytes(f.path("points.TXT"), "13.10.14\t08:05:03.007\t60,0\r\n13.10.14\t08:05:04.007\t61,0\r\n"));
    ASSERT_TRUE(writeBytes(f.path("points.csv"), "13.10.14,08:05:03.007,60.0\r\n"));
    ASSERT_TRUE(writeBytes(f.path("graph.GHF"), ""));
    ASSERT_TRUE(writeBytes(f.path("notes.dat"), ""));
    ASSERT_TRUE(writeBytes(f.path("stops.txt"), "a\tb\r\nEnde\r\nc\td\r\n"));
    f.dialogs.openAnswers = {f.path("points.TXT"), f.path("points.csv"), f.path("graph.GHF"), f.path("notes.dat"),
        f.path("stops.txt"), f.path("missing.txt")};
    for (int i = 0; i < 6; ++i)
        f.files.OpenSingleFile();

    const std::vector<TfrmList*> lists = f.tableWindows();
    ASSERT_EQ(lists.size(), 3u);
    EXPECT_EQ(lists[0]->windowTitle(), QFileInfo(f.path("points.TXT")).absoluteFilePath());
    EXPECT_EQ(lists[0]->table().rowCount(), 3);
    EXPECT_EQ(lists[0]->grid1()->model()->rowCount(), 2);
    EXPECT_EQ(lists[0]->grid1()->model()->index(1, 2).data().toString(), "08:05:04.007");
    EXPECT_EQ(lists[1]->table().cell(1, 3), "60.0");
    EXPECT_EQ(lists[2]->table().rowCount(), 2);
    EXPECT_EQ(f.graphFiles, std::vector<QString>{f.path("graph.GHF")});
    ASSERT_EQ(f.graph.messagesShown.size(), 2u);
    EXPECT_TRUE(f.graph.messagesShown[0].contains("\".dat\"")) << f.graph.messagesShown[0].toStdString();
    EXPECT_TRUE(f.graph.messagesShown[1].contains("Zeile 2")) << f.graph.messagesShown[1].toStdString();
    ASSERT_EQ(f.graph.errors.size(), 1u);
    EXPECT_TRUE(f.graph.errors[0].startsWith("Cannot open file \"" + f.path("missing.txt")));
    // What opened is remembered; the dialogs start where files of their kind were last.
    EXPECT_EQ(f.opened, (std::vector<QString>{f.path("points.TXT"), f.path("points.csv"), f.path("graph.GHF"),
                            f.path("stops.txt")}));
    EXPECT_EQ(f.dialogs.opened[1].folder, f.startFolder(FileKind::Graph)) << "by the dialog's default type";
}

TEST(FileCommands, OpeningATableSaysInOneMessageWhereItStoppedAndHowManyLinesItSkipped)
{
    FilesFixture f;
    TfrmList* list = f.openTable("comma.csv",
        "13.10.14,08:05:03.007,60.0\r\n13.10.14,08:05:04.007,60,5\r\n13.10.14,08:05:05.007,61.0\r\nEnde\r\n");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->table().rowCount(), 3);
    EXPECT_EQ(list->table().cell(2, 3), "61.0") << "the split line is not read as other numbers";
    ASSERT_EQ(f.graph.messagesShown.size(), 1u);
    const QStringList lines = f.graph.messagesShown[0].split(u'\n');
    ASSERT_EQ(lines.size(), 2) << f.graph.messagesShown[0].toStdString();
    EXPECT_TRUE(lines[0].contains("Zeile 4")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains("übersprungen") && lines[1].endsWith(": 1.")) << lines[1].toStdString();

    ASSERT_TRUE(f.openTable("plain.csv", "13.10.14,08:05:03.007,60.0\r\n"));
    EXPECT_EQ(f.graph.messagesShown.size(), 1u) << "a file read whole without a skip says nothing";
}

TEST(FileCommands, SaveBranchesByWindowAndExtension)
{
    FilesFixture f;
    TfrmGraph* dataSets = f.graphWindow(GraphRole::DataSet, 20, 20);
    ASSERT_EQ(dataSets->windowTitle(), "Messdatenreihe");
    QByteArray image(1500, '\x22');
    image[12] = 0x04;
    image[13] = 0x00;
    f.shown = image;
    f.dialogs.saveAnswers = {f.path("sets.REC"), f.path("graph.GHF"), f.path("points.TXT"), f.path("points.csv")};
    for (int i = 0; i < 4; ++i)
        f.files.Save1Click(dataSets);
    EXPECT_EQ(f.dialogs.saved[0].filter, fileDialogSpec(FileDialogCase::SaveDataSetGraph, true).filter);
    EXPECT_EQ(f.dialogs.saved[0].defaultExtension, "REC");
    EXPECT_EQ(bytesOf(f.path("sets.REC")), image.first(1024 + 257)) << "the data sets on show";
    const GraphFileRead graphFile = readGraphFile(f.path("graph.GHF"));
    ASSERT_TRUE(graphFile.chart);
    EXPECT_EQ(graphFile.chart->series, dataSets->chart().series);
    EXPECT_EQ(bytesOf(f.path("points.TXT")).count('\n'), 20);
    EXPECT_FALSE(QFile::exists(f.path("points.csv")));
    ASSERT_EQ(f.graph.messagesShown.size(), 1u);
    EXPECT_TRUE(f.graph.messagesShown[0].contains("nichts gespeichert"));

    TfrmGraph* live = f.graphWindow(GraphRole::Live, 10, 3);
    f.dialogs.saveAnswers = {f.path("live.csv")};
    f.files.Save1Click(live);
    EXPECT_EQ(f.dialogs.saved.back().defaultExtension, "GHF");
    EXPECT_TRUE(bytesOf(f.path("live.csv")).startsWith("13.10.2014,08:05:03.007,60.0\r\n"));

    EXPECT_EQ(f.saved, (std::vector<QString>{f.path("sets.REC"), f.path("graph.GHF"), f.path("points.TXT"),
                           f.path("live.csv")}));
    EXPECT_EQ(f.dialogs.saved[0].folder, f.startFolder(FileKind::Collection));

    f.shown.reset();
    f.dialogs.saveAnswers = {f.path("none.rec")};
    f.files.Save1Click(dataSets);
    EXPECT_FALSE(QFile::exists(f.path("none.rec"))) << "no data sets, nothing written";

    const std::size_t asked = f.dialogs.saved.size();
    QWidget panel;
    f.files.Save1Click(&panel);
    f.files.Save1Click(nullptr);
    EXPECT_EQ(f.dialogs.saved.size(), asked) << "another window or none: no save dialog";
}

TEST(FileCommands, StandardFormsAreWrittenByTheirTypeAndOpenAsTheSameGraph)
{
    FilesFixture f;
    TfrmGraph* live = f.graphWindow(GraphRole::Live, 10, 3);
    GraphSeries& series = live->chart().series;
    series.setWeightingFrom(0, {FrequencyWeighting::A, TimeWeighting::Fast});
    series.setWeightingFrom(2, {FrequencyWeighting::C, TimeWeighting::Slow});
    const QString standardCsv = qtNameFilters(kStandardCsvFilter).value(0);
    const QString jsonLines = qtNameFilters(kJsonLinesFilter).value(0);
    // The standard CSV by its type, a ".csv" of the first type in the system's formats, and
    // ".jsonl" whatever the type.
    f.dialogs.saveAnswers = {f.path("standard.csv"), f.path("system.csv"), f.path("lines.jsonl")};
    f.dialogs.saveFilters = {standardCsv, QString(), standardCsv};
    for (int i = 0; i < 3; ++i)
        f.files.Save1Click(live);
    ASSERT_NE(f.dialogs.saved[0].chosenFilter, nullptr);
    const QStringList offered = qtNameFilters(f.dialogs.saved[0].filter);
    EXPECT_TRUE(offered.contains(standardCsv) && offered.contains(jsonLines)) << offered.join('|').toStdString();
    EXPECT_TRUE(bytesOf(f.path("standard.csv")).startsWith(isoCsvHeader() + "2014-10-13T08:05:03.007"));
    EXPECT_TRUE(bytesOf(f.path("system.csv")).startsWith("13.10.2014,08:05:03.007,60.0\r\n"));
    EXPECT_TRUE(bytesOf(f.path("lines.jsonl")).startsWith("{\"time\":\"2014-10-13T08:05:03.007"));

    // The data-set graph offers them too; its plain ".csv" still writes nothing.
    TfrmGraph* dataSets = f.graphWindow(GraphRole::DataSet, 4, 4);
    f.dialogs.saveAnswers = {f.path("set.csv")};
    f.dialogs.saveFilters = {standardCsv};
    f.files.Save1Click(dataSets);
    EXPECT_TRUE(bytesOf(f.path("set.csv")).startsWith(isoCsvHeader()));

    f.dialogs.openAnswers = {f.path("standard.csv"), f.path("lines.jsonl")};
    for (int i = 0; i < 2; ++i) {
        f.files.OpenSingleFile();
        auto* opened = qobject_cast<TfrmGraph*>(f.area.activeSubWindow()->widget());
        ASSERT_NE(opened, nullptr);
        ASSERT_NE(opened, live);
        const GraphSeries& back = opened->chart().series;
        ASSERT_EQ(back.points(), 3);
        for (int p = 0; p < 3; ++p) {
            EXPECT_EQ(toQDateTime(back.x[std::size_t(p)]), toQDateTime(series.x[std::size_t(p)])) << p;
            EXPECT_EQ(back.y[std::size_t(p)], series.y[std::size_t(p)]) << p;
            EXPECT_EQ(back.weightingAt(p), series.weightingAt(p)) << p;
        }
        EXPECT_EQ(opened->windowTitle(), QFileInfo(i == 0 ? f.path("standard.csv") : f.path("lines.jsonl")).absoluteFilePath());
    }
    ASSERT_TRUE(writeBytes(f.path("broken.jsonl"), "{\"level\":50}\n"));
    f.dialogs.openAnswers = {f.path("broken.jsonl")};
    f.files.OpenSingleFile();
    ASSERT_FALSE(f.graph.errors.empty());
    EXPECT_EQ(f.graph.errors.back(), GetText(u"Files.IsoBadLine").arg(f.path("broken.jsonl")).arg(1));
}

TEST(FileCommands, TheRangeDialogDecidesWhatIsWritten)
{
    FilesFixture f;
    TfrmGraph* window = f.graphWindow(GraphRole::File, 500, 120);
    f.dialogs.range = RangeAnswer{false, "-5", "2"};
    ASSERT_TRUE(f.files.ExportGraphText(*window, f.path("part.txt"), '\t'));
    EXPECT_EQ(f.dialogs.rangeItems.back(), 500);
    const QList<QByteArray> lines = bytesOf(f.path("part.txt")).split('\n');
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], "13.10.2014\t08:05:04.007\t60,5\r");

    ASSERT_TRUE([&] {
        f.dialogs.range = RangeAnswer{};
        return f.files.ExportGraphText(*window, f.path("all.txt"), '\t');
    }());
    EXPECT_EQ(bytesOf(f.path("all.txt")).count('\n'), 120) << "the export leaves out the unfilled points";

    ASSERT_TRUE(writeBytes(f.path("kept.txt"), "old"));
    const RangeAnswer bad[] = {{false, "x", "2"}, {false, "501", "700"}};
    for (const RangeAnswer& answer : bad) {
        f.dialogs.range = answer;
        EXPECT_FALSE(f.files.ExportGraphText(*window, f.path("kept.txt"), '\t'));
        EXPECT_FALSE(f.files.ExportGraphText(*window, f.path("new.txt"), '\t'));
    }
    EXPECT_EQ(bytesOf(f.path("kept.txt")), "old");
    EXPECT_FALSE(QFile::exists(f.path("new.txt")));
    EXPECT_EQ(f.graph.messagesShown, std::vector<QString>(4, "ungültiger Wert"));

    f.dialogs.range.reset();
    EXPECT_FALSE(f.files.ExportGraphText(*window, f.path("new.txt"), '\t'));
    EXPECT_EQ(f.graph.messagesShown.size(), 4u) << "cancel says nothing";
    EXPECT_FALSE(QFile::exists(f.path("new.txt")));
}

TEST(FileCommands, AFailedSaveReportsAndKeepsTheWindowOpen)
{
    FilesFixture f;
    ASSERT_TRUE(writeBytes(f.path("a-file"), ""));
    for (const bool fullDisk : {false, true}) {
        SCOPED_TRACE(fullDisk ? "a full disk" : "no such folder");
        std::optional<FullDisk> disk;
        // A folder that cannot be written to: as root every folder can, so a file stands in.
        QString blocked = f.path("a-file") + "/live.ghf";
        if (fullDisk) {
            disk.emplace();
            disk->keep("live.ghf", "an earlier run");
            ASSERT_TRUE(disk->fill());
            blocked = disk->path("live.ghf");
        }
        QPointer<TfrmGraph> live = f.graphWindow(GraphRole::Live, 10, 10);
        f.graph.programMarks.unsaved.online = true;
        f.graph.errors.clear();
        f.graph.answers = {Answer::Yes, Answer::Yes};
        f.dialogs.saveAnswers = {blocked, f.path("live.ghf")};

        live->outerWindow()->close();
        QApplication::processEvents();
        ASSERT_TRUE(live);
        EXPECT_TRUE(live->isVisible());
        ASSERT_EQ(f.graph.errors.size(), 1u);
        const QString said = "Cannot create file \"" + blocked + "\". ";
        if (disk) {
            EXPECT_EQ(f.graph.errors[0], said + disk->reason());
            EXPECT_EQ(bytesOf(blocked), "an earlier run");
            disk.reset();
        } else {
            EXPECT_TRUE(f.graph.errors[0].startsWith(said)) << f.graph.errors[0].toStdString();
        }
        EXPECT_TRUE(f.graph.programMarks.unsaved.online);

        live->outerWindow()->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(live) << "a save that wrote its file lets the window go";
        EXPECT_TRUE(readGraphFile(f.path("live.ghf")).chart);
    }
}

TEST(FileCommands, TableWindowOpensAtItsDesignedSizeInside)
{
    FilesFixture f;
    // Beside a window that fills most of the area, as the data-set window does.
    f.graphWindow(GraphRole::DataSet, 10, 10)->outerWindow()->setGeometry(0, 0, 1300, 840);
    TfrmList* list = f.openTable("in.txt", "13.10.14\t08:05:03.007\t60,5\r\n");
    ASSERT_TRUE(list);
    // Lets pending layout and placement events run first, so the sizes measured are the settled
    // ones.
    QCoreApplication::processEvents();
    EXPECT_EQ(list->size(), QSize(387, 415));
    EXPECT_TRUE(f.area.viewport()->rect().contains(list->outerWindow()->geometry()))
        << "placed for its size, not for a smaller one";
}

TEST(FileCommands, TableWindowSavesItsRows)
{
    FilesFixture f;
    TfrmList* list = f.openTable("in.txt", "13.10.14\t08:05:03.007\t60,5\r\n13.10.14\t08:05:04.007\t61,5\r\n");
    ASSERT_TRUE(list);
    f.dialogs.saveAnswers = {f.path("out.csv"), f.path("out.txt"), f.path("OUT2.CSV")};
    f.files.Save1Click(list);
    f.files.Save1Click(list);
    f.files.Save1Click(list);
    EXPECT_EQ(f.dialogs.saved[0].filter, " TXT file(*.txt,data seperated by tab)|*.TXT");
    EXPECT_EQ(f.dialogs.saved[0].defaultExtension, "TXT");
    EXPECT_EQ(f.dialogs.rangeItems, (std::vector<int>{2, 2, 2}));
    EXPECT_EQ(bytesOf(f.path("out.csv")), "13.10.14,08:05:03.007,60.5,,,,\r\n13.10.14,08:05:04.007,61.5,,,,\r\n");
    EXPECT_EQ(bytesOf(f.path("OUT2.CSV")), bytesOf(f.path("out.csv"))) << "the extension in capitals too";
    EXPECT_EQ(bytesOf(f.path("out.txt")), "13.10.14\t08:05:03.007\t60,5\t\t\t\t\r\n13.10.14\t08:05:04.007\t61,5\t\t\t\t\r\n");
}

TEST(FileCommands, ATableFromAGraphExportGoesBackIntoTheSameGraph)
{
    FilesFixture f;
    TfrmGraph* source = f.graphWindow(GraphRole::File, 50, 50);
    ASSERT_TRUE(f.files.ExportGraphText(*source, f.path("points.txt"), '\t'));
    TfrmList* list = f.files.OpenTextTable(f.path("points.txt"), '\t');
    ASSERT_TRUE(list);
    f.files.OutputTableToGraph(list);

    TfrmGraph* made = nullptr;
    for (QMdiSubWindow* sub : f.area.subWindowList())
        if (auto* g = qobject_cast<TfrmGraph*>(sub->widget()); g && g != source)
            made = g;
    ASSERT_TRUE(made);
    EXPECT_EQ(made->windowTitle(), list->windowTitle());
    const GraphSeries& a = source->chart().series;
    const GraphSeries& b = made->chart().series;
    ASSERT_EQ(b.points(), 50);
    for (int i = 0; i < 50; ++i) {
        EXPECT_NEAR(b.x[std::size_t(i)], a.x[std::size_t(i)], 0.5 / kMsPerDay) << i;
        EXPECT_EQ(b.y[std::size_t(i)], a.y[std::size_t(i)]) << i;
    }
    const ChartLook& look = made->chart().look;
    EXPECT_NEAR(look.xScale.manualMin, a.x[0], 0.5 / kMsPerDay);
    EXPECT_NEAR(look.xScale.manualMax, a.x[49], 0.5 / kMsPerDay);
    EXPECT_EQ(look.yScale.manualMin, 30.0);
    EXPECT_EQ(look.yScale.manualMax, 130.0);
    EXPECT_EQ(made->field(GraphField::DataNo)->text(), "50") << "its summary is filled";

    // A first row without a date: nothing to graph, even when later rows hold data.
    TfrmList* gap = f.openTable("gap.txt", "\t08:05:03.007\t60,5\r\n13.10.14\t08:05:04.007\t61,5\r\n");
    const qsizetype windows = f.area.subWindowList().size();
    f.files.OutputTableToGraph(gap);
    EXPECT_EQ(f.graph.messagesShown.back(), "Keine Daten zur Darstellung");
    EXPECT_EQ(f.area.subWindowList().size(), windows);

    TfrmList* bad = f.openTable("bad.txt", "13.10.14\tmorgens\t60,5\r\n");
    f.files.OutputTableToGraph(bad);
    EXPECT_EQ(f.graph.errors.back(), "'13.10.14 morgens' is not a valid date and time");
    EXPECT_EQ(f.area.subWindowList().size(), windows + 2) << "the empty graph window stays";
}

TEST(FileCommands, PrintsATableOnPagesOfSixtyLines)
{
    FilesFixture f;
    QByteArray rows;
    for (int i = 1; i <= 100; ++i)
        rows += "13.10.14\t08:05:03.007\t" + QByteArray::number(50 + i % 40) + ",0\r\n";
    TfrmList* list = f.openTable("rows.txt", rows);
    ASSERT_EQ(list->table().rowCount(), 101);

    QPrinter& printer = f.files.printer();
    const QString pdf = f.path("table.pdf");
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    // Without margins the printable height is the whole page, which the size worked out below
    // relies on.
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    const int h = tablePrintLineHeight(printer);
    // The line height depends on the printer, so the page is fitted to it: 60.5 lines in device
    // pixels, turned into points at 72 to the inch. With 200 pixels a line at 1200 dpi that is
    // 12100 pixels or 726 points. The spare half line keeps rounding from losing the sixtieth.
    const double points = (60.5 * h) * 72.0 / printer.resolution();
    // ExactMatch keeps Qt from replacing the size with a nearby standard one, which would change
    // the number of lines.
    printer.setPageSize(QPageSize(QSizeF(842, points), QPageSize::Point, QString(), QPageSize::ExactMatch));
    ASSERT_EQ(TablePageLayout(h, printer.height()).linesPerPage, 60);

    f.dialogs.print = false;
    f.files.btnPrintClick(list);
    EXPECT_FALSE(QFile::exists(pdf)) << "a cancelled print dialog prints nothing";

    f.dialogs.print = true;
    f.files.btnPrintClick(list);
    ASSERT_TRUE(QFile::exists(pdf));
    const QStringList first = nonEmptyLines(pdfPageText(pdf, 1));
    const QStringList second = nonEmptyLines(pdfPageText(pdf, 2));
    // The heading takes one of the 60 lines, leaving rows 1 to 59. It is not repeated, so the
    // second page holds rows 60 to 100, which is 41 lines.
    ASSERT_EQ(first.size(), 60) << pdfPageText(pdf, 1).toStdString();
    EXPECT_TRUE(first[0].startsWith("Nr")) << first[0].toStdString();
    EXPECT_TRUE(first[59].startsWith("59 ")) << first[59].toStdString();
    ASSERT_EQ(second.size(), 41);
    EXPECT_TRUE(second[0].startsWith("60 ")) << second[0].toStdString();
    EXPECT_TRUE(second[40].startsWith("100 ")) << second[40].toStdString();
    EXPECT_TRUE(second[40].contains("08:05:03.007"));
    EXPECT_TRUE(pdfPageText(pdf, 3).trimmed().isEmpty());

    f.files.PrinterSetup1Click();
    EXPECT_EQ(f.dialogs.printerSetups, 1);
}

TEST(FileCommands, CaptureWindowSavesNinetyNineLinesAndOpensThemAgain)
{
    FilesFixture f;
    TfrmDataCapture* capture = f.captureWindow();
    const QString blocked = f.path("a-file") + "/values.CAP";
    ASSERT_TRUE(writeBytes(f.path("a-file"), ""));
    f.dialogs.saveAnswers = {f.path("values.CAP"), f.path("values.csv"), f.path("values.txt"), std::nullopt,
        f.path("VALUES2.CSV")};
    for (int i = 0; i < 5; ++i)
        f.files.Save1Click(capture);
    ASSERT_EQ(f.dialogs.saved.size(), 5u);
    EXPECT_EQ(bytesOf(f.path("VALUES2.CSV")), bytesOf(f.path("values.csv"))) << "the extension in capitals too";
    EXPECT_EQ(f.dialogs.saved[0].filter, fileDialogSpec(FileDialogCase::SaveCapture, true).filter);
    EXPECT_EQ(f.dialogs.saved[0].defaultExtension, "CAP");
    const QByteArray cap = bytesOf(f.path("values.CAP"));
    EXPECT_EQ(cap.count('\n'), 99);
    EXPECT_TRUE(cap.startsWith("94,5\t13.10.14\t08:05:03\tdBA\tFAST\t\r\n----\t13.10.14\t08:06:00\tdBC\tSLOW\t\r\n"
                               "\t\t\t\t\t\r\n"));
    EXPECT_TRUE(bytesOf(f.path("values.csv")).startsWith("94.5,13.10.14,08:05:03,dBA,FAST,\r\n----,"));
    EXPECT_EQ(bytesOf(f.path("values.txt")), cap);
    EXPECT_TRUE(f.graph.errors.empty());

    f.dialogs.saveAnswers = {blocked};
    EXPECT_FALSE(f.files.SaveCaptureTable(*capture));
    ASSERT_EQ(f.graph.errors.size(), 1u);
    EXPECT_TRUE(f.graph.errors[0].contains(blocked)) << f.graph.errors[0].toStdString();

    // Opened again: a window of its own under the file's path, the values where they were.
    f.dialogs.openChoice = TfrmOpenSave::OpenCapture;
    f.dialogs.openAnswers = {std::nullopt, f.path("missing.CAP"), f.path("values.CAP")};
    f.files.Open1Click();
    f.files.Open1Click();
    EXPECT_EQ(f.captureWindows().size(), 1u) << "a cancelled or failed open makes no window";
    EXPECT_EQ(f.graph.errors.size(), 2u);
    f.files.Open1Click();
    ASSERT_EQ(f.dialogs.opened.size(), 3u);
    EXPECT_EQ(f.dialogs.opened[2].filter, "Capture file(*.CAP,only for kslm-2)|*.CAP");
    EXPECT_EQ(f.dialogs.opened[2].defaultExtension, "*.ghf") << "the default extension stays";
    const std::vector<TfrmDataCapture*> windows = f.captureWindows();
    ASSERT_EQ(windows.size(), 2u);
    TfrmDataCapture* opened = windows[1];
    EXPECT_EQ(opened->windowTitle(), QFileInfo(f.path("values.CAP")).absoluteFilePath());
    const QList<QStringList> rows = opened->rows();
    ASSERT_EQ(rows.size(), 100);
    EXPECT_EQ(rows[0], QStringList({"1", "94,5", "13.10.14", "08:05:03", "dBA", "FAST"}));
    EXPECT_EQ(rows[1].mid(1), capture->rows()[1].mid(1));
    EXPECT_EQ(rows[2].mid(1), QStringList(5, QString()));
    EXPECT_EQ(rows[99].mid(1), QStringList(5, QString())) << "row 100 is not in the file";

    // More lines than rows: the grid grows.
    QByteArray many;
    for (int i = 0; i < 120; ++i)
        many += "70,0\t13.10.14\t08:05:03\tdBA\tFAST\t\r\n";
    ASSERT_TRUE(writeBytes(f.path("many.CAP"), many));
    f.dialogs.openAnswers = {f.path("many.CAP")};
    TfrmDataCapture* grown = f.files.OpenCaptureFile();
    ASSERT_TRUE(grown);
    EXPECT_EQ(grown->grid()->rowCount(), 120);
    EXPECT_EQ(grown->rows()[119][0], "120");
}

TEST(FileCommands, PrintsTheCaptureWindowWithEmptyLinesForRowsWithoutAValue)
{
    FilesFixture f;
    TfrmDataCapture* capture = f.captureWindow();
    QPrinter& printer = f.files.printer();
    const QString pdf = f.path("capture.pdf");
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    f.dialogs.print = false;
    f.files.btnPrintClick(capture);
    EXPECT_FALSE(QFile::exists(pdf));

    f.dialogs.print = true;
    f.files.btnPrintClick(capture);
    // Both dialogs count, the cancelled one included.
    ASSERT_EQ(f.dialogs.printDialogs, 2);
    const QStringList lines = nonEmptyLines(pdfPageText(pdf, 1));
    // The heading and the two stored rows. Blank lines printed for the other rows are dropped by
    // the helper, so they do not count here. The row holding "----" is printed like a measured
    // one.
    ASSERT_EQ(lines.size(), 3) << pdfPageText(pdf, 1).toStdString();
    EXPECT_TRUE(lines[0].startsWith("No")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("01")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains("94,5"));
    EXPECT_TRUE(lines[2].startsWith("02")) << lines[2].toStdString();
    EXPECT_TRUE(lines[2].contains("SLOW"));
}

TEST(FileCommands, PrintsAGraphThroughItsCustomisationAndPrintDialogs)
{
    FilesFixture f;
    TfrmGraph* window = f.graphWindow(GraphRole::File, 30, 30);
    window->chart().look.mainTitle = "Pegelverlauf";
    window->refreshChart();
    const QString pdf = f.path("graph.pdf");
    f.files.printer().setOutputFormat(QPrinter::PdfFormat);
    f.files.printer().setOutputFileName(pdf);
    QStringList seen;
    // The two dialogs run their own loops: the first is closed without a change, the second
    // confirmed as it is set up.
    std::function<void()> answer = [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* customize = qobject_cast<TfrmCustomize*>(modal)) {
            seen << "customize";
            customize->reject();
        } else if (auto* print = qobject_cast<QPrintDialog*>(modal)) {
            seen << "print";
            print->accept();
            return;
        }
        QTimer::singleShot(50, answer);
    };
    // Has to be scheduled before the command, which does not return until both dialogs have
    // closed.
    QTimer::singleShot(50, answer);
    f.files.btnPrintClick(window);
    EXPECT_EQ(seen, QStringList({"customize", "print"}));
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_TRUE(pdfPageText(pdf, 1).contains("Pegelverlauf")) << pdfPageText(pdf, 1).toStdString();
}

TEST(FileCommands, ClipboardExportWithThreeDigitMilliseconds)
{
    FilesFixture f;
    TfrmGraph* window = f.graphWindow(GraphRole::File, 5, 2);
    window->RefreshGraphSummary();
    f.files.CopyGraphToClipboard(*window);
    const QStringList lines = QApplication::clipboard()->text().split(u'\n');
    ASSERT_EQ(lines.size(), 11 + 2 + 1);
    EXPECT_EQ(lines[2], "Datensatz:5");
    EXPECT_EQ(lines[11], "13.10.2014\t08:05:03.007\t60,0");
    EXPECT_EQ(f.graph.messagesShown, std::vector<QString>{"Daten wurden in die Zwischenablage kopiert."});
}

TEST(PlatformFileDialogs, ANameWithoutExtensionGetsThatOfTheChosenType)
{
    QTemporaryDir dir;
    PlatformFileDialogs dialogs;
    QStringList shown;
    const auto answer = [&](int filter, const QString& name) {
        QTimer::singleShot(100, [&shown, filter, name] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            shown = dialog->nameFilters();
            auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
            // What a choice in the list sends.
            types->setCurrentIndex(filter);
            emit types->activated(filter);
            emit types->textActivated(types->itemText(filter));
            dialog->findChild<QLineEdit*>("fileNameEdit")->setText(name);
            QMetaObject::invokeMethod(dialog, "accept");
        });
    };
    const FileDialogSetup setup{fileDialogSpec(FileDialogCase::SaveGraph, false).filter, "GHF", dir.path(), QString()};
    const auto chosen = [&] { return dialogs.saveFile(nullptr, setup).value_or("(cancelled)").toStdString(); };
    answer(1, "points");
    EXPECT_EQ(chosen(), dir.filePath("points.TXT").toStdString());
    EXPECT_EQ(shown, QStringList({"Graph file(*.ghf,only for kslm-2) (*.GHF)",
                         "TXT file(*.txt,data seperated by tab) (*.TXT)",
                         "EXCEL file format(*.CSV,seperated by comma) (*.CSV)",
                         "Standard CSV(*.csv,ISO 8601 times,UTF-8) (*.CSV)",
                         "JSON Lines(*.jsonl,one reading a line) (*.JSONL)"}));
    answer(0, "graph");
    EXPECT_EQ(chosen(), dir.filePath("graph.GHF").toStdString());
    answer(2, "named.csv");
    EXPECT_EQ(chosen(), dir.filePath("named.csv").toStdString()) << "a typed extension stays";
    // The type chosen comes back with the name.
    QString type;
    FileDialogSetup withType = setup;
    withType.chosenFilter = &type;
    answer(4, "lines");
    EXPECT_EQ(dialogs.saveFile(nullptr, withType), dir.filePath("lines.JSONL"));
    EXPECT_EQ(type, shown.value(4));
}
