#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "document/SharedSong.h"

class QWidget;

namespace sonvale {

class Document;
class PrintCommands;

// The export commands: MIDI, WAV audio, PDF and MusicXML from the File menu,
// and 保存简谱's picture. Each asks for a file name, makes the export from a
// copy of the piece and its poem with the one function of the layer that owns
// that format (as the command line does), and writes it through a temporary
// renamed into place; a failure is shown with its reason.
class ExportCommands final : public QObject {
    Q_OBJECT

  public:
    // The PDF takes the page set-up of `print`'s printer.
    ExportCommands(Document& document, const PrintCommands& print, QWidget& window);

    bool OnExportMidi();
    // Rendering shows its progress when it takes more than a moment, and may be cancelled.
    bool OnExportAudio();
    bool OnExportPdf();
    bool OnExportMusicXml();

    // 保存简谱: asks for a file name and a format, then ExportNotation.
    void OnSaveNotation();
    // Writes the picture in the format the name or `filter` asks for (see
    // PictureTargetFor) and says so.
    bool ExportNotation(const QString& chosen, const QString& filter = {});

  private:
    // The export's bytes from the piece; false with the reason, or with none
    // when the user cancelled.
    using MakeExport = std::function<bool(const PieceCopy& piece, std::vector<std::uint8_t>& bytes,
                                          QString& error)>;
    // Asks for the file (`extension` added when missing), then Write; false when cancelled.
    bool Export(const QString& title, const QString& filter, const QString& extension,
                std::string_view failure, const MakeExport& make);
    // Makes the export and writes it at `path`, or shows why not in the words
    // `failure` gives the reason.
    bool Write(const QString& path, const MakeExport& make,
               const std::function<QString(const QString& reason)>& failure);

    Document& document_;
    const PrintCommands& print_;
    QWidget& window_;
};

}  // namespace sonvale
