#pragma once

#include <QtGlobal>

namespace sonvale {

// Keeps Qt's chatter off standard error: debug and info messages and known
// harmless warnings (such as a missing XDG_RUNTIME_DIR) are dropped, and any
// other warning becomes one line "PROGRAM: Qt: ..." of ours. `program` must
// outlive the run.
void RouteQtMessages(const char* program);

// Whether a message of this type and text is shown, and as which line (no newline).
bool QtMessageLine(QtMsgType type, const QString& message, const char* program, QString& line);

}  // namespace sonvale
