#include "Search/SemanticSearchProviderRegistry.hpp"

#include "Platform/LoadableModule.hpp"

#include <mutex>

namespace tolvin {

namespace fs = std::filesystem;

namespace {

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

// Runs the registration function of the process or of the first plug-in file that
// exports it; the module loader keeps that plug-in loaded, since the registered factory's
// code lives in it.
void discover(const std::vector<fs::path>& pluginCandidates)
{
    std::string failures;
    if (void* entry = LoadableModule::findEntry(SemanticSearchProviderRegistry::registrationSymbol, pluginCandidates, failures))
        reinterpret_cast<RegisterFunction>(entry)();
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
