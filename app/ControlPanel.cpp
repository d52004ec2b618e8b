#include "app/ControlPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QtMath>
#include <algorithm>
#include <span>
#include <string>

#include "app/FlowLayout.h"
#include "app/Tr.h"

namespace sonvale {
namespace {

constexpr int kComboWidth = 96;

std::string Utf8(const QString& text) {
    return text.toStdString();
}

// A panel box is as wide as the panel makes it, without measuring every
// item's text (each fits the minimum width), and as tall as its text: the
// size QComboBox gives a box that measures no item and shows no icon. Asked
// of QComboBox (its size policy, its icon size), the same would build each
// box's pop-up list at the window's start rather than at the first click.
class PanelBox final : public QComboBox {
  public:
    using QComboBox::QComboBox;

    QSize sizeHint() const override { return Measured(); }
    QSize minimumSizeHint() const override { return Measured(); }

  private:
    QSize Measured() const {
        QStyleOptionComboBox option;
        initStyleOption(&option);
        const QSize text(0, std::max(qCeil(QFontMetricsF(fontMetrics()).height()), 14) + 2);
        return style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, this);
    }
};

// A combo's items and the one selected at start.
struct ComboContents {
    std::span<const ComboItem> items;
    int initialSelection;
};

}  // namespace

ControlPanel::ControlPanel(QWidget* parent) : QWidget(parent), noCompletion_(new QCompleter(this)) {
    setObjectName(QStringLiteral("controlPanel"));
    setAccessibleName(Tr("Control Panel"));
    auto* flow = new FlowLayout(this);
    flow->setContentsMargins(4, 4, 4, 4);

    auto* caption = new QLabel(Tr("Control Panel"), this);
    caption->setContentsMargins(0, 0, 8, 0);
    addWidget(caption);

    // Left to right on the panel.
    AddCombo(kMode, "modeCombo", i18n::Noop("Mode"),
             i18n::Noop("Mode: not in use yet, always random"))
        ->setEnabled(false);
    AddCombo(kKey, "keyCombo", i18n::Noop("Key"),
             i18n::Noop("Key: the key of each piece, or random"));
    QComboBox* rhythm = AddCombo(kRhythm, "rhythmCombo", i18n::Noop("Rhythm"),
                                 i18n::Noop("Rhythm: how long the notes are, or random"));
    QComboBox* tempo = AddCombo(kTempo, "tempoCombo", i18n::Noop("Tempo"),
                                i18n::Noop("Tempo: beats per minute, or random"));
    AddCombo(kForm, "formCombo", i18n::Noop("Form"),
             i18n::Noop("Form: the verse form each piece follows, or random"));
    AddCombo(kStyle, "styleCombo", i18n::Noop("Style"),
             i18n::Noop("Style: 古法 by the verse patterns, or 歌唱 in bars, to be sung"));
    AddCombo(kInstrument, "instrumentCombo", i18n::Noop("Instrument"),
             i18n::Noop("Instrument: what plays the melody"));
    connect(tempo, &QComboBox::activated, this, [this, tempo](int index) {
        emit tempoPicked(ReadChoice(kTempoItems, Utf8(tempo->itemText(index))));
    });
    connect(rhythm, &QComboBox::activated, this, [this, rhythm](int index) {
        emit rhythmPicked(ReadChoice(kRhythmItems, Utf8(rhythm->itemText(index))));
    });

    loopCheck_ = new QCheckBox(Tr("Loop"), this);
    loopCheck_->setObjectName(QStringLiteral("loopCheck"));
    addWidget(loopCheck_);
    connect(loopCheck_, &QCheckBox::clicked, this, &ControlPanel::loopToggled);

    const auto addButton = [this](const char* name, const QString& text) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(QString::fromLatin1(name));
        button->setAutoDefault(false);
        addWidget(button);
        return button;
    };
    connect(addButton("composeButton", Tr("Compose/Continue")), &QPushButton::clicked, this,
            [this] { emit composeClicked(Choices()); });
    connect(addButton("pauseButton", Tr("Pause")), &QPushButton::clicked, this,
            &ControlPanel::pauseClicked);
    connect(addButton("saveNotationButton", Tr("Save Notation")), &QPushButton::clicked, this,
            &ControlPanel::saveNotationClicked);
    connect(addButton("onlineHelpButton", Tr("Online Help")), &QPushButton::clicked, this,
            &ControlPanel::onlineHelpClicked);
}

