#include "notation/MusicXml.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "score/Score.h"

namespace sonvale {

namespace {

// Semitones of the major scale's degrees 1..7 above the tonic.
constexpr int kScaleSemitones[7] = {0, 2, 4, 5, 7, 9, 11};
// Semitones of the natural letters C D E F G A B above C.
constexpr int kLetterSemitones[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr char kLetters[] = "CDEFGAB";

// The tonic as a letter (0 = C) and alteration, indexed by keyOffset. The
// sharp keys keep the header's spelling where a real signature exists (#C,
// #F); #D, #G and #A would need nine or more sharps, so they are written as
// their flat neighbours.
struct KeySpelling {
    int letter;
    int alter;
    int fifths;
};
constexpr KeySpelling kKeys[12] = {{0, 0, 0},   {0, 1, 7},  {1, 0, 2},   {2, -1, -3},
                                   {2, 0, 4},   {3, 0, -1}, {3, 1, 6},   {4, 0, 1},
                                   {5, -1, -4}, {5, 0, 3},  {6, -1, -2}, {6, 0, 5}};

// Triads on the major scale's degrees; the accompaniment plays these.
constexpr const char* kTriadKinds[7] = {"major", "minor", "minor",     "major",
                                        "major", "minor", "diminished"};

// Every length is counted in time units; a sixteenth is a beat of them.
// A damaged file may give no beat; a sixteenth of 4 units then.
constexpr std::int32_t kFallbackUnit = 4;

// A note split into more tied pieces than this is written as one note of the
// exact length without a printed type: only absurd hand-made lengths get there.
constexpr int kMaxTiedPieces = 16;

// Only a hand-made file has a key outside 0..11; it is spelled as the key of
// the same name, and sounds where the performer would play it.
std::int32_t KeyIndex(std::int32_t keyOffset) {
    return (keyOffset % 12 + 12) % 12;
}

struct Spelled {
    char step;
    int alter;
    int octave;
};

// Degree 1..7 in octave -1..1 of the key. Anything else shows no digit that
// could be sung (0 is the rest of numbered notation), so it is written as a rest.
bool SpellPitch(int degree, int octave, std::int32_t keyOffset, Spelled& out) {
    if (degree < 1 || degree > 7 || octave < -1 || octave > 1) {
        return false;
    }
    const KeySpelling key = kKeys[KeyIndex(keyOffset)];
    const std::int64_t midi =
        std::int64_t{60} + keyOffset + kScaleSemitones[degree - 1] + 12 * octave;
    const int letter = (key.letter + degree - 1) % 7;
    // The letter's natural note nearest to the sounding one gives the octave.
    auto alter = static_cast<int>(((midi - kLetterSemitones[letter]) % 12 + 12) % 12);
    if (alter > 6) {
        alter -= 12;
    }
    const std::int64_t written = (midi - alter) / 12 - 1;
    if (midi < 0 || midi > 127 || written < 0 || written > 9) {
        return false;  // no octave of a score can hold it
    }
    out = Spelled{kLetters[letter], alter, static_cast<int>(written)};
    return true;
}

struct NoteType {
    const char* name;
    int dots;
};

// Types from the maxima (8 wholes, exponent -3) down to the 1024th (exponent 10).
constexpr const char* kTypeNames[] = {"maxima",  "long",   "breve", "whole", "half",
                                      "quarter", "eighth", "16th",  "32nd",  "64th",
                                      "128th",   "256th",  "512th", "1024th"};
constexpr int kMinExponent = -3;
constexpr int kMaxExponent = 10;

// A length of `length` units, with `whole` units to the whole note, as one
// printed type with up to three dots; false if there is none.
bool TypeFor(std::int64_t length, std::int64_t whole, NoteType& out) {
    for (int exponent = kMinExponent; exponent <= kMaxExponent; ++exponent) {
        for (int dots = 0; dots <= 3; ++dots) {
            // length / whole == 2^-exponent * (2 - 2^-dots), cleared of fractions.
            const std::int64_t left = length << (exponent + dots - kMinExponent);
            const std::int64_t right = whole * ((std::int64_t{1} << (dots + 1)) - 1)
                                       << -kMinExponent;
            if (left == right) {
                out = NoteType{kTypeNames[exponent - kMinExponent], dots};
                return true;
            }
        }
    }
    return false;
}

// Plain types, longest first, that add up to `length`; empty if the length
// needs more than kMaxTiedPieces of them or a piece shorter than a 1024th.
std::vector<std::int64_t> TiedPieces(std::int64_t length, std::int64_t whole) {
    std::vector<std::int64_t> pieces;
    std::int64_t left = length;
    for (int exponent = kMinExponent; exponent <= kMaxExponent && left > 0; ++exponent) {
        const std::int64_t scaled = whole << -kMinExponent;  // units in a maxima, times 8
        if (scaled % (std::int64_t{1} << (exponent - kMinExponent)) != 0) {
            break;  // this type is no whole number of units, nor are shorter ones
        }
        const std::int64_t size = (whole << -kMinExponent) >> (exponent - kMinExponent);
        while (left >= size) {
            if (static_cast<int>(pieces.size()) == kMaxTiedPieces) {
                return {};
            }
            pieces.push_back(size);
            left -= size;
        }
    }
    return left == 0 ? pieces : std::vector<std::int64_t>{};
}

std::string Escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                // Control characters other than tab and newlines are not allowed in XML.
                if (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n' || c == '\r') {
                    out += c;
                }
        }
    }
    return out;
}

