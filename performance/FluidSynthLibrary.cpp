/*
 * Opens the FluidSynth shared library at run time and fills a table with the address of each
 * function in the header's list. The first caller does the work; later ones, on whatever thread,
 * get the same outcome, and that includes a failure, which is not retried.
 */
#include "performance/FluidSynthLibrary.h"

#include <dlfcn.h>

#include <mutex>

#include "i18n/Format.h"

namespace sonvale {
namespace {

struct Loaded {
    FluidSynthApi api;
    bool ok = false;
    std::string problem;
};

Loaded Load() {
    Loaded loaded;
    // Bound at once, so that no note waits for the dynamic linker.
    void* library = ::dlopen(SONVALE_FLUIDSYNTH_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* why = ::dlerror();
        loaded.problem = i18n::Tr("cannot load FluidSynth ({}): {}", SONVALE_FLUIDSYNTH_SONAME,
                                  why != nullptr ? why : "");
        return loaded;
    }
    FluidSynthApi& api = loaded.api;
    const char* missing = nullptr;
// The list that declares the pointers also drives the lookups, so a new entry gets its check with
// no further edit. Only the first missing name is kept, for the message.
#define SONVALE_FLUIDSYNTH_LOOKUP(name)                                       \
    api.name = reinterpret_cast<decltype(api.name)>(::dlsym(library, #name)); \
    if (api.name == nullptr && missing == nullptr) {                          \
        missing = #name;                                                      \
    }
    SONVALE_FLUIDSYNTH_FUNCTIONS(SONVALE_FLUIDSYNTH_LOOKUP)
#undef SONVALE_FLUIDSYNTH_LOOKUP
    if (missing != nullptr) {
        loaded.problem = i18n::Tr("cannot load FluidSynth ({}): it has no {}",
                                  SONVALE_FLUIDSYNTH_SONAME, missing);
        return loaded;  // the library stays loaded: nothing of it runs
    }
    // A null function turns a level off. It is done before the table is handed out, so that
    // callers never run with the default logging.
    for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level) {
        api.fluid_set_log_function(level, nullptr, nullptr);
    }
    loaded.ok = true;
    return loaded;
}

}  // namespace

const FluidSynthApi* FluidSynth(std::string& problem) {
    static std::once_flag once;
    static Loaded loaded;
    std::call_once(once, [] { loaded = Load(); });
    if (!loaded.ok) {
        problem = loaded.problem;
        return nullptr;
    }
    return &loaded.api;
}

}  // namespace sonvale
