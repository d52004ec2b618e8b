#pragma once

#include <QString>
#include <QToolBar>
#include <array>

#include "document/PanelItems.h"

class QCheckBox;
class QComboBox;

namespace sonvale {

// The control panel across the top of the main window: seven editable combos
// (mode, key, rhythm, tempo, verse form, style, instrument; the mode combo
// always disabled), 单曲循环, 作曲/继续, 暂停, 保存简谱 and 在线帮助. It reads what the
// user picked or typed and says so in typed signals; it changes nothing itself.
class ControlPanel final : public QToolBar {
    Q_OBJECT

  public:
    explicit ControlPanel(QWidget* parent = nullptr);

    // Fills the seven combos with their items and selects the start-up ones.
    void FillControlPanel();

    // What the seven combos' texts mean now.
    PanelChoices Choices() const;

    // While a poem is set, the form box shows the poem's form (1..7) and is
    // disabled; 0 gives it back with the text it had before.
    void ShowPoemForm(int form);

  signals:
    void composeClicked(const sonvale::PanelChoices& choices);
    void pauseClicked();
    void loopToggled(bool checked);
    // An item picked from the list (typing does not count).
    void tempoPicked(const sonvale::Choice& choice);
    void rhythmPicked(const sonvale::Choice& choice);
    void saveNotationClicked();
    void onlineHelpClicked();

  private:
    enum Combo { kMode, kKey, kRhythm, kTempo, kForm, kStyle, kInstrument, kComboCount };
    QComboBox* AddCombo(Combo combo, const char* objectName);
    QString Text(Combo combo) const;

    std::array<QComboBox*, kComboCount> combos_{};
    QCheckBox* loopCheck_ = nullptr;
    QString formBeforePoem_;
    bool showingPoemForm_ = false;
};

}  // namespace sonvale
