/*
 * Finds a soundfont, loads it into a FluidSynth synthesizer and plays MIDI events through it,
 * either to an audio driver or into buffers that the owner fills on demand. Opening runs in stages
 * that can each fail with a `problem` text: library, settings, synthesizer, soundfont, then the
 * driver, which thus starts on a synthesizer that is already complete. The resulting handles move
 * into the device, which sends its events through the same table of library functions that made
 * them.
 */
#include "performance/FluidSynthDevice.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <thread>

#include "i18n/Format.h"
#include "performance/FluidSynthLibrary.h"
#include "performance/LibraryLogs.h"
#include "performance/MidiMessages.h"
#include "performance/Realtime.h"

namespace sonvale {
namespace {

constexpr const char* kDebianSoundfonts[] = {
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
};

// Tried in this order; PipeWire desktops also answer as PulseAudio.
constexpr const char* kAudioDrivers[] = {"pipewire", "pulseaudio", "alsa"};

constexpr double kGain = 0.5;

// Asks the library which values the `audio.driver` setting offers, since they depend on how
// FluidSynth was built. The callback gets `search` through an untyped pointer and keeps `found`
// once it is set, because it is called again for the options after a match.
bool DriverBuiltIn(const FluidSynthApi& api, fluid_settings_t* settings, const std::string& name) {
    struct Search {
        const std::string* name;
        bool found;
    } search{&name, false};
    api.fluid_settings_foreach_option(settings, "audio.driver", &search,
                                      [](void* data, const char*, const char* option) {
                                          auto* s = static_cast<Search*>(data);
                                          s->found = s->found || *s->name == option;
                                      });
    return search.found;
}

}  // namespace

struct FluidSynthDevice::Handles {
    // The pointers start empty but with their deleters in place, so a load that fails halfway
    // frees just what it had made.
    explicit Handles(const FluidSynthApi& library)
        : api(library),
          settings(nullptr, library.delete_fluid_settings),
          synth(nullptr, library.delete_fluid_synth),
          driver(nullptr, library.delete_fluid_audio_driver) {}
    const FluidSynthApi& api;
    // Declared so that they die in reverse: driver, synthesizer, settings.
    std::unique_ptr<fluid_settings_t, decltype(FluidSynthApi::delete_fluid_settings)> settings;
    std::unique_ptr<fluid_synth_t, decltype(FluidSynthApi::delete_fluid_synth)> synth;
    std::unique_ptr<fluid_audio_driver_t, decltype(FluidSynthApi::delete_fluid_audio_driver)>
        driver;
};

// A path from the user replaces the environment variable rather than preceding it. The Debian
// paths follow in either case, so the list is never empty.
std::vector<std::string> SoundfontCandidates(const std::string& userPath) {
    std::vector<std::string> candidates;
    if (!userPath.empty()) {
        candidates.push_back(userPath);
    } else if (const char* env = std::getenv("SONVALE_SOUNDFONT"); env != nullptr && *env) {
        candidates.emplace_back(env);
    }
    candidates.insert(candidates.end(), std::begin(kDebianSoundfonts), std::end(kDebianSoundfonts));
    return candidates;
}

std::optional<std::string> FindSoundfont(const std::string& userPath) {
    for (const std::string& candidate : SoundfontCandidates(userPath)) {
        // With an error_code, a path that cannot be examined counts as no file instead of
        // throwing, and the search goes on.
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error)) {
            return candidate;
        }
    }
    return std::nullopt;
}

bool IsSoundfont(const std::string& path) {
    // As FluidSynth tells one, without loading it for that: a RIFF file of
    // form "sfbk", or "DLS " (which it reads too).
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    std::array<char, 12> head{};
    // A file shorter than 12 bytes fails here, so the views below cover only bytes that were read.
    if (!file.read(head.data(), head.size())) {
        return false;
    }
    const std::string_view riff(head.data(), 4);
    // Bytes 4 to 7, skipped here, hold the RIFF chunk's size.
    const std::string_view form(head.data() + 8, 4);
    return riff == "RIFF" && (form == "sfbk" || form == "DLS ");
}

// Loads the library if this is its first use; the reason for a failure is dropped.
std::string FluidSynthVersion() {
    std::string problem;
    const FluidSynthApi* api = FluidSynth(problem);
    return api != nullptr ? api->fluid_version_str() : std::string();
}

FluidSynthDevice::FluidSynthDevice(std::unique_ptr<Handles> handles)
    : handles_(std::move(handles)) {}

FluidSynthDevice::~FluidSynthDevice() = default;

std::unique_ptr<FluidSynthDevice::Handles> FluidSynthDevice::Load(const std::string& soundfont,
                                                                  std::string& problem) {
    const FluidSynthApi* api = FluidSynth(problem);
    if (api == nullptr) {
        return nullptr;
    }
    auto handles = std::make_unique<Handles>(*api);
    handles->settings.reset(api->new_fluid_settings());
    if (!handles->settings) {
        problem = i18n::Tr("FluidSynth could not allocate its settings");
        return nullptr;
    }
    // The sample rate has to be set before the synthesizer is made, which takes it from the
    // settings at creation.
    api->fluid_settings_setnum(handles->settings.get(), "synth.sample-rate", kSampleRate);
    api->fluid_settings_setnum(handles->settings.get(), "synth.gain", kGain);
    handles->synth.reset(api->new_fluid_synth(handles->settings.get()));
    if (!handles->synth) {
        problem = i18n::Tr("FluidSynth could not create a synthesizer");
        return nullptr;
    }
    // The last argument reassigns the channels' presets, so that they take their programs from the
    // soundfont just loaded.
    if (api->fluid_synth_sfload(handles->synth.get(), soundfont.c_str(), 1) == FLUID_FAILED) {
        problem = i18n::Tr(
            "cannot load the soundfont {}; pass a General MIDI .sf2 file with --soundfont or "
            "SONVALE_SOUNDFONT",
            soundfont);
        return nullptr;
    }
    return handles;
}

