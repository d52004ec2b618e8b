#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "document/SharedSong.h"

class QMainWindow;

namespace sonvale {

class Document;
class NotationWidget;
class PrintCommands;

// The export commands: MIDI, WAV audio, PDF and MusicXML from the File menu,
// and 保存简谱's picture. Each works on the piece as it was when the command
// was chosen (or on one of the history's), asks for a file name, makes the
// export with the one function of the layer that owns that format (as the
// command line does), writes it through a temporary renamed into place and
// says in the status bar where; a failure is shown with its reason.
class ExportCommands final : public QObject {
    Q_OBJECT

  public:
    enum class Kind { kMidi, kAudio, kPdf, kMusicXml };

    // The PDF takes the page set-up of `print`'s printer and its tone marks
    // and chords; the picture shows what `view` shows.
    ExportCommands(Document& document, const PrintCommands& print, const NotationWidget& view,
                   QMainWindow& window);

    // The piece shown now.
    bool OnExportMidi() { return Export(Kind::kMidi, Shown()); }
    // Rendering shows its progress when it takes more than a moment, and may be cancelled.
    bool OnExportAudio() { return Export(Kind::kAudio, Shown()); }
    bool OnExportPdf() { return Export(Kind::kPdf, Shown()); }
    bool OnExportMusicXml() { return Export(Kind::kMusicXml, Shown()); }
    // 保存简谱: asks for a file name and a format: BMP, PNG or SVG by the
    // dialog's filter, else by the name's extension (PictureTargetFor).
    void OnSaveNotation() { SaveNotation(Shown()); }

    bool Export(Kind kind, const PieceCopy& piece);
    bool SaveNotation(const PieceCopy& piece);

  private:
    // The export's bytes from the piece; false with the reason, or with none
    // when the user cancelled.
    using MakeExport = std::function<bool(std::vector<std::uint8_t>& bytes, QString& error)>;
    PieceCopy Shown() const;
    // Makes the export and writes it at `path`, or shows why not in the words
    // `failure` gives the reason.
    bool Write(const QString& path, const MakeExport& make,
               const std::function<QString(const QString& reason)>& failure);

    Document& document_;
    const PrintCommands& print_;
    const NotationWidget& view_;
    QMainWindow& window_;
};

}  // namespace sonvale
