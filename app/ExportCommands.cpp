/*
 * Turns a piece into a file: asks for a path, makes the whole export in memory, then writes it.
 * Export and SaveNotation differ in their dialogs and makers but share Write, which runs the
 * maker, stores its bytes and reports the outcome. A maker signals failure by returning false and
 * leaves a reason in its error string; an empty reason ends the command without a message. The
 * piece arrives as the caller's copy, so the dialogs can stay open without changing what is
 * exported.
 */
#include "app/ExportCommands.h"

#include <QMainWindow>
#include <QMessageBox>
#include <QProgressDialog>
#include <QStatusBar>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/Document.h"
#include "app/FileDialogs.h"
#include "app/LocalPath.h"
#include "app/NotationWidget.h"
#include "app/PrintCommands.h"
#include "app/Tr.h"
#include "document/AtomicFile.h"
#include "document/MidiLyrics.h"
#include "document/PanelItems.h"
#include "notation/MusicXml.h"
#include "notation/qt/FileNames.h"
#include "notation/qt/NotationPicture.h"
#include "notation/qt/ScorePdf.h"
#include "session/AudioExport.h"

namespace sonvale {
namespace {

// The rendered fraction is scaled to these whole steps, so 0.25 shows as 250 of 1000.
constexpr int kProgressSteps = 1000;
constexpr int kProgressDelayMs = 500;

// The dialog of each export: its title, filter, the extension added when
// missing, and the words of a failure.
struct ExportDialog {
    std::string_view title;
    std::string_view filter;
    const char* extension;
    std::string_view failure;
};

// The texts are kept untranslated here and pass through Tr where they are shown. In each failure
// text the first {} takes the path and the second the reason, so both must stay.
ExportDialog DialogOf(ExportCommands::Kind kind) {
    switch (kind) {
        case ExportCommands::Kind::kAudio:
            return {i18n::Noop("Export Audio"), i18n::Noop("WAV audio (*.wav)"), ".wav",
                    i18n::Noop("Cannot export the audio file '{}'.\n{}")};
        case ExportCommands::Kind::kPdf:
            return {i18n::Noop("Export PDF"), i18n::Noop("PDF files (*.pdf)"), ".pdf",
                    i18n::Noop("Cannot export the PDF file '{}'.\n{}")};
        case ExportCommands::Kind::kMusicXml:
            return {i18n::Noop("Export MusicXML"), i18n::Noop("MusicXML files (*.musicxml)"),
                    ".musicxml", i18n::Noop("Cannot export the MusicXML file '{}'.\n{}")};
        case ExportCommands::Kind::kMidi:
            break;
    }
    return {i18n::Noop("Export MIDI"), i18n::Noop("MIDI files (*.mid)"), ".mid",
            i18n::Noop("Cannot export the MIDI file '{}'.\n{}")};
}

// The first is the dialog's default and leaves the choice to the name, as it
// always has; the others ask for their format whatever the name says.
const struct {
    std::string_view filter;
    std::optional<PictureFormat> format;
} kPictureFilters[] = {
    {i18n::Noop("File type (*.bmp)"), std::nullopt},
    {i18n::Noop("PNG images (*.png)"), PictureFormat::Png},
    {i18n::Noop("SVG images (*.svg)"), PictureFormat::Svg},
};

// The melody's instrument, named as the panel names it.
MusicXmlInstrument MelodyInstrument(std::uint8_t program) {
    // A program that matches no item keeps its number and leaves the name as MusicXmlInstrument
    // starts it.
    MusicXmlInstrument instrument;
    instrument.program = program;
    for (const ComboItem& item : kInstrumentItems) {
        if (item.value == program) {
            instrument.name = std::string(item.text);
        }
    }
    return instrument;
}

// QByteArray holds char, which may be signed; the conversion to std::uint8_t keeps the bits, so -1
// becomes 255.
void Assign(std::vector<std::uint8_t>& bytes, const QByteArray& made) {
    bytes.assign(made.begin(), made.end());
}

}  // namespace

ExportCommands::ExportCommands(Document& document, const PrintCommands& print,
                               const NotationWidget& view, QMainWindow& window)
    : document_(document), print_(print), view_(view), window_(window) {}

PieceCopy ExportCommands::Shown() const {
    return document_.song().CopyPiece();
}

bool ExportCommands::Export(Kind kind, const PieceCopy& piece) {
    // The instrument as the command is chosen, like the piece.
    const std::uint8_t program = document_.session().MelodyProgram();
    const ExportDialog dialog = DialogOf(kind);
    const QString extension = QString::fromLatin1(dialog.extension);
    QString path = AskSaveFileName(&window_, Tr(dialog.title), SuggestedName(piece) + extension,
                                   Tr(dialog.filter));
    if (path.isEmpty()) {
        return false;
    }
    // For MIDI, "song" becomes "song.mid", "song.MID" stays as typed, and "song.wav" becomes
    // "song.wav.mid".
    if (!path.endsWith(extension, Qt::CaseInsensitive)) {
        path += extension;
    }
    // The maker captures locals by reference, which holds because Write calls it before Export
    // returns. The soundfont and the page set-up are read when it runs, after the file dialog has
    // closed, while the program was read before.
    const MakeExport make = [&](std::vector<std::uint8_t>& bytes, QString& error) {
        switch (kind) {
            case Kind::kMidi:
                bytes = EncodeMidiFileWithLyrics(piece.song, piece.poem, program);
                return true;
            case Kind::kAudio: {
                // Shown only when rendering takes more than a moment.
                QProgressDialog progress(Tr("Exporting audio..."), Tr("Cancel"), 0, kProgressSteps,
                                         &window_);
                // Window modality keeps input from the main window while rendering goes on, and it
                // makes setValue process events, without which a click on Cancel would not arrive.
                progress.setWindowModality(Qt::WindowModal);
                progress.setMinimumDuration(kProgressDelayMs);
                std::string why;
                const bool done =
                    RenderWav(piece.song, program, FileNameFromQString(document_.soundfont()),
                              bytes, why, [&progress](double fraction) {
                                  progress.setValue(static_cast<int>(fraction * kProgressSteps));
                                  // Read after setValue, so a click it has just processed already
                                  // counts in this call's answer.
                                  return !progress.wasCanceled();
                              });
                progress.reset();
                if (!done && !progress.wasCanceled()) {
                    error = QString::fromStdString(why);
                }
                return done;
            }
            case Kind::kPdf: {
                const QByteArray pdf = ScorePdf(piece.song, print_.pageSetup(), &piece.poem, error,
                                                print_.engraveOptions());
                Assign(bytes, pdf);
                // An empty result is the sign of failure; error was passed to ScorePdf for the
                // reason.
                return !pdf.isEmpty();
            }
            case Kind::kMusicXml: {
                const std::string xml =
                    WriteMusicXml(piece.song, piece.poem, MelodyInstrument(program));
                bytes.assign(xml.begin(), xml.end());
                return true;
            }
        }
        return false;
    };
    // The path already carries any added extension, so the message names the file that was to be
    // written.
    return Write(path, make, [&](const QString& reason) {
        return Tr(dialog.failure, DisplayPath(path), reason);
    });
}

bool ExportCommands::Write(const QString& path, const MakeExport& make,
                           const std::function<QString(const QString& reason)>& failure) {
    std::vector<std::uint8_t> bytes;
    QString error;
    // Nothing touches the path until the bytes are complete, so a failed or cancelled export
    // leaves an existing file as it was.
    if (!make(bytes, error)) {
        if (!error.isEmpty()) {
            QMessageBox::warning(&window_, Tr("Sonvale"), failure(error));
        }
        return false;
    }
    std::string why;
    if (!WriteFileAtomically(FileNameFromQString(path), bytes, why)) {
        QMessageBox::warning(&window_, Tr("Sonvale"), failure(QString::fromStdString(why)));
        return false;
    }
    window_.statusBar()->showMessage(Tr("Exported to {}", DisplayPath(AbsolutePath(path))));
    return true;
}

bool ExportCommands::SaveNotation(const PieceCopy& piece) {
    QStringList filters;
    for (const auto& entry : kPictureFilters) {
        filters << Tr(entry.filter);
    }
    // Goes in as the filter to preselect and comes back as the one the user left selected.
    QString selected = filters.front();
    const QString chosen = AskSaveFileName(&window_, Tr("Save Notation"), SuggestedName(piece),
                                           filters.join(QStringLiteral(";;")), &selected,
                                           QFileDialog::DontConfirmOverwrite);
    if (chosen.isEmpty()) {
        return false;
    }
    std::optional<PictureFormat> format;
    for (const auto& entry : kPictureFilters) {
        // The dialog returns the translated text, so the comparison translates each entry again.
        // Without a match the format stays empty, as with the first entry, and the file name
        // decides.
        if (selected == Tr(entry.filter)) {
            format = entry.format;
        }
    }
    const PictureTarget target = PictureTargetFor(chosen, format);
    // As the view shows it when the command is chosen.
    const PictureOptions options = view_.pictureOptions();
    const bool written = Write(
        target.path,
        [&](std::vector<std::uint8_t>& bytes, QString& error) {
            const QByteArray picture =
                NotationPicture(piece.song, piece.poem, target.format, error, options);
            Assign(bytes, picture);
            return !picture.isEmpty();
        },
        [](const QString& reason) { return Tr("Cannot export the picture.\n{}", reason); });
    if (written) {
        QMessageBox::information(&window_, Tr("Sonvale"), Tr("The picture has been exported."));
    }
    return written;
}

}  // namespace sonvale