std::unique_ptr<FluidSynthDevice> FluidSynthDevice::Open(const std::string& soundfont,
                                                         Output output, std::string& problem) {
    // Done before anything is loaded, so that the soundfont loader and ALSA are already quiet when
    // they fail.
    SilenceLibraryLogs();
    // Loading takes every core for a while (the library, the soundfont's
    // samples), often beside a window that is starting: at the lowest
    // priority, on a thread of its own, since a thread may not raise its own
    // priority again. The audio driver's thread, started below, takes ours.
    std::unique_ptr<Handles> handles;
    std::jthread loader([&] {
        LowerThreadPriority();
        handles = Load(soundfont, problem);
    });
    // The loader writes `handles` and `problem` by reference; both may be read only after this
    // join.
    loader.join();
    if (!handles) {
        return nullptr;
    }
    const FluidSynthApi* api = &handles->api;
    // With kMemory no driver is made, and the synthesizer produces sound only as Render asks for
    // it.
    if (output == Output::kAudioDriver) {
        std::string tried;
        for (const char* name : kAudioDrivers) {
            // A driver that this build lacks is left out of `tried`, so the message names just
            // those that were attempted: with PulseAudio and ALSA built in and both failing, it
            // says "pulseaudio, alsa".
            if (!DriverBuiltIn(*api, handles->settings.get(), name)) {
                continue;
            }
            tried += tried.empty() ? name : std::string(", ") + name;
            // The library picks the driver from this setting, so the name must be in place before
            // each attempt.
            api->fluid_settings_setstr(handles->settings.get(), "audio.driver", name);
            handles->driver.reset(
                api->new_fluid_audio_driver(handles->settings.get(), handles->synth.get()));
            if (handles->driver) {
                break;
            }
        }
        if (!handles->driver) {
            problem = i18n::Tr(
                "no audio device (FluidSynth could not open {}); connect a sound device or start "
                "PipeWire or PulseAudio, or play through another synthesizer with --midi-port",
                tried.empty() ? i18n::Tr("any audio driver") : tried);
            return nullptr;
        }
    }
    // The constructor is private, hence out of reach of make_unique.
    return std::unique_ptr<FluidSynthDevice>(new FluidSynthDevice(std::move(handles)));
}

MidiDeviceFactory FluidSynthDevice::Factory(const std::string& userPath) {
    return [userPath](std::string& problem) -> std::unique_ptr<MidiDevice> {
        // Searched at each open, not when the factory is made, so a soundfont installed in between
        // is found.
        const auto soundfont = FindSoundfont(userPath);
        if (!soundfont) {
            std::string tried;
            for (const std::string& candidate : SoundfontCandidates(userPath)) {
                tried += (tried.empty() ? "" : ", ") + candidate;
            }
            problem = i18n::Tr(
                "no General MIDI soundfont found (looked for {}); install timgm6mb-soundfont or "
                "pass --soundfont PATH",
                tried);
            return nullptr;
        }
        return Open(*soundfont, Output::kAudioDriver, problem);
    };
}

// Unpacks a short MIDI message from one integer: the status in the low byte, then two data bytes.
// For example, 0x643C91 has status 0x91, a note-on for channel 1 (counted from 0), with note 0x3C
// = 60 and velocity 0x64 = 100.
void FluidSynthDevice::Send(const MidiEvent& event) {
    const FluidSynthApi& api = handles_->api;
    fluid_synth_t* synth = handles_->synth.get();
    const auto status = event.packed & 0xFFu;
    const auto channel = static_cast<int>(status & 0x0Fu);
    const auto data1 = static_cast<int>((event.packed >> 8) & 0xFFu);
    const auto data2 = static_cast<int>((event.packed >> 16) & 0xFFu);
    // Out-of-range data are refused by the synthesizer, as by a hardware port.
    switch (status & 0xF0u) {
        case kNoteOn:
            api.fluid_synth_noteon(synth, channel, data1, data2);
            break;
        // FluidSynth's note-off takes no release velocity, so `data2` goes unused.
        case kNoteOff:
            api.fluid_synth_noteoff(synth, channel, data1);
            break;
        // A program change carries a single data byte, the program number.
        case kProgramChange:
            api.fluid_synth_program_change(synth, channel, data1);
            break;
        // Messages of other kinds are dropped, and the caller is not told.
        default:
            break;
    }
}

// Renders as many frames as the shorter span holds, so spans of unequal length are not overrun.
// Offset 0 and step 1 for each side fill two separate buffers; interleaved output would need one
// buffer with step 2 and offsets 0 and 1.
void FluidSynthDevice::Render(std::span<float> left, std::span<float> right) {
    const auto frames = static_cast<int>(std::min(left.size(), right.size()));
    handles_->api.fluid_synth_write_float(handles_->synth.get(), frames, left.data(), 0, 1,
                                          right.data(), 0, 1);
}

}  // namespace sonvale
