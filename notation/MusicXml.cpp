/*
 * Turns a score into a MusicXML 4.0 partwise document with a single part, returned as UTF-8 text.
 * The Writer has BarsOf cut the score into bars, then builds a pugixml tree from the top down:
 * header, part list, and measures whose notes become one or more printed notes each. Lengths stay
 * in the bars' integer units, and the divisions element tells a reader how many make a quarter. A
 * length that no single note type can show is split into tied pieces. The format prescribes the
 * order of elements, so statements that append children must not be swapped.
 */
#include "notation/MusicXml.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string_view>
#include <vector>

#include "notation/ScoreBars.h"
#include "notation/Spelling.h"
#include "score/Score.h"

namespace sonvale {

namespace {

using pugi::xml_node;

constexpr const char* kComposer = "吟律坊";

// A note split into more tied pieces than this is written as one note of the
// exact length without a printed type: only absurd hand-made lengths get there.
constexpr int kMaxTiedPieces = 16;

// A printed note value. The name points at a literal in kTypeNames, so copies own nothing.
struct NoteType {
    const char* name;
    int dots;
};

// Types from the maxima (8 wholes, exponent -3) down to the 1024th (exponent 10).
constexpr const char* kTypeNames[] = {"maxima",  "long",   "breve", "whole", "half",
                                      "quarter", "eighth", "16th",  "32nd",  "64th",
                                      "128th",   "256th",  "512th", "1024th"};
// Exponent e means a length of whole / 2^e, and its name stands at index e - kMinExponent. The
// table holds fourteen names for -3 to 10, so the bounds and the table have to change together.
constexpr int kMinExponent = -3;
constexpr int kMaxExponent = 10;

// A length of `length` units, with `whole` units to the whole note, as one
// printed type with up to three dots; false if there is none.
bool TypeFor(std::int64_t length, std::int64_t whole, NoteType& out) {
    // With 16 units to the whole, a length of 6 is found at exponent 2 with one dot, a dotted
    // quarter: 6 << 6 and (16 * 3) << 3 are both 384. Integers keep the comparison exact. A length
    // of 0 matches nothing.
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
    // Takes the largest size that still fits, again and again. With 16 units to the whole, 13
    // becomes 8 + 4 + 1: a half, a quarter and a 16th.
    for (int exponent = kMinExponent; exponent <= kMaxExponent && left > 0; ++exponent) {
        const std::int64_t scaled = whole << -kMinExponent;  // units in a maxima, times 8
        // With 12 units to the whole the sizes are 96, 48, 24, 12, 6 and 3; 96 cannot be divided
        // by 64, so the search ends there. A length of 5 then leaves 2 over and gives an empty
        // result.
        if (scaled % (std::int64_t{1} << (exponent - kMinExponent)) != 0) {
            break;  // this type is no whole number of units, nor are shorter ones
        }
        const std::int64_t size = scaled >> (exponent - kMinExponent);
        while (left >= size) {
            // Checked before the push, so sixteen pieces are allowed and the need for a
            // seventeenth gives up. This also keeps a huge length from filling memory with
            // maximas.
            if (static_cast<int>(pieces.size()) == kMaxTiedPieces) {
                return {};
            }
            pieces.push_back(size);
            left -= size;
        }
    }
    // With a remainder the pieces would add up to less than the note, so the caller gets none and
    // writes the exact length instead.
    return left == 0 ? pieces : std::vector<std::int64_t>{};
}

// XML allows no control characters but tab and line ends; the library
// escapes the rest.
std::string Clean(std::string_view text) {
    std::string out;
    for (const char c : text) {
        // The cast matters where char is signed: the bytes of Chinese characters in UTF-8 would be
        // negative, fall below 0x20 and be dropped.
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n' || c == '\r') {
            out += c;
        }
    }
    return out;
}

std::string Decimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    std::string out = text;
    // Two decimals are printed first, so the zeros stripped are those after the point: 92.50
    // becomes 92.5, and 100.00 becomes 100 once the point goes too, not 1.
    while (!out.empty() && out.back() == '0') {
        out.pop_back();
    }
    if (!out.empty() && out.back() == '.') {
        out.pop_back();
    }
    return out;
}

