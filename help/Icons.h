#pragma once

#include <QIcon>
#include <QString>

namespace sonvale::help {

// The desktop theme's icon of that standard name (document-new, edit-copy,
// help-about ...), else our own drawing of it, which stays sharp at any scale;
// our own without a desktop theme (hicolor only).
QIcon ThemeIcon(const QString& name);

// Our own drawing alone, ":/icons/scalable/NAME.svg"; null for an unknown name.
QIcon OwnIcon(const QString& name);

// The program's icon, for the windows and the about box.
QIcon ApplicationIcon();

}  // namespace sonvale::help
