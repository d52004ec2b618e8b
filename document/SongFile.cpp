#include "document/SongFile.h"

#include <cstring>

#include "document/AtomicFile.h"

namespace sonvale {
namespace {

// 28 header bytes, every count at its maximum and every slot filled.
constexpr std::size_t kLargestFile = 28 + 4 * kMaxSections + 4 * kMaxSections * kMaxLines +
                                     14 * kMaxSections * kMaxLines * kMaxNotes;

void PutInt(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

void PutInt32(std::vector<std::uint8_t>& out, std::int32_t value) {
    PutInt(out, static_cast<std::uint32_t>(value), 4);
}

class Reader {
  public:
    Reader(std::span<const std::uint8_t> bytes, std::string& error)
        : bytes_(bytes), error_(error) {}

    std::size_t offset() const { return offset_; }
    bool AtEnd() const { return offset_ == bytes_.size(); }

    bool Int32(const std::string& field, std::int32_t& value) {
        std::uint32_t raw = 0;
        if (!Raw(field, 4, raw)) {
            return false;
        }
        value = static_cast<std::int32_t>(raw);
        return true;
    }

    bool UInt16(const std::string& field, std::uint16_t& value) {
        std::uint32_t raw = 0;
        if (!Raw(field, 2, raw)) {
            return false;
        }
        value = static_cast<std::uint16_t>(raw);
        return true;
    }

    // An int32 that must lie in [low, high]; `high` < 0 means no upper bound.
    bool Count(const std::string& field, std::int32_t low, std::int32_t high, std::int32_t& value) {
        const std::size_t at = offset_;
        if (!Int32(field, value)) {
            return false;
        }
        if (value < low || (high >= 0 && value > high)) {
            return Fail(field, at,
                        std::to_string(value) + " is out of range (" + std::to_string(low) +
                            (high >= 0 ? ".." + std::to_string(high) : " or more") + ")");
        }
        return true;
    }

    bool Fail(const std::string& field, std::size_t at, const std::string& why) {
        error_ = field + " at byte " + std::to_string(at) + ": " + why;
        return false;
    }

  private:
    bool Raw(const std::string& field, int width, std::uint32_t& raw) {
        if (bytes_.size() - offset_ < static_cast<std::size_t>(width)) {
            return Fail(field, offset_,
                        "the file ends early (" + std::to_string(bytes_.size()) + " bytes)");
        }
        raw = 0;
        for (int i = 0; i < width; ++i) {
            raw |= static_cast<std::uint32_t>(bytes_[offset_ + static_cast<std::size_t>(i)])
                   << (8 * i);
        }
        offset_ += static_cast<std::size_t>(width);
        return true;
    }

    std::span<const std::uint8_t> bytes_;
    std::string& error_;
    std::size_t offset_ = 0;
};

// Copies only what a file carries; cursors, piece number and the rest stay.
void CommitSavedFields(const Song& from, Song& to) {
    to.keyOffset = from.keyOffset;
    to.mode = from.mode;
    to.tempo = from.tempo;
    to.noteUnit = from.noteUnit;
    to.form = from.form;
    to.anchorDegree = from.anchorDegree;
    to.sectionCount = from.sectionCount;
    for (int s = 0; s < from.sectionCount; ++s) {
        to.lineCount[s] = from.lineCount[s];
        for (int l = 0; l < from.lineCount[s]; ++l) {
            to.noteCount[s][l] = from.noteCount[s][l];
            for (int n = 0; n < from.noteCount[s][l]; ++n) {
                to.pitch[s][l][n] = from.pitch[s][l][n];
                to.duration[s][l][n] = from.duration[s][l][n];
                to.velocity[s][l][n] = from.velocity[s][l][n];
                to.chord[s][l][n] = from.chord[s][l][n];
            }
        }
    }
}

std::string Slot(int s, int l, int n) {
    return "[" + std::to_string(s) + "][" + std::to_string(l) + "][" + std::to_string(n) + "]";
}

}  // namespace

std::vector<std::uint8_t> EncodeSong(const Song& song) {
    std::vector<std::uint8_t> out;
    for (std::int32_t v : {song.keyOffset, song.mode, song.tempo, song.noteUnit, song.form,
                           song.anchorDegree, song.sectionCount}) {
        PutInt32(out, v);
    }
    for (int s = 0; s < song.sectionCount; ++s) {
        PutInt32(out, song.lineCount[s]);
        for (int l = 0; l < song.lineCount[s]; ++l) {
            PutInt32(out, song.noteCount[s][l]);
            for (int n = 0; n < song.noteCount[s][l]; ++n) {
                PutInt(out, song.pitch[s][l][n], 2);
                PutInt32(out, song.duration[s][l][n]);
                PutInt32(out, song.velocity[s][l][n]);
                PutInt32(out, song.chord[s][l][n]);
            }
        }
    }
    return out;
}

bool DecodeSong(std::span<const std::uint8_t> bytes, Song& song, std::string& error) {
    // Parse into a copy so that a bad file leaves `song` as it was.
    Song parsed = song;
    Reader in(bytes, error);
    if (!in.Int32("keyOffset", parsed.keyOffset) || !in.Int32("mode", parsed.mode) ||
        !in.Count("tempo", 1, -1, parsed.tempo) || !in.Int32("noteUnit", parsed.noteUnit) ||
        !in.Int32("form", parsed.form) || !in.Int32("anchorDegree", parsed.anchorDegree) ||
        !in.Count("sectionCount", 0, kMaxSections, parsed.sectionCount)) {
        return false;
    }
    for (int s = 0; s < parsed.sectionCount; ++s) {
        const std::string section = "[" + std::to_string(s) + "]";
        if (!in.Count("lineCount" + section, 0, kMaxLines, parsed.lineCount[s])) {
            return false;
        }
        for (int l = 0; l < parsed.lineCount[s]; ++l) {
            const std::string line = section + "[" + std::to_string(l) + "]";
            if (!in.Count("noteCount" + line, 0, kMaxNotes, parsed.noteCount[s][l])) {
                return false;
            }
            for (int n = 0; n < parsed.noteCount[s][l]; ++n) {
                const std::string slot = Slot(s, l, n);
                if (!in.UInt16("pitch" + slot, parsed.pitch[s][l][n]) ||
                    !in.Count("duration" + slot, 0, -1, parsed.duration[s][l][n]) ||
                    !in.Int32("velocity" + slot, parsed.velocity[s][l][n]) ||
                    !in.Int32("chord" + slot, parsed.chord[s][l][n])) {
                    return false;
                }
            }
        }
    }
    if (!in.AtEnd()) {
        return in.Fail(
            "end of file", in.offset(),
            std::to_string(bytes.size() - in.offset()) + " unexpected bytes after the last note");
    }
    CommitSavedFields(parsed, song);
    return true;
}

bool ReadSongFile(const std::string& path, Song& song, std::string& error) {
    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile(path, kLargestFile, bytes, error)) {
        return false;
    }
    std::string why;
    if (!DecodeSong(bytes, song, why)) {
        error = path + ": " + why;
        return false;
    }
    return true;
}

bool WriteSongFile(const std::string& path, const Song& song, std::string& error) {
    return WriteFileAtomically(path, EncodeSong(song), error);
}

}  // namespace sonvale
