#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>
#include <memory>

#include "notation/Engraving.h"

// Where the program keeps its configuration file and the keys in it.
namespace sonvale::config {

// The program's names for Qt, as organisation and application.
inline QString Organisation() {
    return QStringLiteral("sonvale");
}
inline QString Application() {
    return QStringLiteral("sonvale");
}

// The folder a Linux user keeps configuration in: $XDG_CONFIG_HOME when it is
// an absolute path, else $HOME/.config; empty when neither names one.
QString Folder();
// The configuration file, Folder()/sonvale/sonvale.conf; empty without a folder.
QString FilePath();
// The history of the pieces played, beside it: Folder()/sonvale/history.song;
// empty without a folder.
QString HistoryFilePath();
// The settings in that file; null without one, and then nothing is read or kept.
std::unique_ptr<QSettings> Open();
// A setting's value; `fallback` when it is not set or there is no file.
QVariant Value(const char* key, const QVariant& fallback = {});

// The View menu's choices for the engraved score (kToneMarks, kChordNames),
// EngraveOptions' own defaults where they are not set.
EngraveOptions EngravingOptions();

// Carries the settings an older version kept in
// Folder()/应用程序向导生成的本地应用程序/Sonvale.conf over to FilePath(), each
// one the new file does not have yet, then removes the old file (and its
// folder once empty). Nothing happens without an old file; a new file that
// cannot be written leaves the old one for the next start.
void MoveOldSettings();

inline constexpr const char* kRecentFileGroup = "Recent File List";
inline constexpr const char* kRecentFileEntry = "File%1";              // File1 is the most recent
inline constexpr const char* kPreviewPages = "Settings/PreviewPages";  // 1 or 2
inline constexpr const char* kHelpHost =
    "Settings/HelpHost";  // http(s)://host[:port]; empty: the guide
inline constexpr const char* kSoundfont = "Settings/Soundfont";
inline constexpr const char* kMidiPort = "Settings/MidiPort";
inline constexpr const char* kZoom = "Settings/Zoom";              // the notation's, in percent
inline constexpr const char* kLastFolder = "Settings/LastFolder";  // of the last file dialog
// true: 古法 pieces too are shown engraved (标准简谱)
inline constexpr const char* kStandardNotation = "Settings/StandardNotation";
// The engraved score's tone marks (default true) and chord names (default false).
inline constexpr const char* kToneMarks = "Settings/ToneMarks";
inline constexpr const char* kChordNames = "Settings/ChordNames";

}  // namespace sonvale::config
