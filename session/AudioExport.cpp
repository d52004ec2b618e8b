/*
 * Renders a piece to WAV through a sink, which receives the header first and then the samples as
 * they come. The header holds the length, known only after rendering, so a sink that can rewrite
 * gets a provisional header corrected at the end, and another sink gets its data from a second
 * render. The overload for a byte vector runs the same code over a MemorySink.
 */
#include "session/AudioExport.h"

#include <algorithm>

#include "i18n/Format.h"

namespace sonvale {
namespace {

// Borrows the vector, which must outlive the sink. Rewrite copies over existing bytes and does not
// grow it, so the range must already have been written.
class MemorySink final : public WavSink {
  public:
    explicit MemorySink(std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
    bool Write(std::span<const std::uint8_t> bytes, std::string&) override {
        bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
        return true;
    }
    bool CanRewrite() const override { return true; }
    bool Rewrite(std::uint64_t offset, std::span<const std::uint8_t> bytes, std::string&) override {
        std::copy(bytes.begin(), bytes.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(offset));
        return true;
    }

  private:
    std::vector<std::uint8_t>& bytes_;
};

bool Header(std::uint64_t frames, std::vector<std::uint8_t>& header, std::string& error) {
    if (!WavHeader(kAudioSampleRate, frames, header)) {
        error = i18n::Tr("the recording is too long for a WAV file");
        return false;
    }
    return true;
}

}  // namespace

bool RenderWav(const Song& song, std::uint8_t melodyProgram, const std::string& soundfont,
               WavSink& out, std::string& error, const RenderProgress& progress) {
    // Shared by all calls of write: clear keeps the capacity, so blocks of similar size need no
    // new allocation.
    std::vector<std::uint8_t> bytes;
    const SampleSink write = [&](std::span<const std::int16_t> samples, std::string& why) {
        bytes.clear();
        AppendWavSamples(samples, bytes);
        return out.Write(bytes, why);
    };
    std::vector<std::uint8_t> header;
    RenderExtent extent;
    if (out.CanRewrite()) {
        // The header for 0 frames holds the place that Rewrite later fills, so both headers must
        // have the same length. The chain stops at the first failure, leaving its error.
        return Header(0, header, error) && out.Write(header, error) &&
               RenderPieceAudio(song, melodyProgram, soundfont, write, extent, error, progress) &&
               Header(static_cast<std::uint64_t>(extent.frames), header, error) &&
               out.Rewrite(0, header, error);
    }
    // A pipe cannot go back to the header: a first render finds the length.
    const auto half = [&progress](double start) -> RenderProgress {
        // Passes the absence of a callback on as an empty function; a wrapper around it would look
        // callable and throw when called.
        if (!progress) {
            return {};
        }
        // Maps each pass onto half of the range: 0.4 in the second pass reports 0.5 + 0.2 = 0.7. A
        // cancelling answer is passed back unchanged.
        return [&progress, start](double fraction) { return progress(start + fraction / 2); };
    };
    const SampleSink count = [](std::span<const std::int16_t>, std::string&) { return true; };
    // The counting pass and the length check come before the first write, so a piece too long for
    // the format leaves the sink untouched.
    return RenderPieceAudio(song, melodyProgram, soundfont, count, extent, error, half(0.0)) &&
           Header(static_cast<std::uint64_t>(extent.frames), header, error) &&
           out.Write(header, error) &&
           RenderPieceAudio(song, melodyProgram, soundfont, write, extent, error, half(0.5),
                            extent.frames);
}

bool RenderWav(const Song& song, std::uint8_t melodyProgram, const std::string& soundfont,
               std::vector<std::uint8_t>& wav, std::string& error, const RenderProgress& progress) {
    // Rendered into a separate vector, so wav keeps its former contents on failure.
    std::vector<std::uint8_t> made;
    MemorySink sink(made);
    if (!RenderWav(song, melodyProgram, soundfont, sink, error, progress)) {
        return false;
    }
    wav = std::move(made);
    return true;
}

}  // namespace sonvale
