#include "app/ControlPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <span>
#include <string>

#include "app/Tr.h"

namespace sonvale {
namespace {

constexpr int kComboWidth = 96;

std::string Utf8(const QString& text) {
    return text.toStdString();
}

// A combo's items and the one selected at start.
struct ComboContents {
    std::span<const ComboItem> items;
    int initialSelection;
};

}  // namespace

ControlPanel::ControlPanel(QWidget* parent) : QToolBar(Tr("Control Panel"), parent) {
    setObjectName(QStringLiteral("controlPanel"));
    // Only the toolbar has a View toggle; the panel is always there.
    toggleViewAction()->setVisible(false);
    setContextMenuPolicy(Qt::PreventContextMenu);

    auto* caption = new QLabel(Tr("Control Panel"), this);
    caption->setContentsMargins(4, 0, 12, 0);
    addWidget(caption);

    // Left to right on the panel.
    AddCombo(kMode, "modeCombo")->setEnabled(false);
    AddCombo(kKey, "keyCombo");
    QComboBox* rhythm = AddCombo(kRhythm, "rhythmCombo");
    QComboBox* tempo = AddCombo(kTempo, "tempoCombo");
    AddCombo(kForm, "formCombo");
    AddCombo(kStyle, "styleCombo")->setToolTip(Tr("Style"));
    AddCombo(kInstrument, "instrumentCombo");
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

QComboBox* ControlPanel::AddCombo(Combo combo, const char* objectName) {
    auto* box = new QComboBox(this);
    box->setObjectName(QString::fromLatin1(objectName));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    // What the user types is the text, exactly: no completion, no case folding.
    box->setCompleter(nullptr);
    box->setMinimumWidth(kComboWidth);
    addWidget(box);
    combos_[combo] = box;
    return box;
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
        box->clear();
        for (const ComboItem& item : contents.items) {
            box->addItem(
                QString::fromUtf8(item.text.data(), static_cast<qsizetype>(item.text.size())));
        }
        box->setCurrentIndex(contents.initialSelection);
    }
}

void ControlPanel::ShowPoemForm(int form) {
    QComboBox* box = combos_[kForm];
    const QSignalBlocker quiet(box);
    const auto item = std::find_if(
        kFormItems.begin(), kFormItems.end(),
        [form](const ComboItem& i) { return i.text != kRandomText && i.value == form; });
    if (form != 0 && item != kFormItems.end()) {
        if (!showingPoemForm_) {
            formBeforePoem_ = box->currentText();
        }
        showingPoemForm_ = true;
        box->setCurrentIndex(static_cast<int>(item - kFormItems.begin()));
        box->setEnabled(false);
        return;
    }
    if (showingPoemForm_) {
        box->setCurrentText(formBeforePoem_);
    }
    showingPoemForm_ = false;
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
    texts.style = Utf8(Text(kStyle));
    return ReadPanelTexts(texts);
}

}  // namespace sonvale
