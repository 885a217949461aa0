/*
 * Holds the program's texts in English and German and hands them out by key in the language
 * currently set. GetText looks the key up in the sorted table through find, then picks a column by
 * g_language, which setLanguage changes for the whole program. A key without an entry comes back
 * as its own text, and an empty German text gives way to the English one, so a gap in the table
 * shows up as a readable string instead of a failure. allTexts bypasses the lookup and the
 * language choice and exposes the table itself.
 */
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
    {"Files.CollectionDamaged", "The data sets of this file are damaged; the data sets on show stay as they were.", "Die Messdatenreihen dieser Datei sind beschädigt; die angezeigten Messdatenreihen bleiben, wie sie waren."},
    {"Files.CollectionSize", "\"%1\" is no data set collection file: it holds %2 bytes, a collection file %3 to %4.", "\"%1\" ist keine Messreihen-Sammeldatei: sie hat %2 Bytes, eine Sammeldatei %3 bis %4."},
    {"Files.NoDataSets", "No data sets are shown; nothing was saved.", "Es werden keine Messdatenreihen angezeigt; es wurde nichts gespeichert."},
    {"Files.ReadError", "Reading \"%1\" stopped at line %2: the file could not be read further.", "Das Lesen von \"%1\" endete in Zeile %2: die Datei ließ sich nicht weiter lesen."},
    {"Files.ReadLineTooLong", "Reading \"%1\" stopped at line %2: the line is longer than %3 characters; its first %3 were read.", "Das Lesen von \"%1\" endete in Zeile %2: die Zeile ist länger als %3 Zeichen; ihre ersten %3 wurden gelesen."},
    {"Files.ReadNoSeparator", "Reading \"%1\" stopped at line %2: the line holds no separator.", "Das Lesen von \"%1\" endete in Zeile %2: die Zeile enthält kein Trennzeichen."},
    {"Files.UnknownOpenType", "\"%1\": files of the type \"%2\" are not opened here.", "\"%1\": Dateien des Typs \"%2\" werden hier nicht geöffnet."},
    {"Files.UnknownSaveType", "\"%1\": files of the type \"%2\" are not written here; nothing was saved.", "\"%1\": Dateien des Typs \"%2\" werden hier nicht geschrieben; es wurde nichts gespeichert."},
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
    {"Message.PortCannotOpen", "%1 cannot be opened: %2", "%1 lässt sich nicht öffnen: %2"},
    {"Message.PortGone", "%1 is not there: is the meter's cable plugged in?", "%1 ist nicht vorhanden: ist das Kabel des Messgeräts eingesteckt?"},
    {"Message.PortGroupAfterLogin", "No permission for %1: the group %2 holds from the next login on", "Keine Berechtigung für %1: die Gruppe %2 gilt erst nach einer neuen Anmeldung"},
    {"Message.PortInUse", "%1 is in use by another program", "%1 wird von einem anderen Programm benutzt"},
    {"Message.PortInUseBy", "%1 is in use by %2 (process %3)", "%1 wird von %2 benutzt (Prozess %3)"},
    {"Message.PortJoinGroup", "No permission for %1: join the group %2 with \"sudo usermod -aG %2 $USER\" and log in again", "Keine Berechtigung für %1: mit \"sudo usermod -aG %2 $USER\" der Gruppe %2 beitreten und neu anmelden"},
    {"Message.PortNoPermission", "No permission for %1 (owner %2, group %3)", "Keine Berechtigung für %1 (Besitzer %2, Gruppe %3)"},
    {"Message.PortNotSerial", "%1 is not a serial port", "%1 ist keine serielle Schnittstelle"},
    {"Message.RestoreOnlineRun", "Restore the online measurement?", "Onlinemessung wiederherstellen?"},
    {"TfrmAbout.Caption", "About  kslm-2 For Sound Level Meter", "Über kslm-2 Schallpegelmessgerät"},
    {"TfrmAbout.lblTitle", "Sound Level Meter Software", "Schallpegelmessgeräte Software"},
    {"TfrmAbout.lblVersion", "Version:", "Version:"},
    {"TfrmCali.Button1", "寫入", "寫入"},
    {"TfrmCali.Button2", "結束", "結束"},
    {"TfrmCali.Caption", "Calibration", "Calibration"},
    {"TfrmCali.OutOfRange", "Hi and Lo take whole numbers from 1 to 11; nothing was sent.", "Hi und Lo nehmen ganze Zahlen von 1 bis 11 an; es wurde nichts gesendet."},
    {"TfrmCali.lblHi", "Hi", "Hi"},
    {"TfrmCali.lblLo", "Lo", "Lo"},
    {"TfrmDataCapture.Caption", "Data Capture", "Data Capture"},
    {"TfrmDelAnno.Caption", "Erase Annotation", "Vermerk löschen"},
    {"TfrmDelAnno.btnCancel", "Cancel", "Abbrechen"},
    {"TfrmDelAnno.btnDelete", "Delete", " Löschen "},
    {"TfrmGraph.Button1", "Graph Option", "Grafik Optionen"},
    {"TfrmGraph.Button1.Hint", "Graph Customization", "Grafik Anpassungen"},
    {"TfrmGraph.Button2", "Export Statistic", "Daten Export"},
    {"TfrmGraph.Grid2.InventedStart", "*: the meter's start time was unreadable; the time of the download stands in its place.", "*: die Startzeit im Gerät war ungültig; an ihrer Stelle steht die Zeit des Auslesens."},
    {"TfrmGraph.PESGraph1.Hint", "Doppelklick um zu löschen.", "Doppelklick um zu löschen."},
    {"TfrmGraph.ToolButton1.Hint", "Toggle Graph Statistic", "Ein-/Ausblenden Info zur Messung"},
    {"TfrmGraph.ToolButton2.Hint", "Toggle Line Cursor Statistic", "Ein-/Ausblenden statistische Werte"},
    {"TfrmGraph.ToolButton4.Hint", "Normal Cursor", "Standard Cursor"},
    {"TfrmGraph.ToolButton5.Hint", "Draw A Cross On Graph", "Markierung setzten"},
    {"TfrmGraph.ToolButton9.Hint", "Text", " Text "},
    {"TfrmGraph.UndoZoom", "Undo Zoom", "Zoom aufheben"},
    {"TfrmGraph.btnCopyAcoustics", "Copy Acoustics", "Akustik kopieren"},
    {"TfrmGraph.btnCopyAcoustics.Hint", "Acoustic figures to the clipboard", "Akustische Kennwerte in die Zwischenablage"},
    {"TfrmGraph.chkLimit", "Limit", "Grenzwert"},
    {"TfrmGraph.edtLimit.Hint", "Limit level in dB", "Grenzwert in dB"},
    {"TfrmGraph.lblAcoustics", "Acoustics", "Akustik"},
    {"TfrmGraph.lblAcousticsAB", "Between A and B", "zwischen A und B"},
    {"TfrmGraph.lblAcousticsNote", "computed from the logged readings", "aus Messwerten berechnet"},
    {"TfrmGraph.lblAcousticsSeries", "Series", "Messreihe"},
    {"TfrmGraph.lblAvgAB", "Avg Between A and B", "Mittel zwischen A und B"},
    {"TfrmGraph.lblAvgAll", "Avg", "Mittel"},
    {"TfrmGraph.lblCursorA", "Cursor A", "Punkt A"},
    {"TfrmGraph.lblCursorB", "Cursor B", "Punkt B"},
    {"TfrmGraph.lblDataNo", "Data No.", "Datensatz"},
    {"TfrmGraph.lblDataSets", "Data Sets", "Messreihen"},
    {"TfrmGraph.lblL10", "L10", "L10"},
    {"TfrmGraph.lblL5", "L5", "L5"},
    {"TfrmGraph.lblL50", "L50", "L50"},
    {"TfrmGraph.lblL90", "L90", "L90"},
    {"TfrmGraph.lblL95", "L95", "L95"},
    {"TfrmGraph.lblLeq", "Leq", "Leq"},
    {"TfrmGraph.lblLimitAlarm", "Limit exceeded", "Grenzwert überschritten"},
    {"TfrmGraph.lblLmax", "Lmax", "Lmax"},
    {"TfrmGraph.lblLmin", "Lmin", "Lmin"},
    {"TfrmGraph.lblMax", "Maximum ", "Maximum"},
    {"TfrmGraph.lblMaxAB", "Max.Between A and B", "Max. zwischen A und B"},
    {"TfrmGraph.lblMin", "Minimum", "Minimum"},
    {"TfrmGraph.lblMinAB", "Min.Between A and B", "Min. zwischen A und B"},
    {"TfrmGraph.lblSEL", "SEL", "SEL"},
    {"TfrmGraph.lblSamplingRate", "Sampling Rate", "Messrate"},
    {"TfrmGraph.lblSamplingRateUnit", "Sec", "Sek"},
    {"TfrmGraph.lblSpan", "Duration", "Dauer"},
    {"TfrmGraph.lblStartTime", "Start Time", "Start Zeit"},
    {"TfrmGraph.lblTimeAboveLimit", "Time above limit", "Zeit über Grenzwert"},
    {"TfrmGraph.msgNoFreeSlot", "No further annotation can be placed.", "Es kann kein weiterer Vermerk gesetzt werden."},
    {"TfrmGraph.tbntClr.Hint", "Clear", "löschen"},
    {"TfrmGraph.tbtnAcoustics.Hint", "Toggle Acoustic Figures", "Ein-/Ausblenden Akustik"},
    {"TfrmInfo.Caption", "Information", "Information"},
    {"TfrmInfo.lblInfo", "Preparing to load .....", "Vorbereitung zum Laden..."},
    {"TfrmMain.About1", "&About", "Info"},
    {"TfrmMain.Cali1", "Cali", "Cali"},
    {"TfrmMain.Cascade1", "&Cascade", "&Cascade"},
    {"TfrmMain.ComboBoxDeviceName", "Port", "Schnittstelle"},
    {"TfrmMain.Contents1", "&Contents", "Hilfsdatei"},
    {"TfrmMain.ControlPanel1", "&Control Panel", "Gerätesteuerung"},
    {"TfrmMain.DataLogger1", "&Data Logger", "Messreihenspeicher"},
    {"TfrmMain.EraseMemory1", "Erase Memory", "Speicher löschen"},
    {"TfrmMain.EraseMemory1.NotConfirmed", "The meter did not confirm the erase: the memory may still hold its data.", "Das Gerät hat das Löschen nicht bestätigt: der Speicher kann seine Daten noch enthalten."},
    {"TfrmMain.Exit1", "E&xit", "E&xit"},
    {"TfrmMain.File1", "&File", "Datei"},
    {"TfrmMain.Help1", "&Help", "Hilfe"},
    {"TfrmMain.LoadData1", "Load Data", "Daten öffnen"},
    {"TfrmMain.Open1", "&Open", "Öffnen"},
    {"TfrmMain.Panel1", "Toolbar", "Symbolleiste"},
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
    {"TfrmPanel.SpeedButton1", "Minimize", "Minimieren"},
    {"TfrmPanel.SpeedButton2", "Close", "Schließen"},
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

