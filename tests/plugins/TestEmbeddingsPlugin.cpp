// A stand-in for the optional embeddings plug-in: registers a provider whose scores name
// the build it came from, so tests can tell which plug-in answered.
#include "Search/SemanticSearchProvider.hpp"
#include "Search/SemanticSearchProviderRegistry.hpp"

#ifndef TOLVIN_TEST_PLUGIN_MARKER
#    error "TOLVIN_TEST_PLUGIN_MARKER must tell the plug-in builds apart"
#endif

namespace {

class MarkerProvider final : public tolvin::SemanticSearchProvider {
public:
    void loadModel(const Progress& progress, std::stop_token) override { progress(1.0); }
    void indexNodes(const std::vector<std::shared_ptr<tolvin::Node>>&) override { }
    void removeNodes(const std::set<tolvin::Uuid>&) override { }
    std::vector<Match> searchSimilar(std::string_view, int, float) override { return {}; }
    std::vector<float> similarityScores(std::string_view, const std::vector<std::string>&) override { return { TOLVIN_TEST_PLUGIN_MARKER }; }
};

} // namespace

// The registration entry point under the exact symbol name the registry looks up.
extern "C" __attribute__((visibility("default"))) void registerTestEmbeddings() __asm__("_tolvinCoreEmbeddings_register");

void registerTestEmbeddings()
{
    tolvin::SemanticSearchProviderRegistry::registerFactory([] { return std::make_shared<MarkerProvider>(); });
}