// Clean returns a string of its own, which ends in the zero a string_view may lack and lives until
// pugixml has copied it into the tree.
void Text(xml_node parent, const char* name, std::string_view value) {
    parent.append_child(name).text().set(Clean(value).c_str());
}

void Number(xml_node parent, const char* name, std::int64_t value) {
    parent.append_child(name).text().set(static_cast<long long>(value));
}

// Seen from one printed note: Stop ends a tie from the note before, Start begins one to the next,
// and Both marks a middle piece.
enum class Tie { None, Start, Stop, Both };

Tie Joined(bool stops, bool starts) {
    return stops && starts ? Tie::Both : stops ? Tie::Stop : starts ? Tie::Start : Tie::None;
}

// Keeps references to the score's header and to the instrument, and its bars reach their notes
// through pointers, so score and instrument must live until Write has returned.
class Writer {
  public:
    Writer(const Score& score, const MusicXmlInstrument& instrument)
        : header_(score.header),
          instrument_(instrument),
          bars_(BarsOf(score)),
          whole_(4 * bars_.unitsPerQuarter) {}

    std::string Write() {
        pugi::xml_document document;
        // The declaration is added by hand to carry the standalone attribute; pugixml does not
        // write its own when the tree has one.
        xml_node declaration = document.append_child(pugi::node_declaration);
        declaration.append_attribute("version") = "1.0";
        declaration.append_attribute("encoding") = "UTF-8";
        declaration.append_attribute("standalone") = "no";
        document.append_child(pugi::node_doctype)
            .set_value(
                "score-partwise PUBLIC \"-//Recordare//DTD MusicXML 4.0 Partwise//EN\" "
                "\"http://www.musicxml.org/dtds/partwise.dtd\"");
        xml_node root = document.append_child("score-partwise");
        root.append_attribute("version") = "4.0";
        WriteHeader(root);
        WritePartList(root);
        xml_node part = root.append_child("part");
        // Must equal the id that WritePartList gives the score-part, since the format joins the
        // music to its part by it.
        part.append_attribute("id") = "P1";
        WriteMeasures(part);
        std::ostringstream out;
        document.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
        return out.str();
    }

  private:
    void WriteHeader(xml_node root) {
        const std::string title =
            header_.poemTitle.empty() ? header_.pieceTitle : header_.poemTitle;
        Text(root.append_child("work"), "work-title", title);
        Text(root, "movement-title", title);
        xml_node identification = root.append_child("identification");
        xml_node composer = identification.append_child("creator");
        composer.append_attribute("type") = "composer";
        composer.text().set(kComposer);
        if (!header_.poemAuthor.empty()) {
            xml_node poet = identification.append_child("creator");
            poet.append_attribute("type") = "poet";
            poet.text().set(Clean(header_.poemAuthor).c_str());
        }
        Text(identification.append_child("encoding"), "software", "Sonvale");
    }

    void WritePartList(xml_node root) {
        xml_node part = root.append_child("part-list").append_child("score-part");
        part.append_attribute("id") = "P1";
        Text(part, "part-name", instrument_.name);
        // A negative program means that no sound is chosen: the part then has its name alone,
        // without the instrument and MIDI elements.
        if (instrument_.program < 0) {
            return;
        }
        xml_node sound = part.append_child("score-instrument");
        // The midi-instrument below refers to this element by the same id, so the two strings have
        // to agree.
        sound.append_attribute("id") = "P1-I1";
        Text(sound, "instrument-name", instrument_.name);
        xml_node midi = part.append_child("midi-instrument");
        midi.append_attribute("id") = "P1-I1";
        // Values out of range move to the nearest allowed one: channel 0 is written as 1, and
        // program 200 becomes 127 and is written as 128.
        Number(midi, "midi-channel", std::clamp(instrument_.channel, 1, 16));
        // MusicXML counts programs from 1.
        Number(midi, "midi-program", std::clamp(instrument_.program, 0, 127) + 1);
    }