// Returns the entry whose key equals the given one byte for byte, or null. Upper and lower case
// differ, so "ids_12" does not find "IDS_12". The search relies on the order of kTexts: an entry
// put in the wrong place can be missed although it is there, and GetText would then show its key.
// The order is by character, not by number, which is why IDS_100 and IDS_104 stand before IDS_12,
// and "TfrmSetup." before "TfrmSetupRealTime", as the point sorts below the letter R.
const TextEntry* find(QStringView key)
{
    // The table holds plain UTF-8 strings while the key arrives as UTF-16, so it is converted once
    // here and not again in every comparison of the search.
    const QByteArray k = key.toUtf8();
    // lower_bound gives the first entry whose key is not less than k, halving the range at each
    // step, so a table of fewer than 256 entries takes at most eight comparisons. The comparison
    // has to be the same strcmp order the table is sorted by; a comparison that follows the locale
    // or ignores case would put keys in other places and send the search to the wrong half.
    auto it = std::lower_bound(std::begin(kTexts), std::end(kTexts), k,
        [](const TextEntry& e, const QByteArray& x) { return qstrcmp(e.key, x) < 0; });
    // A result of lower_bound is only the place where the key would stand, so equality is checked
    // separately. "IDS_101" lands on "IDS_103", the next larger key, and is rejected. A key behind
    // the last entry gives the end of the table, which must be tested first because it cannot be
    // dereferenced. An empty key lands on the first entry and is rejected as well.
    if (it == std::end(kTexts) || qstrcmp(it->key, k) != 0)
        return nullptr;
    // The pointer leads into the constant table, so it stays valid for the whole run and nobody
    // has to free it.
    return it;
}

