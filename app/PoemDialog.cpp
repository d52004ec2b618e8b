/*
 * Turns typed text into a poem the engine can set, with Reread as the hub. Edits restart a timer,
 * and when it fires Reread passes the text and the user's tone overrides to ReadPoem, fills the
 * view, labels and name fields, and decides whether composing is allowed. Flip changes the
 * overrides and re-reads; Compose converts the last reading and accepts the dialog. overrides_ and
 * flippedChars_ run in parallel, so whatever changes one must change the other. Only a reading
 * that succeeds and fits a piece sets readable_, which Flip, NamesEdited and Compose check first.
 */
#include "app/PoemDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "app/PoemReadingView.h"
#include "app/Tr.h"
#include "document/PanelItems.h"
#include "engine/SongPoem.h"
#include "poetry/Explain.h"
#include "poetry/SetPoem.h"
#include "score/Names.h"
#include "score/Text.h"

namespace sonvale {
namespace {

// Long enough to read only when typing pauses, short enough to feel live.
constexpr int kPauseMs = 150;

// The character at a Han-character index; null beyond the last.
const poetry::PoemChar* CharAt(const poetry::Poem& poem, std::size_t index) {
    // Lines are taken as one run of characters: with two lines of five, index 7 passes the first,
    // leaving 2, and gives the third character of the second line. The pointer goes into `poem`
    // and dies when that is replaced.
    for (const poetry::PoemLine& line : poem.lines) {
        if (index < line.chars.size()) {
            return &line.chars[index];
        }
        index -= line.chars.size();
    }
    return nullptr;
}

// Counts by parsing alone, with no overrides involved, so it works when ReadPoem has refused one.
// Text that does not parse counts 0.
std::size_t HanCount(const std::string& text) {
    poetry::PoemText parsed;
    poetry::TextProblem problem;
    std::size_t count = 0;
    if (poetry::ParsePoemText(text, parsed, problem)) {
        for (const poetry::TextLine& line : parsed.lines) {
            count += line.chars.size();
        }
    }
    return count;
}

// Drops the overrides `drop` picks, with the characters they were made for.
template <class Drop>
bool DropOverrides(std::vector<poetry::ToneOverride>& overrides, std::vector<char32_t>& chars,
                   Drop drop) {
    // Packs the kept pairs to the front in their order, then cuts both vectors: dropping the
    // second of three leaves kept at 2 and returns true. Both must be equally long on entry.
    // `drop` gets the character by reference and runs before the copy, so a value it writes there
    // is kept.
    std::size_t kept = 0;
    for (std::size_t k = 0; k < overrides.size(); ++k) {
        if (!drop(overrides[k], chars[k])) {
            overrides[kept] = overrides[k];
            chars[kept] = chars[k];
            ++kept;
        }
    }
    const bool dropped = kept < overrides.size();
    overrides.resize(kept);
    chars.resize(kept);
    return dropped;
}

}  // namespace

PoemDialog::PoemDialog(bool poemSet, QWidget* parent) : QDialog(parent) {
    setWindowTitle(Tr("Set a poem to music"));
    setModal(true);

    text_ = new QPlainTextEdit(this);
    text_->setObjectName(QStringLiteral("poemText"));
    text_->setPlaceholderText(
        Tr("Type or paste a poem here, with its title and poet if you like."));
    text_->setTabChangesFocus(true);
    auto* textLabel = new QLabel(Tr("Poem:"), this);
    textLabel->setBuddy(text_);

    auto* headerRow = new QHBoxLayout;
    // textEdited comes from the user's typing alone, so setText in FollowHeader or SetPoem does
    // not run NamesEdited.
    const auto addField = [&](const char* name, const QString& label) {
        auto* field = new QLineEdit(this);
        field->setObjectName(QString::fromLatin1(name));
        // No length cut here: a long name is said by NamesFit, whole.
        connect(field, &QLineEdit::textEdited, this, &PoemDialog::NamesEdited);
        field->setPlaceholderText(Tr("optional"));
        auto* fieldLabel = new QLabel(label, this);
        fieldLabel->setBuddy(field);
        headerRow->addWidget(fieldLabel);
        headerRow->addWidget(field, 1);
        return field;
    };
    title_ = addField("poemTitle", Tr("Title:"));
    author_ = addField("poemAuthor", Tr("Author:"));
    dropped_ = new QLabel(this);
    dropped_->setObjectName(QStringLiteral("poemDropped"));
    dropped_->setWordWrap(true);
    // The rows shown come from the user's text, so markup in them must appear as typed.
    dropped_->setTextFormat(Qt::PlainText);
    dropped_->setVisible(false);

    auto* left = new QVBoxLayout;
    left->addWidget(textLabel);
    left->addWidget(text_, 1);
    left->addLayout(headerRow);
    left->addWidget(dropped_);

    form_ = new QLabel(this);
    form_->setObjectName(QStringLiteral("poemForm"));
    rhyme_ = new QLabel(this);
    rhyme_->setObjectName(QStringLiteral("poemRhyme"));
    reading_ = new PoemReadingView(this);
    reading_->setObjectName(QStringLiteral("poemReading"));
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(reading_);
    // The view grows with the area, while the minimum size it sets in Show brings up scroll bars
    // when the poem is larger.
    scroll->setWidgetResizable(true);
    scroll->setBackgroundRole(QPalette::Base);
    auto* legend =
        new QLabel(Tr("○ level  ● oblique  ◐ two classes, settled by the form or by "
                      "usage  red: breaks a rule  click a character, or press Space on it, to "
                      "flip its class"),
                   this);
    legend->setWordWrap(true);

    auto* right = new QVBoxLayout;
    right->addWidget(form_);
    right->addWidget(rhyme_);
    right->addWidget(scroll, 1);
    right->addWidget(legend);

    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);