    void WriteMeasures(xml_node part) {
        if (bars_.bars.empty()) {
            // A score needs a measure; an empty piece gets one that holds only its attributes.
            xml_node measure = part.append_child("measure");
            measure.append_attribute("number") = "1";
            WriteAttributes(measure, true, TimeSignature{});
            WriteTempo(measure);
            return;
        }
        // A pickup takes number 0, so that the first full bar is number 1.
        int number = bars_.bars.front().pickup ? 0 : 1;
        for (std::size_t b = 0; b < bars_.bars.size(); ++b, ++number) {
            const Bar& bar = bars_.bars[b];
            xml_node measure = part.append_child("measure");
            measure.append_attribute("number") = number;
            if (bar.pickup) {
                measure.append_attribute("implicit") = "yes";
            }
            // The first bar gets its attributes whether or not it shows a time, because they also
            // carry the divisions, without which its durations mean nothing. They go in before the
            // notes they apply to.
            if (b == 0 || bar.showsTime) {
                WriteAttributes(measure, b == 0, bar.time);
            }
            if (b == 0) {
                WriteTempo(measure);
            }
            for (const BarNote& piece : bar.notes) {
                // A chord belongs to the start of its note; a piece carried over from before would
                // name it a second time. The harmony is appended ahead of the note because its
                // place in the measure sets the beat it falls on.
                if (!piece.tiedFromPrevious) {
                    WriteHarmony(measure, piece.note->ChordRoot());
                }
                WriteNote(measure, piece);
            }
            xml_node barline = measure.append_child("barline");
            barline.append_attribute("location") = "right";
            Text(barline, "bar-style",
                 bar.end == BarEnd::Final    ? "light-heavy"
                 : bar.end == BarEnd::Double ? "light-light"
                                             : "regular");
        }
    }

    // The first measure's attributes carry the divisions, key and clef as
    // well as the time.
    void WriteAttributes(xml_node measure, bool first, const TimeSignature& time) {
        xml_node attributes = measure.append_child("attributes");
        if (first) {
            // The units per quarter go out unchanged, so WriteOne can write lengths as durations
            // without converting them: with 4 divisions, a quarter lasts 4.
            Number(attributes, "divisions", bars_.unitsPerQuarter);
            xml_node key = attributes.append_child("key");
            Number(key, "fifths", SpellKey(header_.keyOffset).fifths);
            Text(key, "mode", "major");
        }
        xml_node timeNode = attributes.append_child("time");
        // Without beats there is no fraction to give, and the format's element for unmeasured
        // music takes its place.
        if (time.beats > 0) {
            Number(timeNode, "beats", time.beats);
            Number(timeNode, "beat-type", time.beatType);
        } else {
            timeNode.append_child("senza-misura");
        }
        if (first) {
            xml_node clef = attributes.append_child("clef");
            Text(clef, "sign", "G");
            Number(clef, "line", 2);
        }
    }

    void WriteTempo(xml_node measure) {
        if (header_.quarterTempo <= 0) {
            return;  // the piece plays in no time; no mark can say that
        }
        xml_node direction = measure.append_child("direction");
        direction.append_attribute("placement") = "above";
        xml_node metronome = direction.append_child("direction-type").append_child("metronome");
        Text(metronome, "beat-unit", "quarter");
        Number(metronome, "per-minute", header_.TempoMark());
        // The metronome mark above shows the whole number from TempoMark, while playback keeps up
        // to two decimals, such as 92.5.
        direction.append_child("sound").append_attribute("tempo") =
            Decimal(header_.quarterTempo).c_str();
    }

