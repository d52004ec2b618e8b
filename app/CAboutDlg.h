#pragma once

#include <QDialog>

namespace sonvale {

// The about box: icon, name and version, notice, 确定.
class CAboutDlg final : public QDialog {
    Q_OBJECT

  public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};

}  // namespace sonvale
