#include "TextTable.h"

#include <algorithm>
#include <iterator>

namespace {

// Kept sorted by key (strcmp order) so a lookup is a binary search.
constexpr TextEntry kTexts[] = {
    {"Dialog.Abort", "&Abort", "Abbrechen"},
    {"Dialog.All", "&All", "Alle"},
    {"Dialog.Cancel", "Cancel", "Abbrechen"},
    {"Dialog.Confirm", "Confirm", "Bestätigen"},
    {"Dialog.Error", "Error", "Error"},
    {"Dialog.Help", "&Help", "Hilfe"},
    {"Dialog.Ignore", "&Ignore", "Ignorieren"},
    {"Dialog.Information", "Information", "Information"},
    {"Dialog.No", "&No", "Nein"},
    {"Dialog.NoToAll", "N&o to All", "Nein alle"},
    {"Dialog.OK", "OK", " OK "},
    {"Dialog.Retry", "&Retry", "Erneut"},
    {"Dialog.Warning", "Warning", "Warnung"},
    {"Dialog.Yes", "&Yes", "Ja"},
    {"Dialog.YesToAll", "Yes to &All", "Ja alle"},
    {"IDS_100", "There was error when reading data from meter", "Es ist ein Fehler beim Auslesen der Daten aufgetretten"},
    {"IDS_103", "There is no connection with Kelvra SLM !", "Keine Verbindung zum Kelvra SLM."},
    {"IDS_104", "OL", "OL"},
    {"IDS_12", "REC", "REC"},
    {"IDS_13", "FULL", "FULL"},
    {"IDS_14", "SLOW", "SLOW"},
    {"IDS_15", "FAST", "FAST"},
    {"IDS_18", "dBC", "dBC"},
    {"IDS_19", "dBA", "dBA"},
    {"IDS_26", "There are datas in Real_Time graph ,it have to reset the graph.\n", "Es sind noch Daten aus der letzten Onlinemessung vorhanden, diese Daten gehen verloren"},
    {"IDS_27", "Do you want to save the Real-Time graph ?", "Möchten Sie die Messdaten speichern?"},
    {"IDS_28", " is not valid.\n", "nicht gültig"},
    {"IDS_30", "DataLogger", "Messdatenreihe"},
    {"IDS_40", "Save File", "Daten speichern"},
    {"IDS_41", "invalid integer", "ungültiger Wert"},
    {"IDS_42", "Saving Progress", "Speichervorgang"},
    {"IDS_43", "saving.....", "speichert?"},
    {"IDS_5", "Searching Meter on ", "Suche nach Gerät"},
    {"IDS_56", "Open File", "Daten öffnen"},
    {"IDS_57", "Open a data set collection file(*.rec)", "Datei öffnen (*.rec)"},
    {"IDS_58", "Open single data flle(*.TXT,*.GHF)", "Datei öffnen (*.TXT,*.GHF)"},
    {"IDS_59", "Open single data file(*.TXT,*.CSV,*.GHF)", "Datei öffnen (*.TXT,*.CSV,*.GHF)"},
    {"IDS_6", "No Connection", "Keine Verbindung"},
    {"IDS_7", "Initializing COM Port ...", "Initialisierung COM Port ?"},
    {"IDS_8", "On Connection", "Verbindung On"},
    {"IDS_83", "No data to graph !", "Keine Daten zur Darstellung"},
    {"IDS_84", "Graphing Progress", "Darstellung"},
    {"IDS_85", "graphing.....", "rstellen?"},
    {"IDS_96", "There is no connection with multimeter !", "Keine Verbindung mit dem Gerät"},
    {"IDS_97", "The meter is recording data, please stop recording before loading data.", "Messwerte werden aufgenommen, bitte Messung stoppen bevor Sie Messdaten laden."},
    {"IDS_99", "There is not any recorded data in memory!", "Keine Messdaten im Speicher."},
    {"TfrmAbout.Caption", "About  kslm-2 For Sound Level Meter", "Über kslm-2 Schallpegelmessgerät"},
    {"TfrmAbout.lblTitle", "Sound Level Meter Software", "Schallpegelmessgeräte Software"},
    {"TfrmAbout.lblVersion", "Version:", "Version:"},
    {"TfrmCali.Button1", "寫入", "寫入"},
    {"TfrmCali.Button2", "結束", "結束"},
    {"TfrmCali.Caption", "Calibration", "Calibration"},
    {"TfrmCali.lblHi", "Hi", "Hi"},
    {"TfrmCali.lblLo", "Lo", "Lo"},
    {"TfrmDataCapture.Caption", "Data Capture", "Data Capture"},
    {"TfrmDelAnno.Caption", "Erase Annotation", "Vermerk löschen"},
    {"TfrmDelAnno.btnCancel", "Cancel", "Abbrechen"},
    {"TfrmDelAnno.btnDelete", "Delete", " Löschen "},
    {"TfrmGraph.Button1", "Graph Option", "Grafik Optionen"},
    {"TfrmGraph.Button1.Hint", "Graph Customization", "Grafik Anpassungen"},
    {"TfrmGraph.Button2", "Export Statistic", "Daten Export"},
    {"TfrmGraph.PESGraph1.Hint", "Doppelklick um zu löschen.", "Doppelklick um zu löschen."},
    {"TfrmGraph.ToolButton1.Hint", "Toggle Graph Statistic", "Ein-/Ausblenden Info zur Messung"},
    {"TfrmGraph.ToolButton2.Hint", "Toggle Line Cursor Statistic", "Ein-/Ausblenden statistische Werte"},
    {"TfrmGraph.ToolButton4.Hint", "Normal Cursor", "Standard Cursor"},
    {"TfrmGraph.ToolButton5.Hint", "Draw A Cross On Graph", "Markierung setzten"},
    {"TfrmGraph.ToolButton9.Hint", "Text", " Text "},
    {"TfrmGraph.UndoZoom", "Undo Zoom", "Zoom aufheben"},
    {"TfrmGraph.lblAvgAB", "Avg Between A and B", "Mittel zwischen A und B"},
    {"TfrmGraph.lblAvgAll", "Avg", "Mittel"},
    {"TfrmGraph.lblCursorA", "Cursor A", "Punkt A"},
    {"TfrmGraph.lblCursorB", "Cursor B", "Punkt B"},
    {"TfrmGraph.lblDataNo", "Data No.", "Datensatz"},
    {"TfrmGraph.lblDataSets", "Data Sets", "Messreihen"},
    {"TfrmGraph.lblMax", "Maximum ", "Maximum"},
    {"TfrmGraph.lblMaxAB", "Max.Between A and B", "Max. zwischen A und B"},
    {"TfrmGraph.lblMin", "Minimum", "Minimum"},
    {"TfrmGraph.lblMinAB", "Min.Between A and B", "Min. zwischen A und B"},
    {"TfrmGraph.lblSamplingRate", "Sampling Rate", "Messrate"},
    {"TfrmGraph.lblSamplingRateUnit", "Sec", "Sek"},
    {"TfrmGraph.lblStartTime", "Start Time", "Start Zeit"},
    {"TfrmGraph.tbntClr.Hint", "Clear", "löschen"},
    {"TfrmInfo.Caption", "Information", "Information"},
    {"TfrmInfo.lblInfo", "Preparing to load .....", "Vorbereitung zum Laden..."},
    {"TfrmMain.About1", "&About", "Info"},
    {"TfrmMain.Cali1", "Cali", "Cali"},
    {"TfrmMain.Cascade1", "&Cascade", "&Cascade"},
    {"TfrmMain.Contents1", "&Contents", "Hilfsdatei"},
    {"TfrmMain.ControlPanel1", "&Control Panel", "Gerätesteuerung"},
    {"TfrmMain.DataLogger1", "&Data Logger", "Messreihenspeicher"},
    {"TfrmMain.EraseMemory1", "Erase Memory", "Speicher löschen"},
    {"TfrmMain.Exit1", "E&xit", "E&xit"},
    {"TfrmMain.File1", "&File", "Datei"},
    {"TfrmMain.Help1", "&Help", "Hilfe"},
    {"TfrmMain.LoadData1", "Load Data", "Daten öffnen"},
    {"TfrmMain.Open1", "&Open", "Öffnen"},
    {"TfrmMain.Print1", "&Print", "Drucken"},
    {"TfrmMain.PrinterSetup1", "&Printer Setup", "Druckereinstellungen"},
    {"TfrmMain.RECALL1", "RECALL", "Einzelwerte"},
    {"TfrmMain.RealTime1", "Real Time", "Onlinemessung"},
    {"TfrmMain.RealTimeGraph1", "Real Time &Graph", "Onlinemessung  Grafik"},
    {"TfrmMain.Run1", "Run", "Start"},
    {"TfrmMain.Save1", "&Save", "Speichern"},
    {"TfrmMain.Setup1", "Setup", "Setup"},
    {"TfrmMain.SpeedButton1.Hint", "Open File", "Datei offnen"},
    {"TfrmMain.SpeedButton2.Hint", "Save to file", "Datei speichern"},
    {"TfrmMain.SpeedButton8.Hint", "Help", "Hilfe"},
    {"TfrmMain.Stop1", "Stop", "Stop"},
    {"TfrmMain.Tile1", "&Tile", "&Tile"},
    {"TfrmMain.View1", "&View", "Ansicht"},
    {"TfrmMain.Window1", "&Window", "Fenster"},
    {"TfrmMain.btnDataLogger.Hint", "Data Logger", "Messreihenspeicher"},
    {"TfrmMain.btnOutputToGraph.Hint", "Output Tabular to graph", "Ausgabe Tabelle Grafik"},
    {"TfrmMain.btnPrint.Hint", "Print", "Drucken"},
    {"TfrmMain.btnRun.Hint", "Start Graphing Real Time Data", "Start Onlinemessung"},
    {"TfrmMain.btnStop.Hint", "Stop Graphing Real Time Data", "Stop Onlinemessung"},
    {"TfrmOpenSave.Button1", "Cancel", "Abbrechen"},
    {"TfrmOpenSave.btnOpenCapture", "Open Capture File", "Öffnen CAP Datei"},
    {"TfrmPanel.Caption", "Control Panel", "Gerätesteuerung"},
    {"TfrmPanel.btnMaxMin.Hint", "single click to change MAX/MIN mode, mouse down 2 seconds  to cancel .", "single click to change MAX/MIN mode, mouse down 2 seconds  to cancel ."},
    {"TfrmPanel.lblNoConnection", "No Connection", "Keine Verbindung"},
    {"TfrmScope.BitBtn2", "Cancel", " Abbrechen "},
    {"TfrmScope.lblFrom", "von", "von"},
    {"TfrmScope.lblReceived", "bytes received", "Daten erhalten"},
    {"TfrmScope.lblTo", "zu", "zu"},
    {"TfrmScope.lblTotal", "total bytes", "Gesamtdaten"},
    {"TfrmScope.radAll", "&All", "Alle"},
    {"TfrmScope.radNo", "&Select", " Auswahl "},
    {"TfrmSetup.Button1", "Adjust Meter Time To Computer Time", ""},
    {"TfrmSetup.Button2", "Adjust Meter Recording Interval To This Amount", ""},
    {"TfrmSetup.Button3", "Erase Meter Memory", ""},
    {"TfrmSetup.Button4", "Read  ", ""},
    {"TfrmSetup.Button5", "????", ""},
    {"TfrmSetup.Caption", "Data Logger Setup", ""},
    {"TfrmSetup.lblDataSets", "Data Sets In Memory:", ""},
    {"TfrmSetup.lblFirmWareVersion", "FirmWare Version:", ""},
    {"TfrmSetup.lblInterval", "mm:ss(00:01~59:59)", ""},
    {"TfrmSetup.lblMemoryAvailable", "Memory Available:", ""},
    {"TfrmSetup.lblMemoryTest", "Memory Test:", ""},
    {"TfrmSetup.lblMeterTime", "Meter Time:", ""},
    {"TfrmSetup.lblRecordingInterval", "Recording Interval:", ""},
    {"TfrmSetupRealTime.Button1", "Cancel", "Abbrechen"},
    {"TfrmSetupRealTime.Caption", "Real-Time Setup", "Real-Time Setup"},
    {"TfrmSetupRealTime.btnOpenSingleSet", "Start", "Start"},
    {"TfrmSetupRealTime.lblPeriod", "Recording Period", "Aufzeichnungsdauer (Info)"},
    {"TfrmSetupRealTime.lblPeriodUnit", "HH:MM:SS", "HH:MM:SS"},
    {"TfrmSetupRealTime.lblRate", "Real -Time Sampling Rate", "Messrate"},
    {"TfrmSetupRealTime.lblRateUnit", "second", "Sekunden"},
    {"TfrmSetupRealTime.lblRealTimeNo", "Real-Time data no to be recorded", "Anzahl aufzunehmende Messwerte"},
    {"TfrmSetupRealTime.lblRealTimeNoNote", "(Adjust the number to meet your need)", "(Direkte Eingabe)"},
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

std::span<const TextEntry> allTexts()
{
    return kTexts;
}
