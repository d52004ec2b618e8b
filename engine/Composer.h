#pragma once

#include <cstdint>

#include "engine/Lyric.h"
#include "engine/Song.h"

namespace sonvale {

class Random;
class SeedSource;
struct SongPoem;
struct SungPoem;

// Composes pieces into a Song. Every draw comes from `random`, in the order
// each step prescribes, so a seed and the song's form and note unit decide the
// notes. Both must outlive the composer.
class Composer {
  public:
    Composer(Song& song, Random& random) : song_(song), random_(random) {}

    // Composes a new piece: formRequest 0 keeps the song's form, 1..7 sets
    // it, anything else draws one. Seeds `random` from `seeds` first. In the
    // singing style the form's tone patterns are drawn as in the classic one
    // and then sung (GenerateSungPiece's melody, rhythm and chords).
    bool GeneratePiece(std::int32_t formRequest, SeedSource& seeds);

    // Composes a melody for `poem`, one note per character, with the draws
    // GeneratePiece makes for the poem's form; in the singing style, as
    // GenerateSungPiece does. False, with the song as it was, for a poem that
    // does not fit the record (see PoemFitsSong).
    bool GeneratePoemPiece(const SongPoem& poem, SeedSource& seeds);

    // Composes a singing piece for `poem` (and sets the song's style to it):
    // one syllable-bearing note per character in its class, lengths from the
    // tones, the stops and the rhyme, bars of 2/4 or 4/4, passing notes,
    // cadences and chords. False, with the song as it was, for a poem that
    // does not fit the record (SungPoemFitsSong).
    bool GenerateSungPiece(const SungPoem& poem, SeedSource& seeds);

    // The tone word a line of the last piece this composer drew or set was
    // written from: base-3 digit n for the line's n-th character from its end.
    std::int32_t LineToneWord(int section, int line) const;

    bool GenerateQuatrain5();
    bool GenerateQuatrain7();
    bool GenerateRegulated5();
    bool GenerateRegulated7();
    bool GenerateOldStyle5();
    bool GenerateOldStyle7();

    bool GenerateLyric();
    int DrawLineLength();
    enum class EvenRule { Plain, ThreeLine };
    // Fills line `line` of the section at the song's cursor.
    void FillLine(int line, std::int32_t toneWord, std::int32_t rhythmWord, EvenRule evenRule);
    bool BuildSingleLineSection();
    bool BuildCoupletSection();
    bool BuildThreeLineSection();
    bool BuildFourLineSection();

    // The penultimate-note rule and the chord marks of the whole piece.
    void FinishPiece();
    std::int32_t ChooseTransitionChord(std::int32_t previousChord, std::int32_t degree);
    static std::int32_t FindCommonToneChord(std::int32_t previousChord, std::int32_t degree);

  private:
    struct RegularForm;
    bool GenerateRegular(const RegularForm& params);
    void SetPoem(const SongPoem& poem);
    lyric::Couplet BuildCouplet();
    int ClosingColumn() const;
    std::int32_t DrawClosingWord(int position);
    void FillSection(const lyric::LineDraft* lines, int count, std::int32_t rhythmWord,
                     EvenRule evenRule);
    bool ParityEven();
    void PenultimateRule(int section, int line);
    void Progression(int section, int line, int point);
    void ComposeSinging(const SungPoem& poem);
    SungPoem PatternPoem() const;

    Song& song_;
    Random& random_;
    std::int32_t toneWords_[kMaxSections][kMaxLines] = {};
};

// Composes a piece into `song` with a generator of its own. GeneratePiece
// seeds the generator first, so only a caller whose own draws follow (the
// performer) needs to keep one.
bool GeneratePiece(Song& song, std::int32_t formRequest, SeedSource& seeds);

// The same for a poem.
bool GeneratePoemPiece(Song& song, const SongPoem& poem, SeedSource& seeds);
bool GenerateSungPiece(Song& song, const SungPoem& poem, SeedSource& seeds);

}  // namespace sonvale