// One language for the whole program, German until setLanguage is called. It is a plain variable
// without a lock, so it should be set before other threads ask for texts. It is separate from
// SystemFormats::language: changing one does not change the other.
Language g_language = Language::German;

} // namespace

// Affects only later calls of GetText. A string fetched earlier is an independent QString and
// keeps its language, so labels already filled must be fetched again after a change.
void setLanguage(Language language)
{
    g_language = language;
}

// Tells which language is selected, not which one a text came from: it still says German when
// GetText had to fall back to the English column.
Language currentLanguage()
{
    return g_language;
}

// Only translates the code; the language in use changes when the caller passes the result to
// setLanguage. The match is exact, so "DE", "de_DE" and "german" are unknown just as "fr" is.
std::optional<Language> languageFromCode(QStringView code)
{
    if (code == u"en")
        return Language::English;
    if (code == u"de")
        return Language::German;
    // Empty instead of a default, so the caller can tell an unknown code from a request for German
    // and decide for itself what to do.
    return std::nullopt;
}

// Returns the text unchanged, and the caller finishes it. Placeholders stay in place:
// "Message.PortInUseBy" comes back with %1, %2 and %3, to be filled in that order with the port,
// the program and the process. Both columns of an entry therefore need the same placeholders with
// the same meaning, though their position in the sentence may differ. Ampersands, blanks at the
// ends and trailing line breaks are kept too, so a text used in another place may need them
// removed there.
QString GetText(QStringView key)
{
    const TextEntry* e = find(key);
    // A missing entry is no error: "IDS_101" yields the text "IDS_101", which makes a mistyped key
    // visible on screen. A caller that must know whether an entry exists cannot test for an empty
    // result, but has to compare the result with the key.
    if (!e)
        return key.toString();
    // The English column is taken as it is, with no fallback behind it, so every new entry needs
    // its English text.
    if (g_language == Language::English)
        return QString::fromUtf8(e->english);
    // Looks at the first character of the German text; a terminating zero there means the text is
    // empty and the English one is used. An entry with "Start" and an empty German text gives
    // "Start" in both languages. Only an empty text counts as absent, so one made of blanks would
    // be shown, and a null pointer must never stand in the column because it is dereferenced here.
    // fromUtf8 matters for the umlauts: "Bestätigen" is 11 bytes but 10 characters.
    return QString::fromUtf8(*e->german ? e->german : e->english);
}

// Gives a read-only view of the table in key order without copying it; the view stays valid for
// the whole run. The columns are raw: the language set does not matter, the German text can be
// empty because the fallback belongs to GetText, and the strings are UTF-8 that the reader has to
// decode.
std::span<const TextEntry> allTexts()
{
    // The span takes its length from the array type, so a new entry is included without a count to
    // maintain.
    return kTexts;
}
