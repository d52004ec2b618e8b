#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "notation/Engraving.h"

namespace sonvale::cli {

class Args;

// The engraved score's switches that pdf and image take: --no-tone-marks and
// --chords.
EngraveOptions EngravingSwitches(const Args& args);

// Runs `draw` within the application that drawing text needs, and gives its
// bytes, or false with its reason. Nothing is shown, so no display is needed
// (the offscreen platform unless QT_QPA_PLATFORM says otherwise); Qt's own
// messages go to stderr as `who` says them.
bool DrawWithQt(const char* who, const std::function<QByteArray(QString& error)>& draw,
                std::vector<std::uint8_t>& bytes, std::string& error);

}  // namespace sonvale::cli
