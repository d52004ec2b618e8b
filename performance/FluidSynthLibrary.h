#pragma once

#include <fluidsynth.h>

#include <string>

namespace sonvale {

// The FluidSynth functions we call.
// clang-format off
#define SONVALE_FLUIDSYNTH_FUNCTIONS(X) \
    X(new_fluid_settings)               \
    X(delete_fluid_settings)            \
    X(fluid_settings_setnum)            \
    X(fluid_settings_setstr)            \
    X(fluid_settings_foreach_option)    \
    X(new_fluid_synth)                  \
    X(delete_fluid_synth)               \
    X(fluid_synth_sfload)               \
    X(fluid_synth_noteon)               \
    X(fluid_synth_noteoff)              \
    X(fluid_synth_program_change)       \
    X(fluid_synth_write_float)          \
    X(new_fluid_audio_driver)           \
    X(delete_fluid_audio_driver)        \
    X(fluid_set_log_function)           \
    X(fluid_version_str)
// clang-format on

struct FluidSynthApi {
#define SONVALE_FLUIDSYNTH_POINTER(name) decltype(&::name) name = nullptr;
    SONVALE_FLUIDSYNTH_FUNCTIONS(SONVALE_FLUIDSYNTH_POINTER)
#undef SONVALE_FLUIDSYNTH_POINTER
};

// FluidSynth's library, loaded on first use with its logs quieted: it and the
// forty libraries it pulls in cost a program's start about 10 ms of linking,
// which the window would pay before it shows; the synthesizer opens on the
// MIDI output's thread instead. nullptr, with `problem` set, when the library
// cannot be loaded.
const FluidSynthApi* FluidSynth(std::string& problem);

}  // namespace sonvale
