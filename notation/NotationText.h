#pragma once

#include <cstdint>
#include <string>

namespace sonvale {

struct Song;
struct SongPoem;

// The texts above the rows, in UTF-8. A value outside a table leaves its
// piece out.
std::string ScreenHeader(const Song& song);  // 【key  form  rhythm  tempo】
std::string ScreenTitle(std::int32_t pieceNumber);
std::string ImageHeader(std::int32_t keyOffset);  // the key alone, no brackets
std::string ImageTitle(std::int32_t pieceNumber);

// 《title》  author for a poem that gives either; `usual` otherwise.
std::string PoemTitleLine(const SongPoem* poem, std::string usual);

}  // namespace sonvale