void ControlPanel::addWidget(QWidget* widget) {
    layout()->addWidget(widget);
}

QComboBox* ControlPanel::AddCombo(Combo combo, const char* objectName, std::string_view label,
                                  std::string_view tip) {
    auto* group = new QWidget(this);
    group->setObjectName(QString::fromLatin1(objectName) + QStringLiteral("Group"));
    auto* row = new QHBoxLayout(group);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto* name = new QLabel(Tr(label), group);
    auto* box = new PanelBox(group);
    box->setObjectName(QString::fromLatin1(objectName));
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumWidth(kComboWidth);
    box->setToolTip(Tr(tip));
    box->setAccessibleName(Tr(label));
    box->setAccessibleDescription(Tr(tip));
    name->setBuddy(box);
    name->setToolTip(Tr(tip));
    row->addWidget(name);
    row->addWidget(box);
    addWidget(group);
    combos_[combo] = box;
    return box;
}

void ControlPanel::MakeEditable(QComboBox& box) const {
    // Through a line edit of our own: setEditable would also build the pop-up
    // list's window now rather than at the first click. What the user types
    // is the text, exactly: no completion, no case folding. A line edit
    // without a completer would be given one on the items (costly, and taken
    // away at once); the placeholder spares that.
    auto* edit = new QLineEdit(&box);
    edit->setCompleter(noCompletion_);
    box.setLineEdit(edit);
    box.setCompleter(nullptr);
}

void ControlPanel::FillControlPanel() {
    // In this order; every combo starts at its first item (古法 for the
    // style) but the instrument (筝).
    const std::pair<Combo, ComboContents> fills[] = {
        {kTempo, {kTempoItems, 0}},           {kKey, {kKeyItems, 0}},
        {kInstrument, {kInstrumentItems, 2}}, {kForm, {kFormItems, 0}},
        {kRhythm, {kRhythmItems, 0}},         {kMode, {kModeItems, 0}},
        {kStyle, {kStyleItems, 0}},
    };
    for (const auto& [combo, contents] : fills) {
        QComboBox* box = combos_[combo];
        const QSignalBlocker quiet(box);
        if (box->lineEdit() == nullptr) {
            MakeEditable(*box);
        }
        box->clear();
        QStringList texts;
        for (const ComboItem& item : contents.items) {
            texts << QString::fromUtf8(item.text.data(), static_cast<qsizetype>(item.text.size()));
        }
        box->addItems(texts);  // at once: a row at a time costs the window's start
        box->setCurrentIndex(contents.initialSelection);
    }
}

void ControlPanel::ShowPoem(int form, SongStyle style) {
    const auto textOf = [](std::span<const ComboItem> items, int value) {
        const auto item = std::find_if(items.begin(), items.end(), [value](const ComboItem& i) {
            return i.text != kRandomText && i.value == value;
        });
        return item == items.end()
                   ? QString()
                   : QString::fromUtf8(item->text.data(), qsizetype(item->text.size()));
    };
    const QString formText = form != 0 ? textOf(kFormItems, form) : QString();
    const bool showing = !formText.isNull();
    if (showing && !showingPoem_) {
        beforePoem_[kForm] = Text(kForm);
        beforePoem_[kStyle] = Text(kStyle);
    }
    ShowFixed(kForm, formText);
    ShowFixed(kStyle, showing ? textOf(kStyleItems, static_cast<int>(style)) : QString());
    showingPoem_ = showing;
}

void ControlPanel::ShowFixed(Combo combo, const QString& text) {
    QComboBox* box = combos_[combo];
    const QSignalBlocker quiet(box);
    if (!text.isNull()) {
        box->setCurrentIndex(box->findText(text));
        box->setEnabled(false);
        return;
    }
    if (showingPoem_) {
        box->setCurrentText(beforePoem_[combo]);
    }
    box->setEnabled(true);
}

QString ControlPanel::Text(Combo combo) const {
    return combos_[combo]->currentText();
}

PanelChoices ControlPanel::Choices() const {
    PanelTexts texts;
    texts.tempo = Utf8(Text(kTempo));
    texts.rhythm = Utf8(Text(kRhythm));
    texts.instrument = Utf8(Text(kInstrument));
    texts.form = Utf8(Text(kForm));
    texts.key = Utf8(Text(kKey));
    texts.mode = Utf8(Text(kMode));
    texts.style = Utf8(showingPoem_ ? beforePoem_[kStyle] : Text(kStyle));
    return ReadPanelTexts(texts);
}

}  // namespace sonvale
