// The observable list of the models the provider catalogue offers, one per provider, with
// a selected model; where callers get the configuration of a model or of a role.
#pragma once

#include "LLM/LLMConfiguration.hpp"
#include "LLM/LLMFeature.hpp"
#include "LLM/LLMProviderCatalog.hpp"
#include "Pipeline/LLMModelDefinition.hpp"
#include "Platform/Published.hpp"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

// Every change of `models` or `selectedModelID` fires `objectWillChange` first, on the
// thread that makes it, while readers still see the old state. Reads may overlap each
// other, reload() and setSelectedModelID() from any thread: each read works on one
// consistent snapshot of catalogue, models and selection. Observers must not change the
// registry from inside the notification.
class LLMModelRegistry final : public ObservableObject {
public:
    using CatalogLoader = std::function<LLMProviderCatalog()>;

    // Loads once before returning.
    explicit LLMModelRegistry(CatalogLoader catalogLoader);
    LLMModelRegistry(const LLMModelRegistry&) = delete;
    LLMModelRegistry& operator=(const LLMModelRegistry&) = delete;

    // The process-wide registry over LLMProviderConfigLoader::loadCatalog(), made on first use.
    static LLMModelRegistry& shared();

    // Loads the catalogue again, replaces the models and chooses the selection anew: the
    // previous selection when it still names a model (by id or model ID), else the primary
    // role's model, else the first model.
    void reload();

    // One definition per catalogue provider, in catalogue order.
    std::vector<LLMModelDefinition> models() const;
    std::optional<std::string> selectedModelID() const;
    void setSelectedModelID(std::optional<std::string> selectedModelID);
    // The catalogue of the last load.
    LLMProviderCatalog providerCatalog() const;

    // The selected model, else the first model.
    std::optional<LLMModelDefinition> selectedModel() const;
    // The first model whose id, else the first whose model ID, equals `id` exactly.
    std::optional<LLMModelDefinition> model(std::string_view id) const;
    // A model with `feature`; for web search the deep (else fast) web-search role's model
    // is preferred.
    std::optional<LLMModelDefinition> modelSupporting(LLMFeature feature) const;
    // The configuration of the model's provider, without a routing profile and unchecked.
    std::optional<LLMConfiguration> configuration(const LLMModelDefinition& model) const;

    // Role configurations, routed "web_fast", "web_deep" and "agent".
    std::optional<LLMConfiguration> webSearchConfigurationFast() const;
    std::optional<LLMConfiguration> webSearchConfigurationDeep() const;
    std::optional<LLMConfiguration> geminiNativeConfiguration() const;
    // A vision model whose id or model ID mentions Gemini, else any vision model.
    std::optional<LLMConfiguration> visionConfiguration() const;

private:
    struct State {
        LLMProviderCatalog providerCatalog;
        std::vector<LLMModelDefinition> models;
        std::optional<std::string> selectedModelID;
    };

    std::shared_ptr<const State> state() const;
    void loadModelsFromConfig();

    CatalogLoader m_catalogLoader;
    // Serialises reload() and setSelectedModelID(), so no change is lost between them.
    std::mutex m_writeMutex;
    // Guards only the swap and copy of m_state; readers never wait for a load.
    mutable std::mutex m_stateMutex;
    std::shared_ptr<const State> m_state;
};

} // namespace tolvin
