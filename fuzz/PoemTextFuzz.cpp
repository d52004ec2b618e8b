#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "poetry/Explain.h"
#include "poetry/ReadPoem.h"

namespace {

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

// Any text is either refused with a reason, leaving nothing behind, or read
// into a poem that fits a song record: lines of 1 to 13 characters, sections of
// 1 to 4 lines covering them in order, flags only where a template was fitted
// or, in 长短句, where another stanza shows a missing rhyme.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace sonvale::poetry;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The first byte, when there is one, also sets a reader's class.
    const ToneOverride overrides[] = {
        {size > 0 ? data[0] : 0u, size > 1 && (data[1] & 1) ? Tone::Oblique : Tone::Level}};
    Poem poem;
    ReadProblem problem;
    if (!ReadPoem(text, overrides, poem, problem)) {
        Check(!DescribeProblem(problem).empty());
        Check(poem.lines.empty() && poem.sections.empty());
        return 0;
    }
    Check(!poem.lines.empty() && poem.sections.size() <= kMaxSections);
    int next = 0;
    for (const PoemSection& section : poem.sections) {
        Check(section.firstLine == next && section.lineCount >= 1 &&
              section.lineCount <= kMaxSectionLines);
        next += section.lineCount;
    }
    Check(next == static_cast<int>(poem.lines.size()));
    const int form = static_cast<int>(poem.form);
    Check(form >= 1 && form <= 7 && (!poem.fitted || form <= 4));
    const bool ci = poem.form == Form::UnequalLines;
    Check(!poem.ancient || ((form == 1 || form == 2) && !poem.fitted));
    Check(poem.ciGroup < kCiGroupCount && (ci || poem.ciGroup < 0));
    for (const std::string& row : poem.dropped) {
        Check(!row.empty());
    }
    for (std::size_t l = 0; l < poem.lines.size(); ++l) {
        const PoemLine& line = poem.lines[l];
        Check(!line.chars.empty() && line.chars.size() <= kMaxLineChars);
        Check(line.Sources().size() == line.chars.size());
        Check(line.rhymeGroup < kRhymeGroupCount && line.ciGroup < kCiGroupCount);
        Check(line.ciGroup < 0 || (ci && line.rhymes));
        for (std::size_t i = 0; i < line.chars.size(); ++i) {
            Check(IsHan(line.chars[i].codePoint));
            const Rule rule = line.chars[i].rule;
            Check(poem.Regulated() || rule == Rule::None ||
                  (ci && rule == Rule::MissingRhyme && i + 1 == line.chars.size()));
            Check((line.chars[i].rule == Rule::None) == ExplainFlag(poem, l, i).empty());
        }
    }
    return 0;
}
