#include "poetry/CiRhymes.h"

#include <algorithm>
#include <vector>

namespace sonvale::poetry {

namespace {

// Ci rhyme by 部, 平 and 仄 of one 部 together (平仄通押), and the entering-tone
// 部 with one another. Rhymes stand where sentences and stanzas end ("strong"
// ends); a clause that ends in the 部, read on the rhymes' side, rhymes too.
class CiRhymeFinder {
  public:
    CiRhymeFinder(Poem& poem, std::span<const std::optional<CharTones>> ends)
        : poem_(poem), ends_(ends), count_(poem.lines.size()) {}

    void Find();

  private:
    PoemLine& Line(std::size_t l) { return poem_.lines[l]; }
    bool StanzaEnd(std::size_t l) const {
        return l + 1 == count_ || poem_.lines[l + 1].stanza != poem_.lines[l].stanza;
    }
    bool In(std::size_t l, int group) const { return ends_[l] && ends_[l]->InCiGroup(group); }
    void FindStrongEnds();
    void ChooseGroup();
    void MarkGroup();
    void FindStanzaShapes();
    // Whether a line of the same place in a stanza of the same shape is a
    // strong end rhyming in the poem's 部.
    bool LikeRhymes(std::size_t l) const;
    void MarkChangesOfRhyme();
    void FlagMissingRhymes();

