// Melodic figures of the program's own output, for the classic style (古法)
// and the singing style (歌唱) side by side: composed pieces of every form from
// fixed seeds, and settings of the poems of 唐诗三百首 and 千家诗.
//
//   melody_bench [PIECES_PER_FORM] [POEM_DIR]     default 300, resources/pingze

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "PoemCollections.h"
#include "engine/Composer.h"
#include "engine/Random.h"
#include "engine/SeedSource.h"
#include "engine/Singing.h"
#include "engine/Song.h"
#include "engine/SongPoem.h"
#include "poetry/ReadPoem.h"
#include "poetry/SetPoem.h"

namespace {

using namespace sonvale;

// A constant clock makes runs repeatable: the seeds then differ only by the counter handed to
// SeedSource.
constexpr std::int64_t kClock = 1700000000;

// Tone digit of every syllable, [section][line][syllable]: 0 free, 1 平, 2 仄.
using Tones = std::vector<std::vector<std::vector<int>>>;

// Running totals over as many melodies as Measure is given. They stay sums and counts until the
// table is printed, so pieces of different length weigh by their intervals or lines, not equally.
// The minimum fields start high so that the first real value replaces them.
struct Figures {
    long intervals = 0;
    long bySize[6] = {};  // 0, 1-2, 3-4, 5-7, 8-11, 12+
    long sixths = 0;      // 1 and 6 a major sixth apart
    long absolute = 0;
    long moves = 0;  // pairs of consecutive non-repeated intervals
    long turns = 0;
    int melodies = 0;
    long rangeSum = 0;
    int rangeMax = 0;
    int rangeOver17 = 0;
    int lastFallingStep = 0, lastRepeat = 0, lastRising = 0, lastFallingLeap = 0;
    long distinctSum = 0;
    int distinctMin = 1000;
    long syllables = 0, inClass = 0;
    long lines = 0, arch = 0, fall = 0, rise = 0, zigzag = 0, other = 0;
    double quatrainSeconds = 0;
    int quatrains = 0;
    double quatrainMin = 1e9, quatrainMax = 0;
};

// Expects the absolute interval in semitones; 4 falls in bin 2, 5 in bin 3 and 12 in bin 5. The
// bins match the comment at bySize and the labels in PrintTable, so all three change together.
int SizeBin(int size) {
    return size == 0 ? 0 : size <= 2 ? 1 : size <= 4 ? 2 : size <= 7 ? 3 : size <= 11 ? 4 : 5;
}

// Tone 1 wants degree 5 or 6, tone 2 wants 1 to 3; any other tone accepts every degree, so free
// syllables always count as in class.
bool DegreeInClass(int degree, int tone) {
    if (tone == 1) {
        return degree == 5 || degree == 6;
    }
    if (tone == 2) {
        return degree >= 1 && degree <= 3;
    }
    return true;
}

// Puts one line into exactly one shape, testing in a fixed order: 60 64 62 67 65 turns three times
// and is a zig-zag although its peak lies inside, while 60 64 67 62 turns once and is an arch.
// Lines of fewer than three sounding notes are left out of the total too.
void Contour(const std::vector<int>& notes, Figures& f) {
    if (notes.size() < 3) {
        return;
    }
    ++f.lines;
    int turns = 0;
    int last = 0;
    for (std::size_t i = 1; i < notes.size(); ++i) {
        const int sign = (notes[i] > notes[i - 1]) - (notes[i] < notes[i - 1]);
        // Repeated notes leave the last direction standing, so up, repeat, down is still one turn.
        if (sign != 0) {
            turns += last != 0 && sign != last ? 1 : 0;
            last = sign;
        }
    }
    const auto peak = std::max_element(notes.begin(), notes.end());
    // The peak must be strictly higher than both ends; a line that ends on its highest pitch is a
    // rise or level, not an arch.
    const bool inside = peak != notes.begin() && peak != notes.end() - 1 && *peak > notes.front() &&
                        *peak > notes.back();
    if (turns >= 3) {
        ++f.zigzag;
    } else if (inside) {
        ++f.arch;
    } else if (notes.back() < notes.front()) {
        ++f.fall;
    } else if (notes.back() > notes.front()) {
        ++f.rise;
    } else {
        ++f.other;
    }
}

// Adds one piece to `f`. `tones` must have an entry for each syllable slot of each line, as it is
// indexed without a check. Syllables and line contours are counted per line; the interval figures
// run over the whole melody, so they include the steps from one line to the next.
void Measure(const Song& song, const Tones& tones, Figures& f) {
    std::vector<int> melody;
    std::set<std::int32_t> lengths;
    long units = 0;
    for (int s = 0; s < song.sectionCount; ++s) {
        for (int l = 0; l < song.lineCount[s]; ++l) {
            std::vector<int> line;
            // The index counts down because a line's notes are stored last first; melody.back() is
            // then the piece's closing note.
            for (int n = song.noteCount[s][l] - 1; n >= 0; --n) {
                // Rests count towards the playing time, but are skipped below, so an interval
                // reaches across them and their lengths are not among the distinct ones.
                units += song.duration[s][l][n];
                const std::int32_t midi = DegreeToMidiNote(song, song.pitch[s][l][n]);
                if (midi == 0) {
                    continue;  // a rest
                }
                line.push_back(midi);
                lengths.insert(song.duration[s][l][n]);
            }
            Contour(line, f);
            melody.insert(melody.end(), line.begin(), line.end());
            int slots[kMaxNotes];
            // The slots are note indexes in syllable order, so slot i pairs with tone i of the
            // line.
            const int count = SyllableSlots(song, s, l, slots);
            for (int i = 0; i < count; ++i) {
                const int tone = tones[static_cast<std::size_t>(s)][static_cast<std::size_t>(l)]
                                      [static_cast<std::size_t>(i)];
                ++f.syllables;
                // The low four bits of a pitch hold its degree.
                f.inClass += DegreeInClass(song.pitch[s][l][slots[i]] & 15, tone) ? 1 : 0;
            }
        }
    }
    // A melody without an interval adds nothing below, and is not counted in `melodies` either,
    // which keeps the means right.
    if (melody.size() < 2) {
        return;
    }
    int last = 0;
    for (std::size_t i = 1; i < melody.size(); ++i) {
        const int move = melody[i] - melody[i - 1];
        const int size = std::abs(move);
        ++f.intervals;
        ++f.bySize[SizeBin(size)];
        f.absolute += size;
        const int low = std::min(melody[i], melody[i - 1]) - song.keyOffset;
        // Counts nine semitones in either direction when the lower note is the key note. The
        // double remainder keeps notes below the key offset in 0 to 11: -3 gives 9, not -3. With
        // offset 2, the notes 62 and 71 give 60, remainder 0, and count.
        f.sixths += size == 9 && (low % 12 + 12) % 12 == 0 ? 1 : 0;
        const int sign = (move > 0) - (move < 0);
        // Only changes of pitch are compared, each with the previous one: 60 62 62 60 makes one
        // pair and one turn.
        if (sign != 0) {
            if (last != 0) {
                ++f.moves;
                f.turns += sign != last ? 1 : 0;
            }
            last = sign;
        }
    }
    const int range = *std::max_element(melody.begin(), melody.end()) -
                      *std::min_element(melody.begin(), melody.end());
    ++f.melodies;
    f.rangeSum += range;
    f.rangeMax = std::max(f.rangeMax, range);
    f.rangeOver17 += range > 17 ? 1 : 0;
    const int end = melody.back() - melody[melody.size() - 2];
    if (end == 0) {
        ++f.lastRepeat;
    } else if (end > 0) {
        // Falls of one to four semitones count as a step here, thirds included; from five on they
        // are leaps.
        ++f.lastRising;
    } else if (end >= -4) {
        ++f.lastFallingStep;
    } else {
        ++f.lastFallingLeap;
    }
    const int distinct = static_cast<int>(lengths.size());
    f.distinctSum += distinct;
    f.distinctMin = std::min(f.distinctMin, distinct);
    // Only pieces of form 1 in the singing style are timed, so the other columns keep zero
    // quatrains.
    if (song.form == 1 && song.style == SongStyle::kSinging) {
        const double seconds =
            static_cast<double>(units * SungUnitMicroseconds(kSungPoemTempo)) / 1e6;
        f.quatrainSeconds += seconds;
        ++f.quatrains;
        f.quatrainMin = std::min(f.quatrainMin, seconds);
        f.quatrainMax = std::max(f.quatrainMax, seconds);
    }
}

// Reads the tone pattern the composer used, so it is called after GeneratePiece on the same song.
// Each line's word holds its tones as base-3 digits with the last syllable lowest, hence the
// filling from the back: for three syllables, 14 gives 2, then 1, then 1, which is stored as 1 1
// 2.
Tones PatternTones(const Song& song, const Composer& composer) {
    Tones tones(static_cast<std::size_t>(song.sectionCount));
    for (int s = 0; s < song.sectionCount; ++s) {
        for (int l = 0; l < song.lineCount[s]; ++l) {
            const int k = SyllableCount(song, s, l);
            std::vector<int> line(static_cast<std::size_t>(k));
            std::int32_t word = composer.LineToneWord(s, l);
            for (int n = 0; n < k; ++n) {
                line[static_cast<std::size_t>(k - 1 - n)] = word % 3;
                word /= 3;
            }
            tones[static_cast<std::size_t>(s)].push_back(line);
        }
    }
    return tones;
}

// Same shape as PatternTones, but taken from the poem's own syllables, already in reading order.
// It needs no song, so one result serves both settings of a poem.
Tones PoemTones(const SungPoem& poem) {
    Tones tones(static_cast<std::size_t>(poem.sectionCount));
    for (int s = 0; s < poem.sectionCount; ++s) {
        for (int l = 0; l < poem.lineCount[s]; ++l) {
            std::vector<int> line;
            for (int i = 0; i < poem.lines[s][l].count; ++i) {
                line.push_back(poem.lines[s][l].syllables[i].tone);
            }
            tones[static_cast<std::size_t>(s)].push_back(line);
        }
    }
    return tones;
}

// A percentage, or 0 when there is nothing to divide by, so empty columns still print.
double Share(long part, long whole) {
    return whole > 0 ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 0.0;
}

struct Column {
    const char* name;
    Figures f;
};

void PrintTable(const std::vector<Column>& columns) {
    std::printf("%-34s", "");
    for (const Column& c : columns) {
        std::printf("%16s", c.name);
    }
    std::printf("  %s\n", "歌唱 goal");
    // Prints one line of the table. `value` has to return a double, since printf reads one for the
    // f conversions. Each format fills 16 characters to match the headings; the percent one uses
    // 15 and the sign.
    const auto row = [&](const char* label, auto value, const char* goal, const char* format) {
        std::printf("%-34s", label);
        for (const Column& c : columns) {
            std::printf(format, value(c.f));
        }
        std::printf("  %s\n", goal);
    };
    const char* pct = "%15.1f%%";
    const char* num = "%16.2f";
    row(
        "melodies", [](const Figures& f) { return static_cast<double>(f.melodies); }, "", "%16.0f");
    row(
        "intervals", [](const Figures& f) { return static_cast<double>(f.intervals); }, "",
        "%16.0f");
    // In the order of SizeBin's results, which index bySize.
    static const char* kBins[6] = {"repeats (0)", "steps 1-2", "3-4", "leaps 5-7", "8-11", "12+"};
    for (int b = 0; b < 6; ++b) {
        row(
            kBins[b], [b](const Figures& f) { return Share(f.bySize[b], f.intervals); },
            b == 1 ? ">= 35 %" : "", pct);
    }
    row(
        "steps + thirds 1-4",
        [](const Figures& f) { return Share(f.bySize[1] + f.bySize[2], f.intervals); }, ">= 60 %",
        pct);
    row(
        "fourth or more (>= 5)",
        [](const Figures& f) {
            return Share(f.bySize[3] + f.bySize[4] + f.bySize[5], f.intervals);
        },
        "<= 22 %", pct);
    row(
        "sixth 1<->6", [](const Figures& f) { return Share(f.sixths, f.intervals); }, "<= 2 %",
        pct);
    // Share is used for its guard against zero and its factor of 100 is taken out again: 300
    // semitones over 100 intervals give 300, then 3.00.
    row(
        "mean |interval| (semitones)",
        [](const Figures& f) { return Share(f.absolute, f.intervals) / 100.0; }, "", num);
    row(
        "range per melody, mean",
        [](const Figures& f) {
            return f.melodies ? static_cast<double>(f.rangeSum) / f.melodies : 0.0;
        },
        "10-16", num);
    row(
        "range per melody, max", [](const Figures& f) { return static_cast<double>(f.rangeMax); },
        "<= 17", "%16.0f");
    row(
        "direction changes", [](const Figures& f) { return Share(f.turns, f.moves); }, "", pct);
    row(
        "last interval: falling step",
        [](const Figures& f) { return Share(f.lastFallingStep, f.melodies); }, "", pct);
    row(
        "last interval: repeat", [](const Figures& f) { return Share(f.lastRepeat, f.melodies); },
        "", pct);
    row(
        "last interval: falling step+repeat",
        [](const Figures& f) { return Share(f.lastFallingStep + f.lastRepeat, f.melodies); },
        ">= 40 %", pct);
    row(
        "last interval: rising", [](const Figures& f) { return Share(f.lastRising, f.melodies); },
        "<= 25 %", pct);
    row(
        "last interval: falling leap",
        [](const Figures& f) { return Share(f.lastFallingLeap, f.melodies); }, "", pct);
    row(
        "distinct lengths, mean",
        [](const Figures& f) {
            return f.melodies ? static_cast<double>(f.distinctSum) / f.melodies : 0.0;
        },
        "", num);
    // Without melodies distinctMin still holds its starting value, so 0 is printed instead.
    row(
        "distinct lengths, min",
        [](const Figures& f) { return static_cast<double>(f.melodies ? f.distinctMin : 0); },
        ">= 4 (poems)", "%16.0f");
    row(
        "first note in its class", [](const Figures& f) { return Share(f.inClass, f.syllables); },
        ">= 99 %", pct);
    row(
        "line contour: arch", [](const Figures& f) { return Share(f.arch, f.lines); }, "", pct);
    row(
        "line contour: fall", [](const Figures& f) { return Share(f.fall, f.lines); }, "", pct);
    row(
        "line contour: rise", [](const Figures& f) { return Share(f.rise, f.lines); }, "", pct);
    row(
        "line contour: zig-zag", [](const Figures& f) { return Share(f.zigzag, f.lines); }, "",
        pct);
    row(
        "line contour: level/other", [](const Figures& f) { return Share(f.other, f.lines); }, "",
        pct);
}

}  // namespace

