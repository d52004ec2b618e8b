#pragma once

#include <QFrame>

class QLabel;

namespace sonvale {

// A bar over the notation that tells of a state worth knowing (no sound, a
// history that could not be read) until it is closed. Hidden while it has
// nothing to say.
class NoticeBar final : public QFrame {
    Q_OBJECT

  public:
    explicit NoticeBar(QWidget* parent = nullptr);

    // Adds `text` as a line of its own and shows the bar.
    void Show(const QString& text);
    QString text() const;

  private:
    QLabel* label_ = nullptr;
};

}  // namespace sonvale
