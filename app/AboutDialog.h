#pragma once

#include <QDialog>

namespace sonvale {

// The about box: icon, name and version, notice, 确定.
class AboutDialog final : public QDialog {
    Q_OBJECT

  public:
    explicit AboutDialog(QWidget* parent = nullptr);
};

}  // namespace sonvale
