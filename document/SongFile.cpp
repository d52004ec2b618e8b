#include "document/SongFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "document/AtomicFile.h"
#include "document/PoemBlock.h"
#include "document/StyleBlock.h"
#include "engine/SongPoem.h"
#include "i18n/Format.h"
#include "i18n/SystemError.h"

namespace sonvale {
namespace {

constexpr std::size_t kHeaderBytes = 28;
// The header, every count at its maximum and every slot filled.
constexpr std::size_t kLargestFile = kHeaderBytes + 4 * kMaxSections +
                                     4 * kMaxSections * kMaxLines +
                                     14 * kMaxSections * kMaxLines * kMaxNotes;

void PutInt(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

void PutInt32(std::vector<std::uint8_t>& out, std::int32_t value) {
    PutInt(out, static_cast<std::uint32_t>(value), 4);
}

// Where a field lies, as a person would count: section, line and note from 1;
// 0 for a level the field is not inside. The name is marked for the catalogue.
struct Field {
    std::string_view name;
    int section = 0;
    int line = 0;
    int note = 0;

    // Built only when a reason is, so a good file costs no strings.
    std::string Place() const {
        if (note > 0) {
            return i18n::Tr("section {}, line {}, note {}", section, line, note);
        }
        if (line > 0) {
            return i18n::Tr("section {}, line {}", section, line);
        }
        return section > 0 ? i18n::Tr("section {}", section) : std::string();
    }
    std::string Name() const { return std::string(i18n::Translate(name)); }
};

// Each reason is one whole sentence in the catalogue, with or without a place,
// so that a translation may order its parts as its language does.
std::string EndsBefore(const Field& field) {
    const std::string place = field.Place();
    return place.empty() ? i18n::Tr("the file ends before the {}", field.Name())
                         : i18n::Tr("{}: the file ends before the {}", place, field.Name());
}

std::string Outside(const Field& field, std::int32_t value, std::int32_t low, std::int32_t high) {
    const std::string place = field.Place();
    return place.empty()
               ? i18n::Tr("{} {} is outside {}..{}", field.Name(), value, low, high)
               : i18n::Tr("{}: {} {} is outside {}..{}", place, field.Name(), value, low, high);
}

std::string Below(const Field& field, std::int32_t value, std::int32_t low) {
    const std::string place = field.Place();
    return place.empty() ? i18n::Tr("{} {} is below {}", field.Name(), value, low)
                         : i18n::Tr("{}: {} {} is below {}", place, field.Name(), value, low);
}

// The little-endian fields of a piece, each fault naming its field and byte.
class FieldReader {
  public:
    FieldReader(std::span<const std::uint8_t> bytes, std::uint64_t base, std::string& error)
        : bytes_(bytes), base_(base), error_(error) {}

    std::size_t offset() const { return offset_; }
    bool AtEnd() const { return offset_ == bytes_.size(); }

    bool Int32(const Field& field, std::int32_t& value) {
        std::uint32_t raw = 0;
        if (!Raw(field, 4, raw)) {
            return false;
        }
        value = static_cast<std::int32_t>(raw);
        return true;
    }

    bool UInt16(const Field& field, std::uint16_t& value) {
        std::uint32_t raw = 0;
        if (!Raw(field, 2, raw)) {
            return false;
        }
        value = static_cast<std::uint16_t>(raw);
        return true;
    }

    // An int32 that must lie in [low, high]; `high` < 0 means no upper bound.
    bool Count(const Field& field, std::int32_t low, std::int32_t high, std::int32_t& value) {
        const std::size_t at = offset_;
        if (!Int32(field, value)) {
            return false;
        }
        if (value < low || (high >= 0 && value > high)) {
            return Fail(at,
                        high >= 0 ? Outside(field, value, low, high) : Below(field, value, low));
        }
        return true;
    }

    bool Fail(std::size_t at, const std::string& why) {
        error_ = i18n::Tr("{} (byte {})", why, base_ + at);
        return false;
    }

  private:
    bool Raw(const Field& field, int width, std::uint32_t& raw) {
        if (bytes_.size() - offset_ < static_cast<std::size_t>(width)) {
            return Fail(offset_, EndsBefore(field));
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
    std::uint64_t base_;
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
    to.style = from.style;
    to.beatsPerBar = from.beatsPerBar;
    to.pickup = from.pickup;
    std::memcpy(to.melisma, from.melisma, sizeof to.melisma);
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

// Parses one piece from the start of `bytes` into a copy, so that a bad file
// leaves `song` as it was; `base` is where `bytes` starts in the file.
bool DecodePiece(std::span<const std::uint8_t> bytes, std::uint64_t base, bool wholeFile,
                 Song& song, std::string& error, std::size_t* used = nullptr) {
    using i18n::Noop;
    Song parsed = song;
    FieldReader in(bytes, base, error);
    if (!in.Int32({Noop("key")}, parsed.keyOffset) || !in.Int32({Noop("mode")}, parsed.mode) ||
        !in.Count({Noop("tempo")}, 1, -1, parsed.tempo) ||
        !in.Int32({Noop("note unit")}, parsed.noteUnit) || !in.Int32({Noop("form")}, parsed.form) ||
        !in.Int32({Noop("closing degree")}, parsed.anchorDegree) ||
        !in.Count({Noop("number of sections")}, 0, kMaxSections, parsed.sectionCount)) {
        return false;
    }
    for (int s = 0; s < parsed.sectionCount; ++s) {
        if (!in.Count({Noop("number of lines"), s + 1}, 0, kMaxLines, parsed.lineCount[s])) {
            return false;
        }
        for (int l = 0; l < parsed.lineCount[s]; ++l) {
            if (!in.Count({Noop("number of notes"), s + 1, l + 1}, 0, kMaxNotes,
                          parsed.noteCount[s][l])) {
                return false;
            }
            for (int n = 0; n < parsed.noteCount[s][l]; ++n) {
                const auto at = [&](std::string_view name) {
                    return Field{name, s + 1, l + 1, n + 1};
                };
                if (!in.UInt16(at(Noop("pitch")), parsed.pitch[s][l][n]) ||
                    !in.Count(at(Noop("duration")), 0, -1, parsed.duration[s][l][n]) ||
                    !in.Int32(at(Noop("velocity")), parsed.velocity[s][l][n]) ||
                    !in.Int32(at(Noop("chord")), parsed.chord[s][l][n])) {
                    return false;
                }
            }
        }
    }
    if (wholeFile && !in.AtEnd()) {
        return in.Fail(in.offset(), i18n::Tr("{} unexpected bytes after the last note",
                                             bytes.size() - in.offset()));
    }
    CommitSavedFields(parsed, song);
    if (used != nullptr) {
        *used = in.offset();
    }
    return true;
}

// One piece and the style and poem blocks that may follow it, all of `bytes`
// when `wholeFile`; commits nothing unless all are sound.
bool DecodePieceAndPoem(std::span<const std::uint8_t> bytes, std::uint64_t base, bool wholeFile,
                        Song& song, SongPoem& poem, std::string& error) {
    Song parsed = song;
    std::size_t used = 0;
    if (!DecodePiece(bytes, base, false, parsed, error, &used)) {
        return false;
    }
    ClearStyle(parsed);
    if (StartsStyleBlock(bytes.subspan(used))) {
        std::size_t block = 0;
        if (!DecodeStyleBlock(bytes.subspan(used), base + used, parsed, block, error)) {
            return false;
        }
        used += block;
    }
    SongPoem readPoem;
    const auto rest = bytes.subspan(used);
    if (StartsPoemBlock(rest)) {
        // Another block after this one is named as such; other stray bytes
        // make the length disagree with what follows.
        std::size_t block = rest.size();
        if (rest.size() >= kPoemBlockHeader) {
            const std::size_t length = PoemPayloadLength(rest.first<kPoemBlockHeader>());
            if (length <= rest.size() - kPoemBlockHeader &&
                StartsPoemBlock(rest.subspan(kPoemBlockHeader + length))) {
                block = kPoemBlockHeader + length;
            }
        }
        if (!DecodePoemBlock(rest.first(block), base + used, parsed, readPoem, error)) {
            return false;
        }
        if (block < rest.size()) {
            error = i18n::Tr("{} (byte {})", i18n::Tr("a second poem block follows the poem"),
                             base + used + block);
            return false;
        }
    } else if (wholeFile && !rest.empty()) {
        if (parsed.style == SongStyle::kClassic) {
            return DecodePiece(bytes, base, true, parsed, error);  // names the stray bytes
        }
        error = i18n::Tr("{} (byte {})",
                         i18n::Tr("{} unexpected bytes after the style block", rest.size()),
                         base + used);
        return false;
    }
    CommitSavedFields(parsed, song);
    poem = std::move(readPoem);
    return true;
}

std::int32_t LastInt32(const std::vector<std::uint8_t>& bytes) {
    std::uint32_t raw = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        raw |= static_cast<std::uint32_t>(bytes[bytes.size() - 4 + i]) << (8 * i);
    }
    return static_cast<std::int32_t>(raw);
}

// Reads the bytes of one piece, following its counts; stops early at the end
// of the file or at a count out of range, for DecodePiece to name the fault.
// False when it stopped early.
template <typename Take>
bool FramePieceNotes(Take& take, const std::vector<std::uint8_t>& bytes) {
    if (!take(kHeaderBytes)) {
        return false;
    }
    const std::int32_t sections = LastInt32(bytes);
    for (std::int32_t s = 0; s < sections && s < kMaxSections; ++s) {
        if (!take(4)) {
            return false;
        }
        const std::int32_t lines = LastInt32(bytes);
        if (lines < 0 || lines > kMaxLines) {
            return false;
        }
        for (std::int32_t l = 0; l < lines; ++l) {
            if (!take(4)) {
                return false;
            }
            const std::int32_t notes = LastInt32(bytes);
            if (notes < 0 || notes > kMaxNotes || !take(14 * static_cast<std::size_t>(notes))) {
                return false;
            }
        }
    }
    return true;
}

// One piece and the style and poem blocks after it, if any. Bytes already
// read ahead come first; what was read while looking for a block and is none
// stays in `ahead` for the next piece.
void FramePiece(std::FILE* file, std::vector<std::uint8_t>& ahead,
                std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    const auto take = [&](std::size_t n) {
        const std::size_t old = bytes.size();
        bytes.resize(old + n);
        const std::size_t early = std::min(n, ahead.size());
        std::copy_n(ahead.begin(), early, bytes.begin() + static_cast<std::ptrdiff_t>(old));
        ahead.erase(ahead.begin(), ahead.begin() + static_cast<std::ptrdiff_t>(early));
        const std::size_t got = early + std::fread(bytes.data() + old + early, 1, n - early, file);
        bytes.resize(old + got);
        return got == n;
    };
    if (!FramePieceNotes(take, bytes)) {
        return;
    }
    // Both blocks' headers are as long, and a short block is named by its decoder.
    static_assert(kStyleBlockHeader == kPoemBlockHeader);
    const auto takeBlock = [&](auto starts, auto payloadLength, std::size_t maxPayload) {
        const std::size_t start = bytes.size();
        if (!take(kPoemBlockHeader) || !starts(std::span(bytes).subspan(start))) {
            ahead.insert(ahead.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(start),
                         bytes.end());
            bytes.resize(start);
            return false;
        }
        const std::span<const std::uint8_t> block = std::span(bytes).subspan(start);
        const std::size_t length = payloadLength(block.first<kPoemBlockHeader>());
        return length <= maxPayload && take(length);
    };
    const std::size_t pieceEnd = bytes.size();
    // After a style block cut short or too long there is nothing more to frame.
    if (takeBlock(StartsStyleBlock, StylePayloadLength, kMaxStylePayload) ||
        bytes.size() == pieceEnd) {
        takeBlock(StartsPoemBlock, PoemPayloadLength, kMaxPoemPayload);
    }
}

}  // namespace

std::vector<std::uint8_t> EncodeSong(const Song& song) {
    std::vector<std::uint8_t> out;
    for (std::int32_t v : {song.keyOffset, song.mode, song.tempo, song.noteUnit, song.form,
                           song.anchorDegree, song.sectionCount}) {
        PutInt32(out, v);
    }
    // Never past the arrays, whatever the counts say (SongProblem names them).
    for (int s = 0; s < std::min(song.sectionCount, kMaxSections); ++s) {
        PutInt32(out, song.lineCount[s]);
        for (int l = 0; l < std::min(song.lineCount[s], kMaxLines); ++l) {
            PutInt32(out, song.noteCount[s][l]);
            for (int n = 0; n < std::min(song.noteCount[s][l], kMaxNotes); ++n) {
                PutInt(out, song.pitch[s][l][n], 2);
                PutInt32(out, song.duration[s][l][n]);
                PutInt32(out, song.velocity[s][l][n]);
                PutInt32(out, song.chord[s][l][n]);
            }
        }
    }
    const std::vector<std::uint8_t> style = EncodeStyleBlock(song);
    out.insert(out.end(), style.begin(), style.end());
    return out;
}

bool DecodeSong(std::span<const std::uint8_t> bytes, Song& song, std::string& error) {
    SongPoem dropped;
    return DecodePieceAndPoem(bytes, 0, true, song, dropped, error);
}

std::string SongProblem(const Song& song) {
    using i18n::Noop;
    // Counts past the arrays first: the image would leave those parts out.
    if (song.sectionCount < 0 || song.sectionCount > kMaxSections) {
        return Outside({Noop("number of sections")}, song.sectionCount, 0, kMaxSections);
    }
    for (int s = 0; s < song.sectionCount; ++s) {
        if (song.lineCount[s] < 0 || song.lineCount[s] > kMaxLines) {
            return Outside({Noop("number of lines"), s + 1}, song.lineCount[s], 0, kMaxLines);
        }
        for (int l = 0; l < song.lineCount[s]; ++l) {
            if (song.noteCount[s][l] < 0 || song.noteCount[s][l] > kMaxNotes) {
                return Outside({Noop("number of notes"), s + 1, l + 1}, song.noteCount[s][l], 0,
                               kMaxNotes);
            }
        }
    }
    // The rest (a tempo below 1, a negative duration, a style its block
    // cannot hold) is the reader's to judge: whatever it refuses is refused.
    Song read;
    std::string why;
    return DecodeSong(EncodeSong(song), read, why) ? std::string() : why;
}

bool EncodeSong(const Song& song, const SongPoem& poem, std::vector<std::uint8_t>& bytes,
                std::string& error) {
    if (std::string why = SongProblem(song); !why.empty()) {
        error = why;
        return false;
    }
    std::vector<std::uint8_t> out = EncodeSong(song);
    // A poem beside a piece it was not set to would make a file that never opens again.
    if (PoemFitsPiece(song, poem) && !EncodePoemBlock(poem, out, error)) {
        return false;
    }
    bytes = std::move(out);
    return true;
}

bool DecodeSong(std::span<const std::uint8_t> bytes, Song& song, SongPoem& poem,
                std::string& error) {
    return DecodePieceAndPoem(bytes, 0, true, song, poem, error);
}

bool ReadSongFile(const std::string& path, Song& song, std::string& error) {
    SongPoem dropped;
    return ReadSongFile(path, song, dropped, error);
}

bool ReadSongFile(const std::string& path, Song& song, SongPoem& poem, std::string& error) {
    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile(path,
                       kLargestFile + kStyleBlockHeader + kMaxStylePayload + kPoemBlockHeader +
                           kMaxPoemPayload,
                       bytes, error)) {
        return false;
    }
    std::string why;
    if (!DecodeSong(bytes, song, poem, why)) {
        error = i18n::Tr("{}: {}", path, why);
        return false;
    }
    return true;
}

bool ReadFirstPiece(const std::string& path, Song& first, SongPoem& poem, std::int64_t& pieces,
                    std::string& error,
                    const std::function<bool(std::uint64_t bytesRead)>& progress) {
    SongStreamReader in;
    if (!in.Open(path, error) || !in.Next(first, poem, error)) {
        return false;
    }
    Song other = first;
    do {
        if (progress && !progress(in.BytesRead())) {
            error.clear();
            return false;
        }
    } while (in.Next(other, error));
    if (!error.empty()) {
        return false;
    }
    pieces = in.PiecesRead();
    return true;
}

bool WriteSongFile(const std::string& path, const Song& song, std::string& error) {
    return WriteSongFile(path, song, SongPoem{}, error);
}

bool WriteSongFile(const std::string& path, const Song& song, const SongPoem& poem,
                   std::string& error) {
    // Checked before anything is written, so a refused piece leaves the file as it was.
    std::vector<std::uint8_t> bytes;
    return EncodeSong(song, poem, bytes, error) && WriteFileAtomically(path, bytes, error);
}

}  // namespace sonvale

namespace sonvale {

SongStreamReader::~SongStreamReader() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

bool SongStreamReader::Open(const std::string& path, std::string& error) {
    std::FILE* file = OpenRegularFile(path, error);
    if (file == nullptr) {
        return false;
    }
    Open(file, path);
    return true;
}

void SongStreamReader::Open(std::FILE* file, const std::string& name) {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
    file_ = file;
    path_ = name;
    ahead_.clear();
    offset_ = 0;
    pieces_ = 0;
}

bool SongStreamReader::Next(Song& song, std::string& error) {
    SongPoem dropped;
    return Next(song, dropped, error);
}

bool SongStreamReader::Next(Song& song, SongPoem& poem, std::string& error) {
    error.clear();
    if (file_ == nullptr) {
        return false;
    }
    std::vector<std::uint8_t> bytes;
    FramePiece(file_, ahead_, bytes);
    if (std::ferror(file_) != 0) {
        error = i18n::Tr("cannot read {}: {}", path_, i18n::SystemError(errno));
        return false;
    }
    if (bytes.empty() && pieces_ > 0) {
        return false;  // the end, after at least one piece
    }
    if (StartsPoemBlock(bytes) || StartsStyleBlock(bytes)) {
        // No piece starts with a block's marker: read as one, it would be a tempo of -1.
        const bool poemBlock = StartsPoemBlock(bytes);
        const std::string why =
            pieces_ == 0 ? (poemBlock ? i18n::Tr("the file starts with a poem block, not a piece")
                                      : i18n::Tr("the file starts with a style block, not a piece"))
            : poemBlock  ? i18n::Tr("a second poem block follows the poem of piece {}", pieces_)
                         : i18n::Tr("a second style block follows piece {}", pieces_);
        error = i18n::Tr("{}: {}", path_, i18n::Tr("{} (byte {})", why, offset_));
        return false;
    }
    if (pieces_ > 0 && bytes.size() < kHeaderBytes) {
        // Too short to be the start of another piece: say so plainly.
        error =
            i18n::Tr("{}: {}", path_,
                     i18n::Tr("{} (byte {})",
                              i18n::Tr("{} unexpected bytes after piece {}", bytes.size(), pieces_),
                              offset_));
        return false;
    }
    std::string why;
    if (!DecodePieceAndPoem(bytes, offset_, false, song, poem, why)) {
        error = pieces_ > 0 ? i18n::Tr("{}: piece {}, {}", path_, pieces_ + 1, why)
                            : i18n::Tr("{}: {}", path_, why);
        return false;
    }
    offset_ += bytes.size();
    ++pieces_;
    return true;
}

}  // namespace sonvale
