/*
 * Keeps a short list of file paths, latest first, and mirrors it into menu actions that are made
 * once and afterwards only retitled, shown or hidden. Add, Remove and Load change the list and end
 * in UpdateActions, which brings the menu into line with it. Choosing an entry emits openRequested
 * with the path then at that position. Save alone writes the list to the settings, so a change
 * made by Add or Remove lasts only until exit unless Save follows.
 */
#include "app/RecentFiles.h"

#include <QAction>
#include <QMenu>

#include "app/ConfigFile.h"
#include "app/LocalPath.h"
#include "app/Tr.h"

namespace sonvale {

RecentFiles::RecentFiles(QObject* parent) : QObject(parent) {
    placeholder_ = new QAction(Tr("Recent File"), this);
    placeholder_->setEnabled(false);
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        auto* recent = new QAction(this);
        recent->setStatusTip(Tr("Open this document"));
        recent->setVisible(false);
        // Captures the slot and not a path, since the path behind a slot moves with later changes.
        connect(recent, &QAction::triggered, this, [this, i] {
            if (static_cast<qsizetype>(i) < files_.size()) {
                emit openRequested(files_[static_cast<qsizetype>(i)]);
            }
        });
        actions_[i] = recent;
    }
}

void RecentFiles::AddTo(QMenu& menu) {
    menu.addAction(placeholder_);
    for (QAction* recent : actions_) {
        menu.addAction(recent);
    }
}

void RecentFiles::Add(const QString& path) {
    // Removing first moves a known path to the front without listing it twice: A, B, C with C
    // added becomes C, A, B.
    files_.removeAll(path);
    files_.prepend(path);
    while (files_.size() > kCount) {
        files_.removeLast();
    }
    UpdateActions();
}

void RecentFiles::Remove(const QString& path) {
    files_.removeAll(path);
    UpdateActions();
}

void RecentFiles::UpdateActions() {
    for (int i = 0; i < kCount; ++i) {
        QAction* recent = action(i);
        if (i < files_.size()) {
            QString shown = DisplayPath(files_[i]);
            // A single ampersand would mark a menu shortcut and not be shown.
            shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
            recent->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(shown));
            recent->setVisible(true);
        } else {
            recent->setVisible(false);
        }
    }
    placeholder_->setVisible(files_.isEmpty());
}

void RecentFiles::Load() {
    files_.clear();
    if (const std::unique_ptr<QSettings> settings = config::Open()) {
        settings->beginGroup(QString::fromLatin1(config::kRecentFileGroup));
        for (int i = 1; i <= kCount; ++i) {
            const QString path = PathFromSetting(
                settings->value(QString::fromLatin1(config::kRecentFileEntry).arg(i)));
            if (!path.isEmpty() && !files_.contains(path)) {
                files_.append(path);
            }
        }
    }
    UpdateActions();
}

void RecentFiles::Save() const {
    const std::unique_ptr<QSettings> settings = config::Open();
    if (!settings) {
        return;
    }
    settings->beginGroup(QString::fromLatin1(config::kRecentFileGroup));
    // Clears the group first, so a shorter list leaves no entries of a longer one behind.
    settings->remove(QString());
    for (int i = 0; i < files_.size(); ++i) {
        settings->setValue(QString::fromLatin1(config::kRecentFileEntry).arg(i + 1),
                           PathSetting(files_[i]));
    }
    settings->endGroup();
}

}  // namespace sonvale
