// The main window's export commands: the piece as a MIDI file or a WAV recording.
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QProgressDialog>

#include "app/MainWindow.h"
#include "app/Tr.h"
#include "document/AtomicFile.h"
#include "document/MidiLyrics.h"
#include "session/AudioExport.h"

namespace sonvale {
namespace {

constexpr int kProgressSteps = 1000;
constexpr int kProgressDelayMs = 500;

}  // namespace

bool WriteExport(const QString& path, std::span<const std::uint8_t> bytes, QString& error) {
    std::string why;
    if (!WriteFileAtomically(QFile::encodeName(path).toStdString(), bytes, why)) {
        error = QString::fromStdString(why);
        return false;
    }
    return true;
}

QString MainWindow::AskExportPath(const QString& title, const QString& filter,
                                  const QString& extension) {
    QString path = QFileDialog::getSaveFileName(this, title, QString(), filter);
    if (!path.isEmpty() && !path.endsWith(extension, Qt::CaseInsensitive)) {
        path += extension;
    }
    return path;
}

bool MainWindow::OnExportMidi() {
    const QString path =
        AskExportPath(Tr("Export MIDI"), Tr("MIDI files (*.mid)"), QStringLiteral(".mid"));
    if (path.isEmpty()) {
        return false;
    }
    const PieceCopy piece = document_.song().CopyPiece();
    QString error;
    if (!WriteExport(
            path,
            EncodeMidiFileWithLyrics(piece.song, piece.poem, document_.session().MelodyProgram()),
            error)) {
        QMessageBox::warning(this, QStringLiteral("Sonvale"),
                             Tr("Cannot export the MIDI file '{}'.\n{}", path, error));
        return false;
    }
    return true;
}

bool MainWindow::OnExportAudio() {
    const QString path =
        AskExportPath(Tr("Export Audio"), Tr("WAV audio (*.wav)"), QStringLiteral(".wav"));
    if (path.isEmpty()) {
        return false;
    }
    // Shown only when rendering takes more than a moment.
    QProgressDialog progress(Tr("Exporting audio..."), Tr("Cancel"), 0, kProgressSteps, this);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(kProgressDelayMs);
    const Song snapshot = document_.song().Copy();
    std::vector<std::uint8_t> wav;
    std::string why;
    QString error;
    const bool done = RenderWav(snapshot, document_.session().MelodyProgram(),
                                QFile::encodeName(document_.soundfont()).toStdString(), wav, why,
                                [&progress](double fraction) {
                                    progress.setValue(static_cast<int>(fraction * kProgressSteps));
                                    return !progress.wasCanceled();
                                }) &&
                      WriteExport(path, wav, error);
    if (error.isEmpty()) {
        error = QString::fromStdString(why);
    }
    progress.reset();
    if (!done && !progress.wasCanceled()) {
        QMessageBox::warning(this, QStringLiteral("Sonvale"),
                             Tr("Cannot export the audio file '{}'.\n{}", path, error));
    }
    return done;
}

}  // namespace sonvale
