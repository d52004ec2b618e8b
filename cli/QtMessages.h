#pragma once

namespace sonvale::cli {

// Sends Qt's own warnings through our one-line form, "sonvale-cli COMMAND: ...",
// and drops the noise a user cannot act on ("QStandardPaths: XDG_RUNTIME_DIR
// not set" on every run without a session). `command` must outlive the run.
void FilterQtMessages(const char* command);

}  // namespace sonvale::cli
