#pragma once

#include <QDialog>
#include <QString>
#include <vector>

#include "engine/Song.h"
#include "engine/SongPoem.h"
#include "poetry/ReadPoem.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace sonvale {

class PoemReadingView;

// 谱诗: a poem's text and, live as it is typed, its reading: each character's
// class and flags, the form, the template and the rhyme group, the title and
// poet the text names (in two fields the user may correct) and the rows not
// read as verse. Clicking a character flips its class. 曲风 chooses how the
// poem is set (歌唱 unless told otherwise). 谱曲 accepts the poem; text the
// engine cannot set is refused with the reason.
class PoemDialog final : public QDialog {
    Q_OBJECT

  public:
    // 清除诗词 closes the dialog with this result.
    static constexpr int kClearPoem = 2;

    // `poemSet`: a poem is set now, so 清除诗词 is offered.
    explicit PoemDialog(bool poemSet, QWidget* parent = nullptr);

    // Each re-reads at once.
    void SetText(const QString& text);
    void SetOverrides(std::vector<poetry::ToneOverride> overrides);
    // A poem that is set: its text, author and the classes the user set.
    void SetPoem(const SongPoem& poem);
    void SetAuthor(const QString& author);
    // The 曲风 combo: 歌唱 at first.
    void SetStyle(SongStyle style);

    QString text() const;
    QString title() const;
    QString author() const;
    SongStyle style() const;
    const std::vector<poetry::ToneOverride>& overrides() const { return overrides_; }
    // After 谱曲 (result Accepted): the poem as the engine takes it.
    const SongPoem& poem() const { return poem_; }

    // Reads the text now rather than after the pause in typing.
    void Reread();
    // Flips character `index` (Han characters from 0, title excluded) from the
    // reading's class, or back to it when it was flipped.
    void Flip(int index);

  private:
    void Compose();
    void ShowProblem(const QString& reason);
    // Whether the title and author fields hold what a song file keeps
    // (NameProblem); if not, says why.
    bool NamesFit();
    // A field edited: the set-to-music button follows whether the names fit.
    void NamesEdited();
    void TextChanged(int position, int removed, int added);
    // The title and poet fields follow what the text names, unless the user
    // changed them; a new poem replaces them whatever they hold.
    void FollowHeader();

    QPlainTextEdit* text_ = nullptr;
    QLineEdit* title_ = nullptr;
    QLineEdit* author_ = nullptr;
    QComboBox* style_ = nullptr;
    QLabel* dropped_ = nullptr;
    QLabel* form_ = nullptr;
    QLabel* rhyme_ = nullptr;
    PoemReadingView* reading_ = nullptr;
    QLabel* problem_ = nullptr;
    QPushButton* compose_ = nullptr;
    QTimer* pause_ = nullptr;

    std::vector<poetry::ToneOverride> overrides_;
    // The character each override was made for; 0 until a reading shows it.
    std::vector<char32_t> flippedChars_;
    poetry::Poem read_;
    bool readable_ = false;
    SongPoem poem_;
    // What the text named when the fields last followed it.
    QString namedTitle_;
    QString namedAuthor_;
    bool newPoem_ = false;  // the text was replaced whole since the last reading
    int length_ = 0;        // of the text, in characters
};

}  // namespace sonvale