    problem_ = new QLabel(this);
    problem_->setObjectName(QStringLiteral("poemProblem"));
    problem_->setWordWrap(true);
    QPalette red = problem_->palette();
    red.setColor(QPalette::WindowText, QColor(0xD0, 0x00, 0x00));
    problem_->setPalette(red);

    auto* buttons = new QDialogButtonBox(this);
    compose_ = buttons->addButton(Tr("Set to music"), QDialogButtonBox::AcceptRole);
    compose_->setObjectName(QStringLiteral("composePoem"));
    compose_->setDefault(true);
    compose_->setEnabled(false);
    QPushButton* cancel = buttons->addButton(Tr("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelPoem"));
    if (poemSet) {
        QPushButton* clear = buttons->addButton(Tr("Clear poem"), QDialogButtonBox::ResetRole);
        clear->setObjectName(QStringLiteral("clearPoem"));
        // Closes with 2, which callers can tell from Rejected (0) and Accepted (1).
        connect(clear, &QPushButton::clicked, this, [this] { done(kClearPoem); });
    }
    // Connected to the button rather than to accepted(), so that the dialog closes only if Compose
    // finds the poem and names fit.
    connect(compose_, &QPushButton::clicked, this, &PoemDialog::Compose);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    style_ = new QComboBox(this);
    style_->setObjectName(QStringLiteral("poemStyle"));
    for (const ComboItem& item : kStyleItems) {
        style_->addItem(
            QString::fromUtf8(item.text.data(), static_cast<qsizetype>(item.text.size())),
            item.value);
    }
    auto* styleLabel = new QLabel(Tr("Style:"), this);
    styleLabel->setBuddy(style_);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(styleLabel);
    bottom->addWidget(style_);
    bottom->addWidget(buttons, 1);
    // Needs the items added above, since SetStyle looks the style up among them.
    SetStyle(SongStyle::kSinging);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addWidget(problem_);
    layout->addLayout(bottom);

    pause_ = new QTimer(this);
    pause_->setSingleShot(true);
    pause_->setInterval(kPauseMs);
    connect(pause_, &QTimer::timeout, this, &PoemDialog::Reread);
    // Each change starts the single-shot timer afresh, so the reading comes 150 ms after the last
    // one, not after the first.
    connect(text_, &QPlainTextEdit::textChanged, pause_, qOverload<>(&QTimer::start));
    // contentsChange says where and how much was replaced, which textChanged does not; TextChanged
    // needs that to recognise a new poem.
    connect(text_->document(), &QTextDocument::contentsChange, this, &PoemDialog::TextChanged);
    connect(reading_, &PoemReadingView::CharacterClicked, this, &PoemDialog::Flip);

    resize(820, 520);
    // Comes last because it touches nearly every widget made above; with no text yet it shows the
    // prompt and leaves the button disabled.
    Reread();
}

void PoemDialog::SetText(const QString& text) {
    text_->setPlainText(text);
    // Set whatever TextChanged made of the edit, as a text of one character would not pass its
    // test. It must precede Reread, where FollowHeader uses it up.
    newPoem_ = true;
    Reread();
}

