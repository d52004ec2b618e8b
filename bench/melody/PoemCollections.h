#pragma once

#include <string>
#include <vector>

namespace sonvale::bench {

// The text of every poem of a collection file (a numbered set of poems one by
// one): its paragraphs, one a line. Empty when the file cannot be read.
std::vector<std::string> ReadCollection(const std::string& path);

}  // namespace sonvale::bench
