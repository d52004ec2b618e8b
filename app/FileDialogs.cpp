/*
 * Asks for paths and suggests names. Both dialogs go through the same cycle: start from the stored
 * folder or a given whole path, let the user choose, store the chosen file's folder for next time.
 * A cancelled dialog gives an empty path, which leaves the stored folder alone.
 */
#include "app/FileDialogs.h"

#include <QDir>

#include "app/ConfigFile.h"
#include "app/LocalPath.h"
#include "score/Names.h"

namespace sonvale {
namespace {

// Characters, so that a long title stays a name the system takes.
constexpr qsizetype kMaxSuggestedLength = 60;

void RememberFolder(const QString& chosen) {
    if (chosen.isEmpty()) {
        return;
    }
    if (const std::unique_ptr<QSettings> settings = config::Open()) {
        const qsizetype slash = chosen.lastIndexOf(QLatin1Char('/'));
        // For "/songs/a.mid" this keeps "/songs"; for "/a.mid" the slash is at 0 and the root
        // itself is kept.
        settings->setValue(QString::fromLatin1(config::kLastFolder),
                           PathSetting(slash > 0 ? chosen.left(slash) : QStringLiteral("/")));
    }
}

}  // namespace

QString SuggestedName(const PieceCopy& piece) {
    QString name = QString::fromStdString(piece.poem.title).trimmed();
    if (name.isEmpty()) {
        name = QString::fromStdString(PieceTitle(piece.song.pieceNumber));
    }
    for (QChar& c : name) {
        if (c == QLatin1Char('/') || c.category() == QChar::Other_Control) {
            c = QLatin1Char('_');
        }
    }
    if (name.size() > kMaxSuggestedLength) {
        // The length counts UTF-16 units. When unit 60 is the second half of a pair, the cut moves
        // to 59 so that no lone half is left.
        const bool splitsPair = name[kMaxSuggestedLength].isLowSurrogate();
        name.truncate(kMaxSuggestedLength - (splitsPair ? 1 : 0));
    }
    // A leading dot would hide the file on Unix-like systems.
    if (name.startsWith(QLatin1Char('.'))) {
        name.replace(0, 1, QLatin1Char('_'));
    }
    return name;
}

QString LastFolder() {
    const QString folder = PathFromSetting(config::Value(config::kLastFolder));
    // A stored folder that has been deleted since falls back too.
    return folder.isEmpty() || !PathExists(folder) ? QDir::currentPath() : folder;
}

QString AskSaveFileName(QWidget* parent, const QString& title, const QString& suggested,
                        const QString& filter, QString* selectedFilter,
                        QFileDialog::Options options) {
    const QString start =
        QDir::isAbsolutePath(suggested) ? suggested : LastFolder() + QLatin1Char('/') + suggested;
    const QString chosen =
        QFileDialog::getSaveFileName(parent, title, start, filter, selectedFilter, options);
    RememberFolder(chosen);
    return chosen;
}

QString AskOpenFileName(QWidget* parent, const QString& title, const QString& filter) {
    const QString chosen = QFileDialog::getOpenFileName(parent, title, LastFolder(), filter);
    RememberFolder(chosen);
    return chosen;
}

}  // namespace sonvale
