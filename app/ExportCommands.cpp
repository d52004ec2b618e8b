#include "app/ExportCommands.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <optional>
#include <span>
#include <string>

#include "app/Document.h"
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

constexpr int kProgressSteps = 1000;
constexpr int kProgressDelayMs = 500;

QString Caption() {
    return QStringLiteral("Sonvale");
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

void Assign(std::vector<std::uint8_t>& bytes, std::string_view made) {
    bytes.assign(made.begin(), made.end());
}

}  // namespace

ExportCommands::ExportCommands(Document& document, const PrintCommands& print, QWidget& window)
    : document_(document), print_(print), window_(window) {}

bool ExportCommands::Export(const QString& title, const QString& filter, const QString& extension,
                            std::string_view failure, const MakeExport& make) {
    QString path = QFileDialog::getSaveFileName(&window_, title, QString(), filter);
    if (path.isEmpty()) {
        return false;
    }
    if (!path.endsWith(extension, Qt::CaseInsensitive)) {
        path += extension;
    }
    return Write(path, make, [&](const QString& reason) { return Tr(failure, path, reason); });
}

bool ExportCommands::Write(const QString& path, const MakeExport& make,
                           const std::function<QString(const QString& reason)>& failure) {
    const PieceCopy piece = document_.song().CopyPiece();
    std::vector<std::uint8_t> bytes;
    QString error;
    if (!make(piece, bytes, error)) {
        if (!error.isEmpty()) {
            QMessageBox::warning(&window_, Caption(), failure(error));
        }
        return false;
    }
    std::string why;
    if (!WriteFileAtomically(FileNameFromQString(path), bytes, why)) {
        QMessageBox::warning(&window_, Caption(), failure(QString::fromStdString(why)));
        return false;
    }
    return true;
}

bool ExportCommands::OnExportMidi() {
    return Export(Tr("Export MIDI"), Tr("MIDI files (*.mid)"), QStringLiteral(".mid"),
                  i18n::Noop("Cannot export the MIDI file '{}'.\n{}"),
                  [this](const PieceCopy& piece, std::vector<std::uint8_t>& bytes, QString&) {
                      bytes = EncodeMidiFileWithLyrics(piece.song, piece.poem,
                                                       document_.session().MelodyProgram());
                      return true;
                  });
}

bool ExportCommands::OnExportAudio() {
    return Export(Tr("Export Audio"), Tr("WAV audio (*.wav)"), QStringLiteral(".wav"),
                  i18n::Noop("Cannot export the audio file '{}'.\n{}"),
                  [this](const PieceCopy& piece, std::vector<std::uint8_t>& wav, QString& error) {
                      // Shown only when rendering takes more than a moment.
                      QProgressDialog progress(Tr("Exporting audio..."), Tr("Cancel"), 0,
                                               kProgressSteps, &window_);
                      progress.setWindowModality(Qt::WindowModal);
                      progress.setMinimumDuration(kProgressDelayMs);
                      std::string why;
                      const bool done = RenderWav(
                          piece.song, document_.session().MelodyProgram(),
                          FileNameFromQString(document_.soundfont()), wav, why,
                          [&progress](double fraction) {
                              progress.setValue(static_cast<int>(fraction * kProgressSteps));
                              return !progress.wasCanceled();
                          });
                      progress.reset();
                      if (!done && !progress.wasCanceled()) {
                          error = QString::fromStdString(why);
                      }
                      return done;
                  });
}

bool ExportCommands::OnExportPdf() {
    return Export(Tr("Export PDF"), Tr("PDF files (*.pdf)"), QStringLiteral(".pdf"),
                  i18n::Noop("Cannot export the PDF file '{}'.\n{}"),
                  [this](const PieceCopy& piece, std::vector<std::uint8_t>& bytes, QString& error) {
                      const QByteArray pdf =
                          ScorePdf(piece.song, print_.pageSetup(), &piece.poem, error);
                      Assign(bytes, {pdf.constData(), static_cast<std::size_t>(pdf.size())});
                      return !pdf.isEmpty();
                  });
}

namespace {
// The melody voice's program, named as the panel names it.
MusicXmlInstrument MelodyInstrument(Document& document) {
    const std::uint8_t program = document.session().MelodyProgram();
    MusicXmlInstrument instrument;
    instrument.program = program;
    for (const ComboItem& item : kInstrumentItems) {
        if (item.value == program) {
            instrument.name = std::string(item.text);
        }
    }
    return instrument;
}
}  // namespace

bool ExportCommands::OnExportMusicXml() {
    return Export(
        Tr("Export MusicXML"), Tr("MusicXML files (*.musicxml)"), QStringLiteral(".musicxml"),
        i18n::Noop("Cannot export the MusicXML file '{}'.\n{}"),
        [this](const PieceCopy& piece, std::vector<std::uint8_t>& bytes, QString&) {
            Assign(bytes, WriteMusicXml(piece.song, piece.poem, MelodyInstrument(document_)));
            return true;
        });
}

void ExportCommands::OnSaveNotation() {
    QStringList filters;
    for (const auto& entry : kPictureFilters) {
        filters << Tr(entry.filter);
    }
    QString selected = filters.front();
    const QString chosen = QFileDialog::getSaveFileName(
        &window_, QString(), QString(), filters.join(QStringLiteral(";;")), &selected,
        QFileDialog::DontConfirmOverwrite);
    if (chosen.isEmpty()) {
        return;
    }
    ExportNotation(chosen, selected);
}

bool ExportCommands::ExportNotation(const QString& chosen, const QString& filter) {
    std::optional<PictureFormat> format;
    for (const auto& entry : kPictureFilters) {
        if (filter == Tr(entry.filter)) {
            format = entry.format;
        }
    }
    const PictureTarget target = PictureTargetFor(chosen, format);
    const bool written = Write(
        target.path,
        [&target](const PieceCopy& piece, std::vector<std::uint8_t>& bytes, QString& error) {
            const QByteArray picture =
                NotationPicture(piece.song, piece.poem, target.format, error);
            Assign(bytes, {picture.constData(), static_cast<std::size_t>(picture.size())});
            return !picture.isEmpty();
        },
        [](const QString& reason) { return Tr("Cannot export the picture.\n{}", reason); });
    if (written) {
        QMessageBox::information(&window_, Caption(), Tr("The picture has been exported."));
    }
    return written;
}

}  // namespace sonvale
