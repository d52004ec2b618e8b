#pragma once

#include <QDialog>
#include <QString>

namespace sonvale {

// The about box: icon, name and version, notice, the versions of Qt and
// FluidSynth, the soundfont, and the licences of the data we ship; 确定.
class AboutDialog final : public QDialog {
    Q_OBJECT

  public:
    // `soundfont` is the one playback loads; empty: the default one found.
    explicit AboutDialog(const QString& soundfont, QWidget* parent = nullptr);
};

// The notices of the data compiled into the program, as plain text.
QString ShippedLicences();

}  // namespace sonvale
