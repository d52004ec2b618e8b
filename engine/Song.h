#pragma once

#include <cstdint>

#include "engine/Lyric.h"

namespace sonvale {

class SeedSource;

inline constexpr int kMaxSections = 16;
inline constexpr int kMaxLines = 4;
inline constexpr int kMaxNotes = 13;

// The one record of the current piece. Within a line, slot 0 is the last note
// to sound and slot noteCount - 1 the first.
struct Song {
    // Draws the default form from the calling thread's generator.
    Song();

    std::int32_t pieceNumber = 0;
    std::uint16_t pitch[kMaxSections][kMaxLines][kMaxNotes] = {};
    std::int32_t duration[kMaxSections][kMaxLines][kMaxNotes] = {};
    std::int32_t velocity[kMaxSections][kMaxLines][kMaxNotes] = {};
    std::int32_t chord[kMaxSections][kMaxLines][kMaxNotes] = {};
    std::int32_t currentChord = 0;
    std::int32_t form = 0;
    std::int32_t variant = 0;
    std::int32_t anchorDegree = 0;
    std::int32_t sectionCount = 0;
    std::int32_t lineCount[kMaxSections] = {};
    std::int32_t noteCount[kMaxSections][kMaxLines] = {};
    std::int32_t cursorSection = 0;
    std::int32_t cursorLine = 0;
    std::int32_t cursorNote = 0;
    std::int32_t keyOffset = 0;
    std::int32_t mode = 0;
    std::int32_t tempo = 90;
    std::int32_t noteUnit = 4;

    // Composes a new piece; formRequest 0 keeps `form`, 1..7 sets it, anything
    // else draws one. Seeds this thread's generator from `seeds`.
    bool GeneratePiece(std::int32_t formRequest, SeedSource& seeds);
    bool GeneratePiece(std::int32_t formRequest);

    bool GenerateQuatrain5();
    bool GenerateQuatrain7();
    bool GenerateRegulated5();
    bool GenerateRegulated7();
    bool GenerateOldStyle5();
    bool GenerateOldStyle7();

    bool GenerateLyric();
    int DrawLineLength();
    enum class EvenRule { Plain, ThreeLine };
    void FillLine(int line, std::int32_t toneWord, std::int32_t rhythmWord, EvenRule evenRule);
    bool BuildSingleLineSection();
    bool BuildCoupletSection();
    bool BuildThreeLineSection();
    bool BuildFourLineSection();

    void FinishPiece();
    std::int32_t ChooseTransitionChord(std::int32_t previousChord, std::int32_t degree);
    std::int32_t FindCommonToneChord(std::int32_t previousChord, std::int32_t degree) const;

    // MIDI note of a degree in the current key; 0 for anything but 1, 2, 3, 5, 6.
    std::int32_t DegreeToMidiNote(std::uint32_t degree) const;

  private:
    struct RegularForm;
    bool GenerateRegular(const RegularForm& params);
    lyric::Couplet BuildCouplet();
    int ClosingColumn() const { return anchorDegree > 4 ? 1 : 0; }
    std::int32_t DrawClosingWord(int position);
    void FillSection(const lyric::LineDraft* lines, int count, std::int32_t rhythmWord,
                     EvenRule evenRule);
    void PenultimateRule(int section, int line);
    void Progression(int section, int line, int point);
};

}  // namespace sonvale
