#include "notation/NotationText.h"

#include "score/Score.h"

namespace sonvale {

std::string ScreenHeader(const ScoreHeader& header) {
    std::string text;
    // The bracket opens only with a key, as it always has.
    if (!header.keyName.empty()) {
        text +=
            "【" + header.keyName + (header.modeName.empty() ? "" : " " + header.modeName) + "  ";
    }
    if (!header.formName.empty()) {
        text += header.formName + "  ";
    }
    if (!header.rhythmName.empty()) {
        // A rhythm left to chance is followed by one space only.
        text += header.rhythmName + (header.noteUnit == 0 ? " " : "  ");
    }
    return text + header.tempoText + "】";
}

std::string ImageHeader(const ScoreHeader& header) {
    return header.keyName.empty() ? std::string() : header.keyName + "  ";
}

std::string ImageTitle(std::int32_t pieceNumber) {
    return "【吟律坊】" + PieceTitle(pieceNumber);
}

}  // namespace sonvale
