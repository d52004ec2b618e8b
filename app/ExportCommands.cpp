// The main window's export commands: the piece as a MIDI file or a WAV recording.
#include <QFileDialog>
#include <QMessageBox>
#include <QProgressDialog>

#include "app/MainWindow.h"
#include "app/Tr.h"

namespace sonvale {
namespace {

constexpr int kProgressSteps = 1000;
constexpr int kProgressDelayMs = 500;

}  // namespace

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
    QString error;
    if (!document_.ExportMidi(path, error)) {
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
    QString error;
    const bool done = document_.ExportAudio(
        path,
        [&progress](double fraction) {
            progress.setValue(static_cast<int>(fraction * kProgressSteps));
            return !progress.wasCanceled();
        },
        error);
    progress.reset();
    if (!done && !progress.wasCanceled()) {
        QMessageBox::warning(this, QStringLiteral("Sonvale"),
                             Tr("Cannot export the audio file '{}'.\n{}", path, error));
    }
    return done;
}

}  // namespace sonvale
