#include "session/AudioExport.h"

#include "document/WavFile.h"

namespace sonvale {

bool RenderWav(const Song& song, std::uint8_t melodyProgram, const std::string& soundfont,
               std::vector<std::uint8_t>& wav, std::string& error, const RenderProgress& progress) {
    RenderedAudio audio;
    if (!RenderPieceAudio(song, melodyProgram, soundfont, audio, error, progress)) {
        return false;
    }
    wav = EncodeWav(audio.samples, kAudioSampleRate);
    return true;
}

}  // namespace sonvale
