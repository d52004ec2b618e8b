#pragma once

#include <string>

#include "poetry/ReadPoem.h"

// Plain words, in the current language, for what a reading found.
namespace sonvale::poetry {

// Why the character is flagged, e.g. 第二字应平而仄; empty when it is not.
std::string ExplainFlag(const Poem& poem, std::size_t line, std::size_t index);

// One line saying what of the text was not read as verse; empty when nothing was.
std::string DescribeDropped(const Poem& poem);

// One line saying why a text could not be read.
std::string DescribeProblem(const ReadProblem& problem);

}  // namespace sonvale::poetry
