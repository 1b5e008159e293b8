/*
 * Locates module files through an environment variable or beside the core library and looks up a
 * symbol in them with the dynamic loader. requireEntry builds a list of at most one path, passes
 * it to findEntry and turns a null result into an exception carrying the collected reasons.
 * candidates builds a list in which the environment's file and the one beside the library can both
 * appear, in that order.
 */
#include "Platform/LoadableModule.hpp"

#include "Platform/Environment.hpp"

#include <dlfcn.h>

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
    if (auto value = ProcessEnvironment::value(environmentKey)) {
        if (fs::path override(std::move(*value)); override.is_absolute())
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
        // Closing gives back only the reference just taken; the program itself stays loaded, so
        // entry can still be returned.
        dlclose(process);
        if (entry)
            return entry;
    }
    for (const auto& candidate : candidates) {
        // A relative path would make the dynamic loader search for the file, and opening
        // anything but a regular file (a pipe, a device) could block.
        std::error_code error;
        // The error_code overload reports a missing file as false instead of throwing, so the loop
        // goes on to the next candidate.
        if (!candidate.is_absolute() || !fs::is_regular_file(candidate, error)) {
            appendFailure(failures, candidate.string() + " is not an absolute path to a file");
            continue;
        }
        void* module = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            const char* reason = dlerror();
            appendFailure(failures, reason ? reason : candidate.string());
            continue;
        }
        // Returning without dlclose keeps the module loaded, which the returned address depends
        // on.
        if (void* entry = dlsym(module, name.c_str()))
            return entry;
        dlclose(module);
        appendFailure(failures, candidate.string() + " does not export " + name);
    }
    if (failures.empty())
        failures = "no module found";
    return nullptr;
}

void* LoadableModule::requireEntry(std::string_view name, std::string_view environmentKey, std::string_view fileName, std::string_view symbol)
{
    std::vector<fs::path> paths;
    // An absolute path here rules out the library's folder even if that file then fails to load; a
    // relative one is ignored and the folder is used.
    if (auto value = ProcessEnvironment::value(environmentKey); value && fs::path(*value).is_absolute())
        paths.emplace_back(std::move(*value));
    else if (auto folder = coreLibraryFolder())
        paths.push_back(*folder / fileName);
    std::string failures;
    if (void* entry = findEntry(symbol, paths, failures))
        return entry;
    throw LoadableModuleError("The " + std::string(name) + " module could not be loaded (" + failures + ").");
}

} // namespace tolvin
