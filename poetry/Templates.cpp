#include "poetry/Templates.h"

namespace sonvale::poetry {

namespace {

// The four five-character lines; a seven-character line puts the opposite pair
// in front of one of them.
enum Base { kA, kB, kC, kD };  // 平平平仄仄, 仄仄仄平平, 仄仄平平仄, 平平仄仄平
constexpr std::string_view kFive[] = {"PPPZZ", "ZZZPP", "ZZPPZ", "PPZZP"};
constexpr std::string_view kSeven[] = {"ZZPPPZZ", "PPZZZPP", "PPZZPPZ", "ZZPPZZP"};

// The lines of a quatrain after its first, by the first line's base; the second
// half of an eight-line poem repeats the first with an unrhymed opening line.
constexpr Base kQuatrain[4][4] = {
    {kA, kB, kC, kD}, {kB, kD, kA, kB}, {kC, kD, kA, kB}, {kD, kB, kC, kD}};
constexpr Base kUnrhymed[4] = {kA, kC, kC, kA};

Base FirstLine(Template t, int length) {
    // A seven-character line starts with the opposite of its five-character core.
    const bool levelCore = length == 7 ? !t.levelStart : t.levelStart;
    if (levelCore) {
        return t.firstLineRhymes ? kD : kA;
    }
    return t.firstLineRhymes ? kB : kC;
}

}  // namespace

std::string_view TemplateName(Template t) {
    if (t.levelStart) {
        return t.firstLineRhymes ? "平起首句入韵" : "平起首句不入韵";
    }
    return t.firstLineRhymes ? "仄起首句入韵" : "仄起首句不入韵";
}

std::string_view TemplateLine(Template t, int lineCount, int length, int line) {
    const Base first = FirstLine(t, length);
    Base base = kQuatrain[first][line % 4];
    if (lineCount == 8 && line == 4) {
        base = kUnrhymed[first];
    }
    return length == 7 ? kSeven[base] : kFive[base];
}

bool IsStrictPosition(int length, int position) {
    return position == length - 1 || (position % 2 == 1);
}

}  // namespace sonvale::poetry
