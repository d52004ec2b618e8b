#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "performance/MidiDevice.h"

namespace sonvale {

// Where a General MIDI soundfont is looked for: the user's path (an option,
// else SONVALE_SOUNDFONT), then the Debian soundfont packages' paths.
std::vector<std::string> SoundfontCandidates(const std::string& userPath);
std::optional<std::string> FindSoundfont(const std::string& userPath);

// Whether `path` is a file that FluidSynth recognises as a soundfont.
bool IsSoundfont(const std::string& path);

// FluidSynth's version, empty when its library cannot be loaded.
std::string FluidSynthVersion();

// An in-process General MIDI synthesizer.
class FluidSynthDevice final : public MidiDevice {
  public:
    enum class Output {
        kAudioDriver,  // play through the first audio driver that opens
        kMemory,       // no driver: the owner pulls samples with Render
    };

    // Returns nullptr with a one-line `problem` when no soundfont loads or no
    // audio driver opens.
    static std::unique_ptr<FluidSynthDevice> Open(const std::string& soundfont, Output output,
                                                  std::string& problem);

    // Factory for the MIDI service: the soundfont found from `userPath`, played
    // through the audio driver.
    static MidiDeviceFactory Factory(const std::string& userPath);

    ~FluidSynthDevice() override;
    FluidSynthDevice(const FluidSynthDevice&) = delete;
    FluidSynthDevice& operator=(const FluidSynthDevice&) = delete;

    void Send(const MidiEvent& event) override;

    // Synthesizes the next left.size() frames (Output::kMemory only).
    void Render(std::span<float> left, std::span<float> right);

    static constexpr double kSampleRate = 44100.0;

  private:
    struct Handles;
    // The library, the settings and the synthesizer with the soundfont loaded.
    static std::unique_ptr<Handles> Load(const std::string& soundfont, std::string& problem);
    explicit FluidSynthDevice(std::unique_ptr<Handles> handles);
    std::unique_ptr<Handles> handles_;
};

}  // namespace sonvale
