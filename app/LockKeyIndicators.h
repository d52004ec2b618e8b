#pragma once

#include <QObject>
#include <array>
#include <optional>

class QLabel;
class QStatusBar;

namespace sonvale {

struct KeyLocks {
    bool caps = false;
    bool num = false;
    bool scroll = false;
};

// The keyboard's lock states; nothing where the platform does not tell them
// (only the X11 platform does).
std::optional<KeyLocks> QueryKeyLocks();

// The status bar's CAP, NUM and SCRL panes, kept up to date by polling: an
// indicator that is off shows an empty pane.
class LockKeyIndicators final : public QObject {
    Q_OBJECT

  public:
    explicit LockKeyIndicators(QStatusBar& statusBar);

  private:
    void Update();

    std::array<QLabel*, 3> labels_{};
};

}  // namespace sonvale