// Composes and measures pieces in both styles, then sets each readable poem in both styles and
// measures those, and prints only after all the work is done. Totals are kept per style, with
// index 0 classic and 1 singing throughout.
int main(int argc, char** argv) {
    const auto started = std::chrono::steady_clock::now();
    // Text that is not a number reads as 0 and is raised to 1 piece.
    const int perForm = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    const std::string dir = argc > 2 ? argv[2] : SONVALE_SOURCE_DIR "/resources/pingze";

    Figures composed[2];
    // Indexed by the form number itself, so entry 0 stays empty.
    Figures byForm[2][8];
    for (int style = 0; style < 2; ++style) {
        for (std::int32_t form = 1; form <= 7; ++form) {
            for (int i = 0; i < perForm; ++i) {
                Song song;
                song.style = style == 0 ? SongStyle::kClassic : SongStyle::kSinging;
                song.noteUnit = 4;
                // The counter starts at i for every style and form, so the two styles are compared
                // on the same seeds and a larger run contains the smaller one's pieces.
                SeedSource seeds([] { return kClock; }, i);
                Random random;
                Composer composer(song, random);
                composer.GeneratePiece(form, seeds);
                const Tones tones = PatternTones(song, composer);
                Measure(song, tones, composed[style]);
                Measure(song, tones, byForm[style][form]);
            }
        }
    }

    Figures poems[2];
    int read = 0;
    int skipped = 0;
    int entering = 0;
    int characters = 0;
    for (const char* name : {"tangshisanbaishou.json", "qianjiashi.json"}) {
        const std::vector<std::string> texts = bench::ReadCollection(dir + "/" + name);
        // An empty collection ends the run with status 1 before any table is printed, as half the
        // poems would give misleading figures.
        if (texts.empty()) {
            std::fprintf(stderr, "melody_bench: no poems in %s/%s\n", dir.c_str(), name);
            return 1;
        }
        for (const std::string& text : texts) {
            poetry::Poem poem;
            poetry::ReadProblem problem;
            if (!poetry::ReadPoem(text, {}, poem, problem)) {
                ++skipped;
                continue;
            }
            const SongPoem set = poetry::ToSongPoem(poem);
            // Poems that can be read but do not fit a Song are counted with the unreadable ones.
            if (!PoemFitsSong(set)) {
                ++skipped;
                continue;
            }
            const SungPoem sung = ToSungPoem(set);
            for (int s = 0; s < sung.sectionCount; ++s) {
                for (int l = 0; l < sung.lineCount[s]; ++l) {
                    for (int i = 0; i < sung.lines[s][l].count; ++i) {
                        // Counted only for poems that are set, so the share printed later refers
                        // to the measured ones.
                        ++characters;
                        entering += sung.lines[s][l].syllables[i].entering ? 1 : 0;
                    }
                }
            }
            const Tones tones = PoemTones(sung);
            Song classic;
            classic.noteUnit = 4;
            // Both settings of a poem get the same counter, so they differ by style and not by
            // seed. The remainder keeps the counter below its limit, starting again from 0 after
            // that many poems.
            SeedSource a([] { return kClock; }, read % SeedSource::kCounterLimit);
            GeneratePoemPiece(classic, set, a);
            Measure(classic, tones, poems[0]);
            Song singing;
            SeedSource b([] { return kClock; }, read % SeedSource::kCounterLimit);
            GenerateSungPiece(singing, sung, b);
            Measure(singing, tones, poems[1]);
            ++read;
        }
    }

    std::printf("Composed: %d pieces per form and style, forms 1-7, clock %lld, counters 0..%d\n",
                perForm, static_cast<long long>(kClock), perForm - 1);
    std::printf("Poems: %d of 唐诗三百首 and 千家诗 (%d not read), %.1f %% of characters 入声\n\n",
                read, skipped, Share(entering, characters));
    PrintTable({{"古法 composed", composed[0]},
                {"歌唱 composed", composed[1]},
                {"古法 poems", poems[0]},
                {"歌唱 poems", poems[1]}});

    std::printf("\nBy form (composed)      %s\n",
                "古法: >=5  1-2  1-4 range max last-fall-or-repeat rising | 歌唱: the same");
    // Seven figures for each style on one row, in the order of the heading; the bar separates the
    // styles and the second one ends the line.
    for (int form = 1; form <= 7; ++form) {
        std::printf("form %d                 ", form);
        for (int style = 0; style < 2; ++style) {
            const Figures& f = byForm[style][form];
            std::printf(" %5.1f %5.1f %5.1f %5.1f %3d %5.1f %5.1f %s",
                        Share(f.bySize[3] + f.bySize[4] + f.bySize[5], f.intervals),
                        Share(f.bySize[1], f.intervals),
                        Share(f.bySize[1] + f.bySize[2], f.intervals),
                        f.melodies ? static_cast<double>(f.rangeSum) / f.melodies : 0.0, f.rangeMax,
                        Share(f.lastFallingStep + f.lastRepeat, f.melodies),
                        Share(f.lastRising, f.melodies), style == 0 ? "|" : "\n");
        }
    }
    // Guards the division, and keeps the starting minimum from being printed when no poem was
    // timed.
    if (poems[1].quatrains > 0) {
        std::printf(
            "\n五言绝句 poems in 歌唱 at ♩=%d: %.1f s on average (%.1f to %.1f s, %d poems)\n",
            kSungPoemTempo, poems[1].quatrainSeconds / poems[1].quatrains, poems[1].quatrainMin,
            poems[1].quatrainMax, poems[1].quatrains);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("Run time %.1f s\n", seconds);
    return 0;
}