void PoemDialog::TextChanged(int position, int removed, int added) {
    // A paste over the whole text, or into an empty one, is a new poem.
    const int before = length_;
    // characterCount includes the closing paragraph separator, so an empty document counts 1 and
    // gives length 0.
    length_ = text_->document()->characterCount() - 1;
    // With 24 characters before, a paste at 0 that removes 24 and adds 30 is a new poem. Typing
    // the first letter into an empty text adds 1 and is not.
    if (position == 0 && removed >= before && added > 1) {
        newPoem_ = true;
    }
}

// A field that still equals what the text last named is taken as untouched. If the text named A,
// the user typed B and the text now names C, B stays, unless newPoem_ is set. Reread calls this
// only after a successful reading, so newPoem_ outlasts failed ones.
void PoemDialog::FollowHeader() {
    const QString title = QString::fromStdString(read_.title);
    const QString author = QString::fromStdString(read_.author);
    if (newPoem_ || title_->text() == namedTitle_) {
        title_->setText(title);
    }
    if (newPoem_ || author_->text() == namedAuthor_) {
        author_->setText(author);
    }
    // Recorded even where the field kept the user's words, so a field edited back to this name
    // follows the text again.
    namedTitle_ = title;
    namedAuthor_ = author;
    newPoem_ = false;
}

void PoemDialog::SetAuthor(const QString& author) {
    author_->setText(author);
}

void PoemDialog::SetOverrides(std::vector<poetry::ToneOverride> overrides) {
    // One class per character: the last one given holds.
    overrides_.clear();
    for (const poetry::ToneOverride& o : overrides) {
        // An earlier override of the same index is removed before the new one is appended: indices
        // 3, 5, 3 leave 5 and then the second 3.
        std::erase_if(overrides_, [&](const auto& kept) { return kept.index == o.index; });
        overrides_.push_back(o);
    }
    // 0 marks the character as unknown; the next successful reading fills it in.
    flippedChars_.assign(overrides_.size(), 0);
    Reread();
}

void PoemDialog::SetPoem(const SongPoem& poem) {
    // The title goes to its field alone: in the text, one with punctuation
    // would be read as verse.
    SongPoem verse = poem;
    verse.title.clear();
    std::vector<poetry::ToneOverride> overrides;
    const std::string text = poetry::PoemTextOf(verse, overrides);
    // The overrides go in before SetText, whose reading applies them, so the poem is read once
    // with the user's classes in place.
    overrides_ = std::move(overrides);
    flippedChars_.assign(overrides_.size(), 0);
    SetText(QString::fromStdString(text));
    // After SetText, since its reading counts as a new poem and overwrites both fields with what
    // the text names.
    title_->setText(QString::fromStdString(poem.title));
    author_->setText(QString::fromStdString(poem.author));
}

QString PoemDialog::text() const {
    return text_->toPlainText();
}

QString PoemDialog::title() const {
    return title_->text().trimmed();
}

QString PoemDialog::author() const {
    return author_->text().trimmed();
}

void PoemDialog::SetStyle(SongStyle style) {
    style_->setCurrentIndex(style_->findData(static_cast<int>(style)));
}

SongStyle PoemDialog::style() const {
    return static_cast<SongStyle>(style_->currentData().toInt());
}

void PoemDialog::ShowProblem(const QString& reason) {
    problem_->setText(reason);
    problem_->setVisible(!reason.isEmpty());
}

