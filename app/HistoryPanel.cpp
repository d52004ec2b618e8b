/*
 * Shows the pieces of the document's history in a dock's list, newest first, with buttons that
 * play, save or export the selected one. The document's historyChanged rebuilds the whole list,
 * and a button turns the selected row into a history index at the moment it is pressed. Two things
 * carry the selection across a rebuild: the song files of the rows last shown, and a flag that
 * says whether to follow the piece that plays.
 */
#include "app/HistoryPanel.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/Document.h"
#include "app/ExportCommands.h"
#include "app/FileCommands.h"
#include "app/PrintCommands.h"
#include "app/Tr.h"
#include "score/Names.h"

namespace sonvale {
namespace {

QString Utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// "▶ ★ 第12首 七言绝句 1=D 短节奏 80拍/分钟 《登高》".
QString RowText(const PieceCopy& piece, bool current, bool liked) {
    QStringList parts;
    if (current) {
        parts << QStringLiteral("▶");
    }
    if (liked) {
        parts << QStringLiteral("★");
    }
    const Song& song = piece.song;
    // Pieces read back from an earlier run have no number.
    if (song.pieceNumber > 0) {
        parts << Tr("No. {}", song.pieceNumber);
    }
    // As the score's header names them: a singing piece has no rhythm of the panel's.
    const bool singing = song.style == SongStyle::kSinging;
    parts << Utf8(FormName(song.form, piece.poem.ancient)) << Utf8(KeyName(song.keyOffset))
          << Utf8(singing ? kSingingName : RhythmName(song.noteUnit))
          << Utf8(TempoText(song.tempo));
    if (!piece.poem.title.empty()) {
        parts << QStringLiteral("《%1》").arg(QString::fromStdString(piece.poem.title));
    }
    // An empty name would leave two spaces in a row in the joined text.
    parts.removeAll(QString());
    return parts.join(QLatin1Char(' '));
}

}  // namespace

HistoryPanel::HistoryPanel(Document& document, FileCommands& files, ExportCommands& exports,
                           PrintCommands& print, QWidget* parent)
    : QDockWidget(Tr("History"), parent), document_(document) {
    setObjectName(QStringLiteral("historyDock"));
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    list_ = new QListWidget(body);
    list_->setObjectName(QStringLiteral("historyList"));
    list_->setAccessibleName(Tr("History"));
    layout->addWidget(list_);

    auto* buttons = new QHBoxLayout;
    play_ = new QPushButton(Tr("Play"), body);
    play_->setObjectName(QStringLiteral("historyPlay"));
    save_ = new QPushButton(Tr("Save..."), body);
    save_->setObjectName(QStringLiteral("historySave"));
    export_ = new QPushButton(Tr("Export"), body);
    export_->setObjectName(QStringLiteral("historyExport"));
    for (QPushButton* button : {play_, save_, export_}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    setWidget(body);

    auto* exportMenu = new QMenu(export_);
    exportMenu->setObjectName(QStringLiteral("historyExportMenu"));
    // The outer lambda runs during construction alone and may capture by reference; the inner one
    // lives on in the connection, so it copies `run`. It asks for the selection when triggered,
    // not when the menu is built.
    const auto addExport = [&](std::string_view text, auto run) {
        connect(exportMenu->addAction(Tr(text)), &QAction::triggered, this, [this, run] {
            if (const std::optional<std::size_t> index = selected()) {
                run(document_.HistoryPiece(*index));
            }
        });
    };
    // These lambdas refer to the command objects themselves, which must therefore outlive the
    // dock's menu.
    addExport(i18n::Noop("Export &MIDI..."),
              [&exports](const PieceCopy& p) { exports.Export(ExportCommands::Kind::kMidi, p); });
    addExport(i18n::Noop("Export &WAV Audio..."),
              [&exports](const PieceCopy& p) { exports.Export(ExportCommands::Kind::kAudio, p); });
    addExport(i18n::Noop("Export P&DF..."),
              [&exports](const PieceCopy& p) { exports.Export(ExportCommands::Kind::kPdf, p); });
    addExport(i18n::Noop("Export Music&XML..."), [&exports](const PieceCopy& p) {
        exports.Export(ExportCommands::Kind::kMusicXml, p);
    });
    addExport(i18n::Noop("Save Notation"),
              [&exports](const PieceCopy& p) { exports.SaveNotation(p); });
    addExport(i18n::Noop("&Print..."), [&print](const PieceCopy& p) { print.PrintPiece(p); });
    // setMenu takes no ownership: the menu goes with the button because the button is its parent.
    export_->setMenu(exportMenu);

    connect(play_, &QPushButton::clicked, this, &HistoryPanel::OnPlay);
    connect(list_, &QListWidget::itemActivated, this, &HistoryPanel::OnPlay);
    connect(save_, &QPushButton::clicked, this, [this, &files] {
        if (const std::optional<std::size_t> index = selected()) {
            files.SavePieceAs(document_.HistoryPiece(*index));
        }
    });
    const auto enable = [this] {
        const bool any = selected().has_value();
        play_->setEnabled(any);
        save_->setEnabled(any);
        export_->setEnabled(any);
    };
    // Refresh blocks this signal, so a change that arrives here came from outside it, such as a
    // click: from then on the selection stays with that piece.
    connect(list_, &QListWidget::currentRowChanged, this, [this, enable] {
        followCurrent_ = false;
        enable();
    });
    // Refresh keeps the list quiet, so the buttons have to be updated by hand after it.
    connect(&document_, &Document::historyChanged, this, [this, enable] {
        Refresh();
        enable();
    });
    Refresh();
    enable();
}

// Rows run against the history's order: with 5 pieces, row 0 is index 4 and row 4 is index 0. The
// row is checked against the history's present size, and no row (-1) gives nothing.
std::optional<std::size_t> HistoryPanel::selected() const {
    const int row = list_->currentRow();
    const std::size_t size = document_.history().size();
    if (row < 0 || static_cast<std::size_t>(row) >= size) {
        return std::nullopt;
    }
    return size - 1 - static_cast<std::size_t>(row);
}

void HistoryPanel::OnPlay() {
    if (const std::optional<std::size_t> index = selected()) {
        // Set before playing, so that a refresh set off by the call already moves the selection to
        // the piece that plays.
        followCurrent_ = true;
        document_.PlayFromHistory(*index);
    }
}

void HistoryPanel::Refresh() {
    const PieceHistory& history = document_.history();
    // A piece the user selected stays selected wherever the oldest's going
    // moved it; else the selection follows the piece that plays.
    std::optional<std::size_t> select = history.current();
    if (const int row = list_->currentRow(); !followCurrent_ && row >= 0 && row < shown_.size()) {
        // A copy, since shown_ is cleared below. The bytes identify the piece because its index
        // may have shifted since the rows were made.
        const QByteArray kept = shown_[row];
        // If the piece is gone, nothing is selected; the next Refresh then finds row -1 and
        // follows the playing piece again.
        select.reset();
        for (std::size_t i = 0; i < history.size(); ++i) {
            const std::vector<std::uint8_t>& file = history.at(i).file;
            if (kept == QByteArray(reinterpret_cast<const char*>(file.data()),
                                   static_cast<qsizetype>(file.size()))) {
                // No break: of several equal files the newest wins.
                select = i;
            }
        }
    }
    // Without this, clear() and setCurrentRow() would report row changes, and followCurrent_ would
    // be lost at each refresh.
    const QSignalBlocker quiet(list_);
    list_->clear();
    shown_.clear();
    // The test comes before the decrement, so the unsigned index runs from size - 1 down to 0 and
    // an empty history adds no row.
    for (std::size_t i = history.size(); i-- > 0;) {
        list_->addItem(
            RowText(document_.HistoryPiece(i), history.current() == i, history.at(i).liked));
        const std::vector<std::uint8_t>& file = history.at(i).file;
        shown_ << QByteArray(reinterpret_cast<const char*>(file.data()),
                             static_cast<qsizetype>(file.size()));
    }
    if (select) {
        // The reverse of selected(): of 5 pieces, index 3 is row 1.
        list_->setCurrentRow(static_cast<int>(history.size() - 1 - *select));
    }
}

}  // namespace sonvale