std::string Decimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    std::string out = text;
    while (!out.empty() && out.back() == '0') {
        out.pop_back();
    }
    if (!out.empty() && out.back() == '.') {
        out.pop_back();
    }
    return out;
}

class Writer {
  public:
    explicit Writer(const Score& score)
        : score_(score),
          header_(score.header),
          unit_(score.beat.unitsPerBeat > 0 ? score.beat.unitsPerBeat : kFallbackUnit),
          whole_(std::int64_t{16} * unit_) {}

    std::string Write() {
        out_ +=
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
            "<!DOCTYPE score-partwise PUBLIC \"-//Recordare//DTD MusicXML 4.0 Partwise//EN\" "
            "\"http://www.musicxml.org/dtds/partwise.dtd\">\n"
            "<score-partwise version=\"4.0\">\n";
        out_ += "  <work>\n    <work-title>" + Escaped(header_.pieceTitle) +
                "</work-title>\n  </work>\n";
        out_ +=
            "  <identification>\n    <encoding>\n      <software>Sonvale</software>\n"
            "    </encoding>\n  </identification>\n"
            "  <part-list>\n    <score-part id=\"P1\">\n      <part-name>旋律</part-name>\n"
            "    </score-part>\n  </part-list>\n  <part id=\"P1\">\n";
        WriteMeasures();
        out_ += "  </part>\n</score-partwise>\n";
        return std::move(out_);
    }

  private:
    void WriteMeasures() {
        // Verse lines without notes have nothing to measure and are left out.
        std::vector<const ScoreLine*> lines;
        for (const ScoreSection& section : score_.sections) {
            for (const ScoreLine& line : section.lines) {
                if (!line.notes.empty()) {
                    lines.push_back(&line);
                }
            }
        }
        if (lines.empty()) {
            // A score needs a measure; an empty piece gets one that holds only its attributes.
            out_ += "    <measure number=\"1\">\n";
            WriteAttributes(0, true);
            WriteTempo();
            out_ += "    </measure>\n";
            return;
        }
        for (std::size_t m = 0; m < lines.size(); ++m) {
            const ScoreLine& line = *lines[m];
            out_ += "    <measure number=\"" + std::to_string(m + 1) + "\">\n";
            WriteAttributes(LineLength(line), m == 0);
            if (m == 0) {
                WriteTempo();
            }
            for (const ScoreNote& note : line.notes) {
                WriteHarmony(note.ChordRoot());
                WriteNote(note);
            }
            out_ += m + 1 == lines.size() ? "      <barline location=\"right\">\n        "
                                            "<bar-style>light-heavy</bar-style>\n      </barline>\n"
                                          : "      <barline location=\"right\">\n        "
                                            "<bar-style>regular</bar-style>\n      </barline>\n";
            out_ += "    </measure>\n";
        }
    }

