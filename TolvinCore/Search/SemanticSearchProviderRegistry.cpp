#include "Search/SemanticSearchProviderRegistry.hpp"

#include "Platform/LoadableModule.hpp"

#include <dlfcn.h>

#include <mutex>
#include <system_error>

namespace tolvin {

namespace fs = std::filesystem;

namespace {

struct LibraryCloser {
    void operator()(void* handle) const { dlclose(handle); }
};
using LibraryHandle = std::unique_ptr<void, LibraryCloser>;

using RegisterFunction = void (*)();

std::mutex& factoryMutex()
{
    static std::mutex mutex;
    return mutex;
}

SemanticSearchProviderRegistry::Factory& storedFactory()
{
    static SemanticSearchProviderRegistry::Factory factory;
    return factory;
}

SemanticSearchProviderRegistry::Factory currentFactory()
{
    const std::lock_guard lock(factoryMutex());
    return storedFactory();
}

// Calls the plug-in's registration function when the handle can see it.
bool callRegistration(void* handle)
{
    const std::string symbol(SemanticSearchProviderRegistry::registrationSymbol);
    auto* function = reinterpret_cast<RegisterFunction>(dlsym(handle, symbol.c_str()));
    if (!function)
        return false;
    function();
    return true;
}

// The first candidate that exists and opens; relative paths are never tried, since the
// loader would search for them.
LibraryHandle loadOptionalEmbeddingsPlugin(const std::vector<fs::path>& candidates)
{
    for (const auto& candidate : candidates) {
        std::error_code error;
        if (!candidate.is_absolute() || !fs::is_regular_file(candidate, error))
            continue;
        if (LibraryHandle handle { dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL) })
            return handle;
    }
    return nullptr;
}

void discover(const std::vector<fs::path>& pluginCandidates)
{
    const LibraryHandle process { dlopen(nullptr, RTLD_LAZY) };
    if (!process)
        return;
    if (callRegistration(process.get()))
        return;
    auto plugin = loadOptionalEmbeddingsPlugin(pluginCandidates);
    if (plugin && callRegistration(plugin.get())) {
        // The registered factory's code lives in the plug-in: it must never be unloaded.
        [[maybe_unused]] void* keptLoaded = plugin.release();
        return;
    }
    callRegistration(process.get());
}

} // namespace

void SemanticSearchProviderRegistry::registerFactory(Factory factory)
{
    const std::lock_guard lock(factoryMutex());
    storedFactory() = std::move(factory);
}

std::shared_ptr<SemanticSearchProvider> SemanticSearchProviderRegistry::makeProvider()
{
    return makeProvider(pluginCandidates());
}

std::shared_ptr<SemanticSearchProvider> SemanticSearchProviderRegistry::makeProvider(const std::vector<fs::path>& pluginCandidates)
{
    auto factory = currentFactory();
    if (!factory) {
        // One discovery at a time; the registration function takes the factory lock.
        static std::mutex discoveryMutex;
        const std::lock_guard lock(discoveryMutex);
        factory = currentFactory();
        if (!factory) {
            discover(pluginCandidates);
            factory = currentFactory();
        }
    }
    if (!factory)
        return nullptr;
    return factory();
}

std::vector<fs::path> SemanticSearchProviderRegistry::pluginCandidates()
{
    // "<libdir>/tolvin" of the prefix the loaded core library sits in.
    const auto library = LoadableModule::coreLibraryFolder();
    if (!library)
        return {};
    return { *library / "tolvin" / "libTolvinCoreEmbeddings.so" };
}

} // namespace tolvin
