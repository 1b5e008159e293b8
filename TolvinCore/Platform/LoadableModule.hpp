// Finds an entry point of a module that the core library loads on first use instead of
// linking it, so that programs which never need the module never pay for loading it.
#pragma once

#include "Platform/Error.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

// A module the program needs could not be loaded: what() names it and says why
// ("The HTTP module could not be loaded (…)").
class LoadableModuleError : public Error {
public:
    using Error::Error;
};

struct LoadableModule {
    LoadableModule() = delete;

    // The module files to try, in order: the absolute path in the environment variable
    // `environmentKey` when set (relative paths are ignored, since the dynamic loader
    // would search for them), then `fileName` in the folder of the loaded core library.
    static std::vector<std::filesystem::path> candidates(std::string_view environmentKey, std::string_view fileName);

    // The folder of the loaded core library (libTolvinCore.so), where it was built or
    // installed. Absent when the dynamic loader does not give an absolute path.
    static std::optional<std::filesystem::path> coreLibraryFolder();

    // The address of `symbol`: from the process itself when a program links the module
    // (or loaded it for all to see), else from the first candidate that loads and exports
    // it. Candidates are loaded with every symbol bound at once and kept to themselves
    // (RTLD_NOW | RTLD_LOCAL); relative paths, which the dynamic loader would search for,
    // and anything but regular files are skipped. A module that provides the symbol stays
    // loaded for the life of the process, one that does not is closed again. Null when
    // none does; `failures` then says why. This is the one place that loads code.
    static void* findEntry(std::string_view symbol, const std::vector<std::filesystem::path>& candidates, std::string& failures);

    // The entry of one of the platform layer's own modules (`name` is what the error
    // calls it): the process's own symbol when a program links the module, else the file
    // in `environmentKey` when that is an absolute path (alone, so a test can name a
    // missing one), else `fileName` beside the core library. Throws LoadableModuleError
    // when none provides `symbol`.
    static void* requireEntry(std::string_view name, std::string_view environmentKey, std::string_view fileName, std::string_view symbol);

    // The object a module's entry (a function `Module* entry()`) returns, found as
    // requireEntry finds it, once for the process; a failure throws LoadableModuleError and
    // is tried again on the next call.
    template<typename Module>
    static Module& require(std::string_view name, std::string_view environmentKey, std::string_view fileName, std::string_view symbol)
    {
        static Module* const module = reinterpret_cast<Module* (*)()>(requireEntry(name, environmentKey, fileName, symbol))();
        return *module;
    }
};

} // namespace tolvin
