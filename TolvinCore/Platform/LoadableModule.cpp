#include "Platform/LoadableModule.hpp"

#include <dlfcn.h>

#include <cstdlib>

namespace tolvin {

namespace fs = std::filesystem;

namespace {

void appendFailure(std::string& failures, const std::string& failure)
{
    failures += (failures.empty() ? "" : "; ") + failure;
}

} // namespace

// The shared object that holds this function is the core library.
std::optional<fs::path> LoadableModule::coreLibraryFolder()
{
    Dl_info info {};
    if (!dladdr(reinterpret_cast<void*>(&LoadableModule::coreLibraryFolder), &info) || !info.dli_fname)
        return std::nullopt;
    fs::path library(info.dli_fname);
    if (!library.is_absolute())
        return std::nullopt;
    return library.parent_path();
}

std::vector<fs::path> LoadableModule::candidates(std::string_view environmentKey, std::string_view fileName)
{
    std::vector<fs::path> candidates;
    if (const char* value = std::getenv(std::string(environmentKey).c_str())) {
        if (fs::path override(value); override.is_absolute())
            candidates.push_back(std::move(override));
    }
    if (auto folder = coreLibraryFolder())
        candidates.push_back(*folder / fileName);
    return candidates;
}

void* LoadableModule::findEntry(std::string_view symbol, const std::vector<fs::path>& candidates, std::string& failures)
{
    const std::string name(symbol);
    if (void* process = dlopen(nullptr, RTLD_LAZY)) {
        void* entry = dlsym(process, name.c_str());
        dlclose(process);
        if (entry)
            return entry;
    }
    for (const auto& candidate : candidates) {
        void* module = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            const char* reason = dlerror();
            appendFailure(failures, reason ? reason : candidate.string());
            continue;
        }
        if (void* entry = dlsym(module, name.c_str()))
            return entry;
        dlclose(module);
        appendFailure(failures, candidate.string() + " does not export " + name);
    }
    if (failures.empty())
        failures = "no module found";
    return nullptr;
}

} // namespace tolvin
