// Hands out semantic-search providers from the one factory that the optional embeddings
// plug-in registers, loading the plug-in on demand.
#pragma once

#include "Search/SemanticSearchProvider.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace tolvin {

// Process-wide and safe from any thread. The plug-in exports a C function without
// arguments named "_tolvinCoreEmbeddings_register" that calls registerFactory. While no
// factory is registered, every makeProvider looks for it again: first among the symbols
// already loaded into the process, then in the plug-in file, which is loaded only from
// the folder "tolvin" beside the loaded core library ("<libdir>/tolvin" when installed,
// under whatever prefix), never from a path relative to the executable or the working
// folder. A plug-in that registers stays loaded for the life
// of the process. Callers that get no provider fall back to plain text matching.
struct SemanticSearchProviderRegistry {
    SemanticSearchProviderRegistry() = delete;

    using Factory = std::function<std::shared_ptr<SemanticSearchProvider>()>;

    static constexpr std::string_view registrationSymbol = "_tolvinCoreEmbeddings_register";

    // Replaces the stored factory; an empty one removes it.
    static void registerFactory(Factory factory);

    // A provider from the factory, discovering the plug-in first when none is stored;
    // null when there is still none.
    static std::shared_ptr<SemanticSearchProvider> makeProvider();
    // As makeProvider, loading the plug-in only from the given files (absolute paths).
    static std::shared_ptr<SemanticSearchProvider> makeProvider(const std::vector<std::filesystem::path>& pluginCandidates);

    // The installed plug-in file; none when the core library's folder is unknown.
    static std::vector<std::filesystem::path> pluginCandidates();
};

} // namespace tolvin
