#include "notation/NotationText.h"

#include <cstddef>

#include "engine/Song.h"
#include "engine/SongPoem.h"

namespace sonvale {

namespace {

// Indexed by keyOffset: semitones above C.
constexpr const char* kKeyNames[] = {"1=C",  "1=#C", "1=D",  "1=#D", "1=E",  "1=F",
                                     "1=#F", "1=G",  "1=#G", "1=A",  "1=#A", "1=B"};

// Indexed by form; 0 is the "random" choice of the control panel.
constexpr const char* kFormNames[] = {"随机",     "五言绝句", "七言绝句", "五言律诗",
                                      "七言律诗", "五言古体", "七言古体", "长短句"};

template <std::size_t N>
const char* Lookup(const char* const (&table)[N], std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= N) {
        return nullptr;
    }
    return table[static_cast<std::size_t>(index)];
}

std::string KeyPiece(std::int32_t keyOffset) {
    const char* name = Lookup(kKeyNames, keyOffset);
    return name ? std::string(name) + "  " : std::string();
}

std::string RhythmPiece(std::int32_t noteUnit) {
    switch (noteUnit) {
        case 0:
            return "随机 ";  // one space only, unlike every other piece
        case 2:
            return "超短节奏  ";
        case 4:
            return "短节奏  ";
        case 8:
            return "长节奏  ";
        default:
            return {};
    }
}

}  // namespace

std::string ScreenHeader(const Song& song) {
    std::string header;
    if (const char* key = Lookup(kKeyNames, song.keyOffset)) {
        header += "【" + std::string(key) + "  ";
    }
    if (const char* form = Lookup(kFormNames, song.form)) {
        header += std::string(form) + "  ";
    }
    header += RhythmPiece(song.noteUnit);
    header += std::to_string(song.tempo) + "拍/分钟】";
    return header;
}

std::string ScreenTitle(std::int32_t pieceNumber) {
    return "自动作曲第" + std::to_string(pieceNumber) + "首";
}

std::string ImageHeader(std::int32_t keyOffset) {
    return KeyPiece(keyOffset);
}

std::string ImageTitle(std::int32_t pieceNumber) {
    return "【吟律坊】" + ScreenTitle(pieceNumber);
}

std::string PoemTitleLine(const SongPoem* poem, std::string usual) {
    if (poem == nullptr || (poem->title.empty() && poem->author.empty())) {
        return usual;
    }
    std::string line = poem->title.empty() ? "" : "《" + poem->title + "》";
    if (!poem->author.empty()) {
        line += (line.empty() ? "" : "  ") + poem->author;
    }
    return line;
}

}  // namespace sonvale