    static std::int64_t LineLength(const ScoreLine& line) {
        std::int64_t length = 0;
        for (const ScoreNote& note : line.notes) {
            length += std::max(note.units, 0);
        }
        return length;
    }

    // The verses have no metre: each measure gets a hidden signature of its
    // own length, so no program pads it with rests; a length no signature can
    // state is marked free.
    void WriteAttributes(std::int64_t length, bool first) {
        std::string time = TimeFor(length);
        if (!first && time == lastTime_) {
            return;
        }
        out_ += "      <attributes>\n";
        if (first) {
            out_ += "        <divisions>" + std::to_string(unit_ * 4) + "</divisions>\n";
            const int fifths = kKeys[KeyIndex(header_.keyOffset)].fifths;
            out_ += "        <key>\n          <fifths>" + std::to_string(fifths) +
                    "</fifths>\n          <mode>major</mode>\n        </key>\n";
        }
        out_ += time;
        if (first) {
            out_ +=
                "        <clef>\n          <sign>G</sign>\n          <line>2</line>\n"
                "        </clef>\n";
        }
        out_ += "      </attributes>\n";
        lastTime_ = std::move(time);
    }

    std::string TimeFor(std::int64_t length) const {
        if (length > 0) {
            for (std::int64_t beatType = 1; beatType <= 1024; beatType *= 2) {
                if ((length * beatType) % whole_ == 0) {
                    return "        <time print-object=\"no\">\n          <beats>" +
                           std::to_string(length * beatType / whole_) +
                           "</beats>\n          <beat-type>" + std::to_string(beatType) +
                           "</beat-type>\n        </time>\n";
                }
            }
        }
        return "        <time print-object=\"no\">\n          <senza-misura/>\n        </time>\n";
    }

    // The speed the piece really plays at: a sixteenth lasts a beat of units
    // of ⌊⌊6000 / tempo⌋ / 2⌋ ms.
    void WriteTempo() {
        const std::int64_t unitMs = header_.tempo > 0 ? (6000 / header_.tempo) / 2 : 0;
        if (unitMs <= 0) {
            return;  // the piece plays in no time; no mark can say that
        }
        const double quarter =
            60000.0 / (4.0 * static_cast<double>(unit_) * static_cast<double>(unitMs));
        out_ +=
            "      <direction placement=\"above\">\n        <direction-type>\n"
            "          <metronome>\n            <beat-unit>quarter</beat-unit>\n"
            "            <per-minute>" +
            std::to_string(std::llround(quarter)) +
            "</per-minute>\n          </metronome>\n        </direction-type>\n"
            "        <sound tempo=\"" +
            Decimal(quarter) + "\"/>\n      </direction>\n";
    }

    void WriteHarmony(int degree) {
        if (degree == 0) {
            return;
        }
        Spelled root{};
        if (!SpellPitch(degree, 0, KeyIndex(header_.keyOffset), root)) {
            return;
        }
        out_ += "      <harmony>\n        <root>\n          <root-step>";
        out_ += root.step;
        out_ += "</root-step>\n";
        if (root.alter != 0) {
            out_ += "          <root-alter>" + std::to_string(root.alter) + "</root-alter>\n";
        }
        out_ += "        </root>\n        <kind>" + std::string(kTriadKinds[degree - 1]) +
                "</kind>\n      </harmony>\n";
    }

