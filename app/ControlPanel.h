#pragma once

#include <QString>
#include <QWidget>
#include <array>
#include <string_view>

#include "document/PanelItems.h"
#include "engine/Song.h"

class QCheckBox;
class QCompleter;
class QComboBox;

namespace sonvale {

// The control panel across the top of the main window: seven editable combos
// (mode, key, rhythm, tempo, verse form, style, instrument; the mode combo
// always disabled), each with a short label, 单曲循环, 作曲/继续, 暂停, 保存简谱
// and 在线帮助. Its controls wrap to further rows where the window is narrow,
// so none is ever out of reach. It reads what the user picked or typed and
// says so in typed signals; it changes nothing itself.
class ControlPanel final : public QWidget {
    Q_OBJECT

  public:
    explicit ControlPanel(QWidget* parent = nullptr);

    // Makes the seven combos editable, fills them with their items and
    // selects the start-up ones. The panel's first text to be laid out is
    // here: until then it needs no font, which another thread may still be
    // matching while the rest of the window is built.
    void FillControlPanel();

    // What the seven combos' texts mean now.
    PanelChoices Choices() const;

    // While a poem is set, the form and style boxes show the poem's form
    // (1..7) and style, chosen in 谱诗, and are disabled; form 0 gives them
    // back with the texts they had before. The style box's text from before
    // is what Choices() reads meanwhile: it is for pieces composed from patterns.
    void ShowPoem(int form, SongStyle style);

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
    // Adds `widget` at the end of the panel's rows.
    void addWidget(QWidget* widget);

    enum Combo { kMode, kKey, kRhythm, kTempo, kForm, kStyle, kInstrument, kComboCount };
    // The combo with its label before it, kept together on a row; `tip`
    // says what it chooses, for tool tips and screen readers.
    QComboBox* AddCombo(Combo combo, const char* objectName, std::string_view label,
                        std::string_view tip);
    QString Text(Combo combo) const;
    void MakeEditable(QComboBox& box) const;

    // Shows `text` in a disabled box, keeping what it showed before; a null
    // text gives that back.
    void ShowFixed(Combo combo, const QString& text);

    // Stands in for the completer each editable box would otherwise be given.
    QCompleter* noCompletion_;
    std::array<QComboBox*, kComboCount> combos_{};
    QCheckBox* loopCheck_ = nullptr;
    // The texts the form and style boxes had before a poem fixed them.
    std::array<QString, kComboCount> beforePoem_{};
    bool showingPoem_ = false;
};

}  // namespace sonvale