    Poem& poem_;
    std::span<const std::optional<CharTones>> ends_;
    std::size_t count_;
    std::vector<bool> strong_;
    // For each line, the lines at its place in other stanzas of its shape.
    std::vector<std::vector<std::size_t>> likes_;
};

void CiRhymeFinder::FindStrongEnds() {
    strong_.assign(count_, false);
    int sentences = 0;
    for (std::size_t l = 0; l < count_; ++l) {
        strong_[l] = poem_.lines[l].endsSentence || StanzaEnd(l);
        sentences += poem_.lines[l].endsSentence && !StanzaEnd(l) ? 1 : 0;
    }
    if (sentences == 0) {
        // Without punctuation, any line may rhyme.
        strong_.assign(count_, true);
    }
}

// The 部 most strong ends share, if two do; on a tie, the one of the last line.
void CiRhymeFinder::ChooseGroup() {
    int bestScore = 1;
    int bestTie = 0;
    for (int group = 0; group < kCiGroupCount; ++group) {
        int score = 0;
        int weak = 0;
        for (std::size_t l = 0; l < count_; ++l) {
            (strong_[l] ? score : weak) += In(l, group) ? 1 : 0;
        }
        const int tie = (In(count_ - 1, group) ? 2 * static_cast<int>(count_) : 0) + weak;
        if (score > bestScore || (score == bestScore && tie > bestTie)) {
            bestScore = score;
            bestTie = tie;
            poem_.ciGroup = group;
        }
    }
}

void CiRhymeFinder::MarkGroup() {
    const int group = poem_.ciGroup;
    const bool entering = group >= kFirstEnteringCiGroup;
    // The side the strong rhymes take, and the 平水韵 groups two of them share:
    // a 部 that split a 平水韵 group (十灰) still rhymes with its other half.
    int obliqueSide = 0;
    std::vector<int> shared(kRhymeGroupCount, 0);
    for (std::size_t l = 0; l < count_; ++l) {
        if (strong_[l] && In(l, group)) {
            obliqueSide += ends_[l]->level == ends_[l]->oblique ? 0 : ends_[l]->oblique ? 1 : -1;
            for (const int g : ends_[l]->rhymeGroups) {
                ++shared[static_cast<std::size_t>(g)];
            }
        }
    }
    const Tone side = obliqueSide > 0 ? Tone::Oblique : Tone::Level;
    // A clause end must be read on the rhymes' side; a strong end readable so,
    // or closing a stanza (西江月 closes its stanzas on 仄).
    const auto onSide = [&](std::size_t l) {
        if (entering) {
            return true;
        }
        if (!strong_[l]) {
            return poem_.lines[l].chars.back().tone == side;
        }
        return (side == Tone::Level ? ends_[l]->level : ends_[l]->oblique) || StanzaEnd(l);
    };
    const auto linked = [&](std::size_t l) {
        const CharTones& tones = *ends_[l];
        if (entering) {
            return tones.entering ||
                   std::any_of(tones.ciGroups.begin(), tones.ciGroups.end(), [](std::uint8_t code) {
                       return CiGroupOf(code) >= kFirstEnteringCiGroup;
                   });
        }
        return std::any_of(tones.rhymeGroups.begin(), tones.rhymeGroups.end(),
                           [&](int g) { return shared[static_cast<std::size_t>(g)] >= 2; });
    };
    for (std::size_t l = 0; l < count_; ++l) {
        if (ends_[l]) {
            Line(l).rhymes = (In(l, group) && onSide(l)) || (strong_[l] && linked(l));
            Line(l).ciGroup = Line(l).rhymes ? group : -1;
        }
    }
}

void CiRhymeFinder::FindStanzaShapes() {
    std::vector<std::size_t> starts;
    for (std::size_t l = 0; l < count_; ++l) {
        if (l == 0 || poem_.lines[l].stanza != poem_.lines[l - 1].stanza) {
            starts.push_back(l);
        }
    }
    starts.push_back(count_);
    const auto sameShape = [&](std::size_t a, std::size_t b) {
        if (starts[a + 1] - starts[a] != starts[b + 1] - starts[b]) {
            return false;
        }
        for (std::size_t k = 0; starts[a] + k < starts[a + 1]; ++k) {
            if (poem_.lines[starts[a] + k].chars.size() !=
                poem_.lines[starts[b] + k].chars.size()) {
                return false;
            }
        }
        return true;
    };
    likes_.assign(count_, {});
    for (std::size_t a = 0; a + 1 < starts.size(); ++a) {
        for (std::size_t b = 0; b + 1 < starts.size(); ++b) {
            // Too short a stanza shows no pattern.
            if (a == b || starts[a + 1] - starts[a] < 3 || !sameShape(a, b)) {
                continue;
            }
            for (std::size_t k = 0; starts[a] + k < starts[a + 1]; ++k) {
                likes_[starts[a] + k].push_back(starts[b] + k);
            }
        }
    }
}

bool CiRhymeFinder::LikeRhymes(std::size_t l) const {
    return std::any_of(likes_[l].begin(), likes_[l].end(), [&](std::size_t like) {
        return strong_[like] && poem_.lines[like].ciGroup == poem_.ciGroup;
    });
}

// A change of rhyme (换韵): a strong end and the line before it in another 部,
// unless the stanzas show a rhyme of the poem's 部 due there alone.
void CiRhymeFinder::MarkChangesOfRhyme() {
    for (std::size_t l = 1; l < count_; ++l) {
        PoemLine& before = Line(l - 1);
        PoemLine& line = Line(l);
        if (!strong_[l] || before.rhymes || line.rhymes || before.stanza != line.stanza ||
            !ends_[l] || !ends_[l - 1] || before.chars.back().tone != line.chars.back().tone ||
            (LikeRhymes(l) && !LikeRhymes(l - 1))) {
            continue;
        }
        for (const std::uint8_t code : ends_[l]->ciGroups) {
            if (In(l - 1, CiGroupOf(code))) {
                before.rhymes = line.rhymes = true;
                before.ciGroup = line.ciGroup = CiGroupOf(code);
                break;
            }
        }
    }
}

// A strong end whose like rhymes in another stanza of the same shape should
// rhyme too; the first line of a stanza (换头) may differ.
void CiRhymeFinder::FlagMissingRhymes() {
    for (std::size_t l = 1; l < count_; ++l) {
        PoemChar& last = Line(l).chars.back();
        const bool first = Line(l).stanza != Line(l - 1).stanza;
        if (!first && strong_[l] && !Line(l).rhymes && LikeRhymes(l) && last.rule == Rule::None) {
            last.rule = Rule::MissingRhyme;
        }
    }
}

void CiRhymeFinder::Find() {
    FindStrongEnds();
    ChooseGroup();
    if (poem_.ciGroup < 0) {
        return;
    }
    MarkGroup();
    FindStanzaShapes();
    MarkChangesOfRhyme();
    FlagMissingRhymes();
}

}  // namespace

void FindCiRhymes(Poem& poem, std::span<const std::optional<CharTones>> ends) {
    if (!poem.lines.empty()) {
        CiRhymeFinder(poem, ends).Find();
    }
}

}  // namespace sonvale::poetry
