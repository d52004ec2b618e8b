#pragma once

#include <cstdint>
#include <string>

namespace sonvale {

struct ScoreHeader;

// The texts above the rows, in UTF-8. A value without a name leaves its
// piece out.
std::string ScreenHeader(const ScoreHeader& header);  // 【key  form  rhythm  tempo】
std::string ImageHeader(const ScoreHeader& header);   // the key alone, no brackets
std::string ImageTitle(std::int32_t pieceNumber);

}  // namespace sonvale