    // The remainder of a negative number is negative in C++, so 12 is added before the second one:
    // an offset of -3 becomes 9, and 14 becomes 2. WriteNote passes the offset unreduced, since a
    // note's octave depends on it. Degree 0 stands for no chord.
    void WriteHarmony(xml_node measure, int degree) {
        SpelledPitch root{};
        // A chord is named in the key of the same name, whatever octave a hand-made key lifts it
        // to.
        if (degree == 0 || !SpellPitch(degree, 0, (header_.keyOffset % 12 + 12) % 12, root)) {
            return;
        }
        xml_node harmony = measure.append_child("harmony");
        xml_node rootNode = harmony.append_child("root");
        Text(rootNode, "root-step", std::string(1, root.step));
        if (root.alter != 0) {
            Number(rootNode, "root-alter", root.alter);
        }
        Text(harmony, "kind", ChordKind(degree));
    }

    void WriteNote(xml_node measure, const BarNote& piece) {
        const ScoreNote& note = *piece.note;
        SpelledPitch spelled{};
        // Where SpellPitch fails, the note is written as a rest and spelled is not read.
        const bool sounding = SpellPitch(note.degree, note.octave, header_.keyOffset, spelled);
        const bool first = !piece.tiedFromPrevious;
        // A rest's pieces are rests side by side, not tied.
        const bool tieIn = sounding && piece.tiedFromPrevious;
        const bool tieOut = sounding && piece.tiesToNext;
        // Has to come before the searches for a type: a length of 0 fits no type and splits into
        // no pieces, so it would end up as an ordinary note with a duration of 0. A grace note has
        // no duration element.
        if (piece.length == 0) {
            // A note of no length still stands in the notation: a grace note.
            xml_node out = measure.append_child("note");
            out.append_child("grace").append_attribute("slash") = "yes";
            WritePitch(out, sounding, spelled);
            Number(out, "voice", 1);
            Text(out, "type", "16th");
            WriteLyric(out, note, first, piece);
            return;
        }
        NoteType type{};
        if (TypeFor(piece.length, whole_, type)) {
            WriteOne(measure, piece, sounding, spelled, piece.length, &type, Joined(tieIn, tieOut),
                     first, true);
            return;
        }
        const std::vector<std::int64_t> parts = TiedPieces(piece.length, whole_);
        // No set of plain types fits, so the exact duration is written with a null type, and the
        // note keeps its right length in playback.
        if (parts.empty()) {
            WriteOne(measure, piece, sounding, spelled, piece.length, nullptr,
                     Joined(tieIn, tieOut), first, true);
            return;
        }
        // For a length of 13 with 16 units to the whole, and no ties to neighbouring bars, the
        // parts 8, 4 and 1 get Start, Both and Stop. Ties from or to other pieces of the note join
        // in at the first and last part. A rest split the same way gets None on its parts.
        for (std::size_t i = 0; i < parts.size(); ++i) {
            NoteType partType{};
            TypeFor(parts[i], whole_, partType);
            const bool lastPart = i + 1 == parts.size();
            const Tie tie = sounding ? Joined(i > 0 || tieIn, !lastPart || tieOut) : Tie::None;
            WriteOne(measure, piece, sounding, spelled, parts[i], &partType, tie, first && i == 0,
                     lastPart);
        }
    }