void PoemDialog::Reread() {
    // Any waiting reading is covered by this one, and Flip and Compose take a running timer to
    // mean that read_ is out of date.
    pause_->stop();
    // Reset before anything can fail, so each early return below leaves a dialog that cannot
    // compose.
    readable_ = false;
    read_ = poetry::Poem{};
    compose_->setEnabled(false);
    const QString plain = text_->toPlainText();
    if (plain.trimmed().isEmpty()) {
        reading_->Clear();
        form_->clear();
        rhyme_->clear();
        ShowProblem(Tr("Type or paste a poem."));
        return;
    }
    // ReadPoem stops at its limits, so even a pasted book is read quickly.
    const std::string utf8 = plain.toStdString();
    poetry::ReadProblem problem;
    bool read = poetry::ReadPoem(utf8, overrides_, read_, problem);
    if (!read && problem.badIndex) {
        // The text got shorter: flips past its end mean nothing now.
        const std::size_t count = HanCount(utf8);
        // If 20 characters were cut to 15, a flip at 17 goes and one at 3 stays. When HanCount
        // gives 0, all of them go.
        DropOverrides(overrides_, flippedChars_,
                      [&](const auto& o, char32_t) { return o.index >= count; });
        read = poetry::ReadPoem(utf8, overrides_, read_, problem);
    }
    // Nor do flips of a character the editing replaced or moved.
    const auto moved = [&](const poetry::ToneOverride& o, char32_t& character) {
        const char32_t now = CharAt(read_, o.index)->codePoint;
        // An override that came without its character adopts the one now at its index; the write
        // goes through to flippedChars_. After that, inserting a character earlier in the poem
        // puts another one at the index and the override is dropped, unless the two are the same
        // character.
        if (character == 0) {
            character = now;
        }
        return character != now;
    };
    // The predicate looks into read_, so it may run only after a successful reading. That reading
    // still had the stale overrides applied, hence the second one.
    if (read && DropOverrides(overrides_, flippedChars_, moved)) {
        read = poetry::ReadPoem(utf8, overrides_, read_, problem);
    }
    if (!read) {
        reading_->Clear();
        form_->clear();
        rhyme_->clear();
        dropped_->setVisible(false);
        ShowProblem(QString::fromStdString(poetry::DescribeProblem(problem)));
        return;
    }

    reading_->Show(read_);
    // Before NamesFit below, which judges what the fields hold.
    FollowHeader();
    if (read_.dropped.empty()) {
        dropped_->clear();
    } else {
        QStringList rows;
        for (const std::string& row : read_.dropped) {
            rows << QString::fromStdString(row);
        }
        dropped_->setText(QString::fromStdString(poetry::DescribeDropped(read_)) +
                          QStringLiteral("\n") + rows.join(QStringLiteral(" / ")));
    }
    dropped_->setVisible(!read_.dropped.empty());
    const std::string formName(poetry::FormName(read_));
    form_->setText(read_.fitted ? Tr("Form: {} ({})", formName, poetry::TemplateName(*read_.fitted))
                                : Tr("Form: {}", formName));
    const std::string_view rhymeName = poetry::RhymeName(read_);
    rhyme_->setText(!rhymeName.empty() ? Tr("Rhyme group: {}", rhymeName)
                                       : Tr("Rhyme group: none"));
    // The reading stays on show, but readable_ remains false, so the button is disabled and clicks
    // flip nothing.
    if (!PoemFitsSong(poetry::ToSongPoem(read_))) {
        ShowProblem(Tr("the poem does not fit into a piece"));
        return;
    }
    // Cleared before NamesFit, which may put its own reason in the same label.
    ShowProblem({});
    readable_ = true;
    compose_->setEnabled(NamesFit());
}

// Stops at the first name that fails, the title before the author. Success leaves the problem
// label alone, so callers clear an old message themselves.
bool PoemDialog::NamesFit() {
    for (const auto& [text, field] :
         {std::pair(title(), NameField::Title), std::pair(author(), NameField::Author)}) {
        if (const std::string why = NameProblem(text.toStdString(), field); !why.empty()) {
            ShowProblem(QString::fromStdString(why));
            return false;
        }
    }
    return true;
}

void PoemDialog::NamesEdited() {
    // While the text itself is unreadable, the label explains that, and editing a name must not
    // wipe it.
    if (readable_) {
        ShowProblem({});
        compose_->setEnabled(NamesFit());
    }
}

void PoemDialog::Flip(int index) {
    // A click on a reading the typing has outdated could hit another character.
    if (!readable_ || index < 0 || pause_->isActive()) {
        return;
    }
    const auto at = static_cast<std::size_t>(index);
    const poetry::PoemChar* c = CharAt(read_, at);
    if (c == nullptr) {
        return;
    }
    // Flipping twice returns to the reading's own class: a character 7 read as level first gets
    // the override {7, Oblique}, and the second click removes it.
    const bool wasFlipped = DropOverrides(overrides_, flippedChars_,
                                          [&](const auto& o, char32_t) { return o.index == at; });
    if (!wasFlipped) {
        const bool level = c->tone == poetry::Tone::Level;
        overrides_.push_back({at, level ? poetry::Tone::Oblique : poetry::Tone::Level});
        // Stored with the override so that Reread can tell when another character has taken its
        // place. `c` points into read_, which Reread replaces, so it is used before that call.
        flippedChars_.push_back(c->codePoint);
    }
    Reread();
}

void PoemDialog::Compose() {
    // Typing within the last 150 ms is not in read_ yet; without this the poem before those
    // keystrokes would be composed.
    if (pause_->isActive()) {
        Reread();
    }
    if (!readable_ || !NamesFit()) {
        return;
    }
    poem_ = poetry::ToSongPoem(read_, author().toStdString());
    // The fields win over the title and author the text names. poem_ is complete before accept(),
    // after which callers fetch it.
    poem_.title = title().toStdString();
    accept();
}

}  // namespace sonvale