    void WriteNote(const ScoreNote& note) {
        Spelled spelled{};
        const bool sounding = SpellPitch(note.degree, note.octave, header_.keyOffset, spelled);
        const std::string syllable = note.lyric ? note.lyric->text : std::string();
        const std::int64_t length = std::max(note.units, 0);
        if (length == 0) {
            // A note of no length still stands in the notation: a grace note.
            out_ += "      <note>\n        <grace slash=\"yes\"/>\n";
            WritePitch(sounding, spelled);
            out_ += "        <voice>1</voice>\n        <type>16th</type>\n";
            WriteLyric(syllable);
            out_ += "      </note>\n";
            return;
        }
        NoteType type{};
        if (TypeFor(length, whole_, type)) {
            WriteOne(sounding, spelled, length, &type, Tie::None, syllable);
            return;
        }
        const std::vector<std::int64_t> pieces = TiedPieces(length, whole_);
        if (pieces.empty()) {
            WriteOne(sounding, spelled, length, nullptr, Tie::None, syllable);
            return;
        }
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            NoteType pieceType{};
            TypeFor(pieces[i], whole_, pieceType);
            const Tie tie = !sounding                ? Tie::None
                            : i == 0                 ? Tie::Start
                            : i + 1 == pieces.size() ? Tie::Stop
                                                     : Tie::Both;
            WriteOne(sounding, spelled, pieces[i], &pieceType, tie, i == 0 ? syllable : "");
        }
    }

    enum class Tie { None, Start, Stop, Both };

    void WriteOne(bool sounding, const Spelled& spelled, std::int64_t length, const NoteType* type,
                  Tie tie, const std::string& syllable) {
        out_ += "      <note>\n";
        WritePitch(sounding, spelled);
        out_ += "        <duration>" + std::to_string(length) + "</duration>\n";
        const bool stops = tie == Tie::Stop || tie == Tie::Both;
        const bool starts = tie == Tie::Start || tie == Tie::Both;
        if (stops) {
            out_ += "        <tie type=\"stop\"/>\n";
        }
        if (starts) {
            out_ += "        <tie type=\"start\"/>\n";
        }
        out_ += "        <voice>1</voice>\n";
        if (type != nullptr) {
            out_ += "        <type>" + std::string(type->name) + "</type>\n";
            for (int d = 0; d < type->dots; ++d) {
                out_ += "        <dot/>\n";
            }
        }
        if (stops || starts) {
            out_ += "        <notations>\n";
            if (stops) {
                out_ += "          <tied type=\"stop\"/>\n";
            }
            if (starts) {
                out_ += "          <tied type=\"start\"/>\n";
            }
            out_ += "        </notations>\n";
        }
        WriteLyric(syllable);
        out_ += "      </note>\n";
    }

    void WritePitch(bool sounding, const Spelled& spelled) {
        if (!sounding) {
            out_ += "        <rest/>\n";
            return;
        }
        out_ += "        <pitch>\n          <step>";
        out_ += spelled.step;
        out_ += "</step>\n";
        if (spelled.alter != 0) {
            out_ += "          <alter>" + std::to_string(spelled.alter) + "</alter>\n";
        }
        out_ +=
            "          <octave>" + std::to_string(spelled.octave) + "</octave>\n        </pitch>\n";
    }

    void WriteLyric(const std::string& syllable) {
        if (syllable.empty()) {
            return;
        }
        out_ +=
            "        <lyric number=\"1\">\n          <syllabic>single</syllabic>\n"
            "          <text>" +
            Escaped(syllable) + "</text>\n        </lyric>\n";
    }

    const Score& score_;
    const ScoreHeader& header_;
    const std::int64_t unit_;
    const std::int64_t whole_;
    std::string lastTime_;
    std::string out_;
};

}  // namespace

std::string WriteMusicXml(const Score& score) {
    return Writer(score).Write();
}

std::string WriteMusicXml(const Song& song, const SongPoem& poem) {
    return WriteMusicXml(MakeScore(song, &poem));
}

}  // namespace sonvale