    // One printed note: `opens` is the first of the note's pieces, `closes`
    // the last of this bar's piece.
    void WriteOne(xml_node measure, const BarNote& piece, bool sounding,
                  const SpelledPitch& spelled, std::int64_t length, const NoteType* type, Tie tie,
                  bool opens, bool closes) {
        xml_node out = measure.append_child("note");
        WritePitch(out, sounding, spelled);
        Number(out, "duration", length);
        const bool stops = tie == Tie::Stop || tie == Tie::Both;
        const bool starts = tie == Tie::Start || tie == Tie::Both;
        // Ties are written twice, as the format asks: tie here for the sound, and tied under
        // notations for the printed arc. A middle piece has both, stop before start.
        if (stops) {
            out.append_child("tie").append_attribute("type") = "stop";
        }
        if (starts) {
            out.append_child("tie").append_attribute("type") = "start";
        }
        Number(out, "voice", 1);
        if (type != nullptr) {
            Text(out, "type", type->name);
            for (int d = 0; d < type->dots; ++d) {
                out.append_child("dot");
            }
        }
        // The slur flags belong to the bar's whole piece, which may be printed as several notes;
        // opens and closes narrow them to the first and the last, so that the slur neither starts
        // nor stops twice.
        const bool slurStarts = piece.slurStarts && opens;
        const bool slurStops = piece.slurStops && closes;
        if (stops || starts || slurStarts || slurStops) {
            xml_node notations = out.append_child("notations");
            if (stops) {
                notations.append_child("tied").append_attribute("type") = "stop";
            }
            if (starts) {
                notations.append_child("tied").append_attribute("type") = "start";
            }
            if (slurStarts) {
                xml_node slur = notations.append_child("slur");
                slur.append_attribute("type") = "start";
                slur.append_attribute("number") = 1;
            }
            if (slurStops) {
                xml_node slur = notations.append_child("slur");
                slur.append_attribute("type") = "stop";
                // Start and stop carry the same number, by which a reader pairs them.
                slur.append_attribute("number") = 1;
            }
        }
        WriteLyric(out, *piece.note, opens, piece, closes);
    }

    static void WritePitch(xml_node note, bool sounding, const SpelledPitch& spelled) {
        if (!sounding) {
            note.append_child("rest");
            return;
        }
        xml_node pitch = note.append_child("pitch");
        Text(pitch, "step", std::string(1, spelled.step));
        // A natural pitch has no alter element; step and octave say enough.
        if (spelled.alter != 0) {
            Number(pitch, "alter", spelled.alter);
        }
        Number(pitch, "octave", spelled.octave);
    }

    // The character on the first of its note's pieces, held on (extend)
    // through a melisma, which ends with an extend's stop.
    static void WriteLyric(xml_node note, const ScoreNote& sung, bool opens, const BarNote& piece,
                           bool closes = true) {
        // A note gets one lyric element at most. When it opens with a character that wins, and an
        // extend's stop is written only on a closing note without one. The grace note's call
        // leaves closes at its default, as it is printed as a single note.
        if (opens && sung.lyric && !sung.lyric->text.empty()) {
            xml_node lyric = note.append_child("lyric");
            lyric.append_attribute("number") = "1";
            Text(lyric, "syllabic", "single");
            Text(lyric, "text", sung.lyric->text);
            if (piece.slurStarts) {
                lyric.append_child("extend").append_attribute("type") = "start";
            }
        } else if (piece.slurStops && closes) {
            xml_node lyric = note.append_child("lyric");
            lyric.append_attribute("number") = "1";
            lyric.append_child("extend").append_attribute("type") = "stop";
        }
    }

    const ScoreHeader& header_;
    const MusicXmlInstrument& instrument_;
    // Must stay declared before whole_, which is computed from it: members are initialised in the
    // order of declaration.
    const ScoreBars bars_;
    const std::int64_t whole_;
};

}  // namespace

std::string WriteMusicXml(const Score& score, const MusicXmlInstrument& instrument) {
    return Writer(score, instrument).Write();
}

std::string WriteMusicXml(const Song& song, const SongPoem& poem,
                          const MusicXmlInstrument& instrument) {
    // The score made here is a temporary that lives until the full expression ends, so the
    // Writer's references hold while it works, and the text returned does not depend on them.
    return WriteMusicXml(MakeScore(song, &poem), instrument);
}

}  // namespace sonvale
