#pragma once

#include <string_view>

namespace sonvale::poetry {

// One of the four standard templates of regulated verse, named by the class of
// the first line's second character and by whether the first line rhymes.
struct Template {
    bool levelStart = false;  // 平起
    bool firstLineRhymes = false;

    bool operator==(const Template&) const = default;
};

inline constexpr Template kTemplates[] = {
    {true, true}, {true, false}, {false, true}, {false, false}};

std::string_view TemplateName(Template t);  // e.g. 平起首句入韵

// The classes a line asks for, 'P' (平) or 'Z' (仄) per character: line `line`
// of a quatrain (lineCount 4) or an eight-line poem (8) of `length` 5 or 7.
std::string_view TemplateLine(Template t, int lineCount, int length, int line);

// The positions whose class the template holds to: the 2nd, 4th, 6th and last.
bool IsStrictPosition(int length, int position);

}  // namespace sonvale::poetry
