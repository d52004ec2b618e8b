/*
 * Builds lyric sections of three or four lines around a couplet. A builder takes the two couplet
 * lines, places drawn or copied lines before, between or after them, and passes the finished list
 * with the couplet's rhythm word to FillSection. The draws made here advance random_, so their
 * order is part of the result: adding, dropping or moving one changes what the same seed gives
 * from there on.
 */
#include "engine/Composer.h"
#include "engine/Random.h"
#include "engine/Song.h"
#include "engine/Tables.h"

namespace sonvale {

using lyric::Couplet;
using lyric::LineDraft;

namespace {

std::int32_t DrawAnyToneWord(Random& random) {
    return tables::ToneEntry(random.Next() % 78);
}

enum class Placement { Front, End, Middle };

Placement DrawPlacement(Random& random) {
    // About 40% go to the front; the second draw splits the other 60% into 24% end and 36% middle.
    if (random.Next() % 100 < 40) {
        return Placement::Front;
    }
    return random.Next() % 100 < 40 ? Placement::End : Placement::Middle;
}

}  // namespace

bool Composer::BuildThreeLineSection() {
    const Couplet couplet = BuildCouplet();
    const LineDraft& first = couplet.lines[0];
    const LineDraft& second = couplet.lines[1];
    const std::int32_t length = DrawLineLength();
    // Drawn before the placement is known and used only by a middle line. A front line draws its
    // own word, but this draw still advances the generator.
    const std::int32_t fresh = DrawAnyToneWord(random_);
    LineDraft lines[3];
    switch (DrawPlacement(random_)) {
        case Placement::Front:
            lines[0] = {DrawAnyToneWord(random_), length};
            lines[1] = first;
            lines[2] = second;
            break;
        case Placement::End: {
            // A high closing degree keeps the couplet's position; a low one draws its own.
            const int position = ClosingColumn() == 1 ? couplet.position : random_.Next() % 2;
            lines[0] = first;
            lines[1] = second;
            lines[2] = {DrawClosingWord(position), length};
            break;
        }
        case Placement::Middle:
            lines[0] = first;
            lines[1] = {fresh, length};
            lines[2] = second;
            break;
    }
    FillSection(lines, 3, couplet.rhythmWord, EvenRule::ThreeLine);
    return true;
}

bool Composer::BuildFourLineSection() {
    const Couplet couplet = BuildCouplet();
    const LineDraft& first = couplet.lines[0];
    const LineDraft& second = couplet.lines[1];

    // Third line: here lengths and tone words travel to different lines.
    const std::int32_t length3 = DrawLineLength();
    const std::int32_t fresh3 = DrawAnyToneWord(random_);
    LineDraft three[3];
    switch (DrawPlacement(random_)) {
        case Placement::Front:
            three[0] = {fresh3, length3};
            three[1] = first;
            three[2] = second;
            break;
        case Placement::End:
            three[0] = first;
            // The couplet's second line is split up: its tone word takes the new length, and its
            // old length goes to the closing word.
            three[1] = {second.tone, length3};
            three[2] = {DrawClosingWord(couplet.position), second.length};
            break;
        case Placement::Middle:
            three[0] = first;
            three[1] = {fresh3, second.length};
            three[2] = {second.tone, length3};
            break;
    }

    // Fourth line: a fresh line or a copy of one of the three, at any position.
    const std::int32_t length4 = DrawLineLength();
    const std::int32_t fresh4 = DrawAnyToneWord(random_);
    int position = 2;
    // The chained draws give position 0 about 30%, position 3 about 10% (10 in 70 of the remaining
    // 70%), and positions 1 and 2 about 30% each.
    if (random_.Next() % 100 < 30) {
        position = 0;
    } else if (random_.Next() % 70 < 10) {
        position = 3;
    } else if (random_.Next() % 60 < 30) {
        position = 1;
    }
    LineDraft added;
    if (position == 3) {
        const int j = ClosingColumn() == 1 ? couplet.position : random_.Next() % 2;
        added = {DrawClosingWord(j), length4};
        // Half of the added closing lines take the length of the line before them.
        if (random_.Next() % 2 == 1) {
            added.length = three[2].length;
        }
    } else if (random_.Next() % 100 < 30) {
        // Before the end, about 30% are fresh and 20% copy the first line; the other half copies
        // the second or third, two to one.
        added = {fresh4, length4};
    } else if (random_.Next() % 70 < 20) {
        added = three[0];
    } else {
        added = random_.Next() % 30 < 20 ? three[1] : three[2];
    }

    LineDraft lines[4];
    for (int l = 0, from = 0; l < 4; ++l) {
        // `from` advances only when a line of `three` is taken, so position 1 gives three[0],
        // added, three[1], three[2].
        lines[l] = l == position ? added : three[from++];
    }
    FillSection(lines, 4, couplet.rhythmWord, EvenRule::Plain);
    return true;
}

}  // namespace sonvale
