#pragma once

#include <QByteArray>
#include <QString>

#include "notation/ScoreLayout.h"

class QPageLayout;
class QPagedPaintDevice;
class QPainter;

namespace sonvale {

struct Song;
struct SongPoem;

// Paints pages [first, last] of the layout of `score` on a paged device that
// the painter is already active on, starting a new device page before each
// page but the first. The one paint routine behind PDF, printing and print
// preview: the device must print full-page (its origin at the paper's
// corner), and the layout's dots are scaled to the device's resolution.
// last < 0 means the last page.
void PaintScorePages(QPainter& painter, QPagedPaintDevice& device, const Score& score,
                     const ScoreLayout& layout, int first = 0, int last = -1);

// The page set-up of a printer's or writer's page layout (size and margins).
PageSetup PageSetupFromLayout(const QPageLayout& pageLayout);

// The PDF export: the score as PDF bytes, with the poem's characters under
// the notes when it fits. Empty, with `error` saying why, when it cannot be
// drawn. Needs a QGuiApplication.
QByteArray ScorePdf(const Song& song, const PageSetup& page, const SongPoem* poem, QString& error,
                    const EngraveOptions& options = {});

}  // namespace sonvale
