#pragma once

#include <QFileDialog>
#include <QString>

#include "document/SharedSong.h"

class QWidget;

// The window's file dialogs: each starts in the folder last used, which the
// settings keep, with a name suggested for the piece.
namespace sonvale {

// The name suggested for `piece`: its poem's title, else 自动作曲第N首, with
// what a file name cannot hold (a slash, control characters) made "_".
QString SuggestedName(const PieceCopy& piece);

// Asks for a file to write. `suggested` is a name for the folder last used,
// or a whole path (the open document's), taken as it is.
QString AskSaveFileName(QWidget* parent, const QString& title, const QString& suggested,
                        const QString& filter, QString* selectedFilter = nullptr,
                        QFileDialog::Options options = {});
QString AskOpenFileName(QWidget* parent, const QString& title, const QString& filter);

// The folder the next dialog starts in: the last one chosen, else the
// working folder.
QString LastFolder();

}  // namespace sonvale
