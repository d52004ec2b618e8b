#pragma once

#include <QString>

// Where the program keeps its configuration file (QSettings) and the keys in it.
namespace sonvale::config {

inline QString Organisation() {
    return QStringLiteral("应用程序向导生成的本地应用程序");
}
inline QString Application() {
    return QStringLiteral("Sonvale");
}

inline constexpr const char* kRecentFileGroup = "Recent File List";
inline constexpr const char* kRecentFileEntry = "File%1";              // File1 is the most recent
inline constexpr const char* kPreviewPages = "Settings/PreviewPages";  // 1 or 2
inline constexpr const char* kHelpHost =
    "Settings/HelpHost";  // http(s)://host[:port]; empty: the guide
inline constexpr const char* kSoundfont = "Settings/Soundfont";
inline constexpr const char* kMidiPort = "Settings/MidiPort";
inline constexpr const char* kZoom = "Settings/Zoom";  // the notation's, in percent

}  // namespace sonvale::config
