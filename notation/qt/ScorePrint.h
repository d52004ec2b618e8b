#pragma once

#include "notation/Engraving.h"

class QPrinter;
class QString;

namespace sonvale {

struct Song;
struct SongPoem;

// Prints the score on the printer: its paper and margins from the printer's
// page set-up (the default margins when it has none), full-page, and the
// printer's page range when one is chosen. Print, print preview (from its
// paintRequested signal) and printing from the command line all come here.
// False when the printer cannot be painted on.
// A poem that fits the piece is printed under its notes. Printed to a PDF
// file, the file is written as every export is (document/AtomicFile), and
// `error`, when given, says in the catalogue's words why it could not be.
bool PrintScore(QPrinter& printer, const Song& song, const SongPoem* poem = nullptr,
                const EngraveOptions& options = {}, QString* error = nullptr);

}  // namespace sonvale
