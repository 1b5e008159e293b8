/*
 * Turns the provider catalog into selectable models, remembers which one is selected and builds
 * client configurations from the catalog. Catalog, models and selection sit together in one State
 * that is replaced, not edited. Readers take the current State through state() and work on it
 * without holding a lock. Writers queue on m_writeMutex, build the next State, notify, and then
 * swap it in under m_stateMutex.
 */
#include "Pipeline/LLMModelRegistry.hpp"

#include "LLM/LLMProviderConfigLoader.hpp"
#include "Platform/Unicode.hpp"

namespace tolvin {

namespace {

LLMModelDefinition definition(const LLMProviderConfig& provider)
{
    return LLMModelDefinition(provider.key, provider.displayName, provider.baseURL.string(), std::string(rawValue(provider.apiType)),
        provider.features, provider.modelID);
}

// Models are tested in order, each by id and then by model ID.
const LLMModelDefinition* findModel(const std::vector<LLMModelDefinition>& models, std::string_view id)
{
    for (const auto& model : models) {
        // List order wins over the kind of match: searching "x" returns an earlier model whose
        // modelID is "x" before a later one whose id is "x".
        if (model.id == id || model.modelID == id)
            return &model;
    }
    return nullptr;
}

const LLMModelDefinition* firstModelSupporting(const std::vector<LLMModelDefinition>& models, LLMFeature feature)
{
    for (const auto& model : models) {
        if (model.supports(feature))
            return &model;
    }
    return nullptr;
}

// Callers get a copy, because the pointer leads into a State that may be freed after a reload.
std::optional<LLMModelDefinition> copyOf(const LLMModelDefinition* model)
{
    if (!model)
        return std::nullopt;
    return *model;
}

// Tries the previous selection, then the primary key, then the first model; no models means no
// selection. The previous value may match by model ID but comes back as the id: "m-1" becomes "p"
// if model "p" has that model ID. The primary key is compared with ids alone.
std::optional<std::string> chooseSelection(const std::vector<LLMModelDefinition>& models, const std::optional<std::string>& previous,
    const std::optional<std::string>& primaryKey)
{
    if (previous) {
        if (const auto* model = findModel(models, *previous))
            return model->id;
    }
    if (primaryKey) {
        for (const auto& model : models) {
            if (model.id == *primaryKey)
                return model.id;
        }
    }
    if (models.empty())
        return std::nullopt;
    return models.front().id;
}

// Checks nothing: a remote provider without a key still gives a configuration, which the
// client refuses when it sends.
std::optional<LLMConfiguration> makeConfiguration(const std::optional<LLMProviderConfig>& provider, std::optional<std::string> proxyRoutingProfile)
{
    if (!provider)
        return std::nullopt;
    return LLMConfiguration(provider->provider, provider->modelID, provider->baseURL, provider->apiKey, provider->apiType,
        provider->imageGenerationModel, std::move(proxyRoutingProfile), provider->proxyRouteKey);
}

std::optional<LLMProviderConfig> providerConfig(const LLMProviderCatalog& catalog, const LLMModelDefinition& model)
{
    // The key is the direct route. The scan below serves a model whose id is not a key in this
    // catalog, matching its modelID or its id against the providers' model IDs.
    if (auto provider = catalog.provider(model.id))
        return provider;
    for (const auto& [key, provider] : catalog.providers) {
        if (provider.modelID == model.modelID || provider.modelID == model.id)
            return provider;
    }
    return std::nullopt;
}

const LLMModelDefinition* findModelSupporting(const LLMProviderCatalog& catalog, const std::vector<LLMModelDefinition>& models,
    LLMFeature feature)
{
    // Web search prefers the model of the deep provider. The fast provider is asked only when
    // there is no deep one; if the chosen provider's model is not found or lacks web search, the
    // first model with the feature is taken.
    if (feature == LLMFeature::webSearch) {
        auto provider = catalog.webDeepProvider();
        if (!provider)
            provider = catalog.webFastProvider();
        if (provider) {
            const auto* model = findModel(models, provider->key);
            if (model && model->supports(LLMFeature::webSearch))
                return model;
        }
    }
    return firstModelSupporting(models, feature);
}

bool mentionsGemini(const LLMModelDefinition& model)
{
    return unicode::lowercased(model.id).find("gemini") != std::string::npos
        || unicode::lowercased(model.modelID).find("gemini") != std::string::npos;
}

} // namespace

LLMModelRegistry::LLMModelRegistry(CatalogLoader catalogLoader)
    : m_catalogLoader(std::move(catalogLoader))
    , m_state(std::make_shared<const State>())
{
    // m_state already holds an empty State here, which the load needs because it reads the
    // previous selection from it.
    loadModelsFromConfig();
}

LLMModelRegistry& LLMModelRegistry::shared()
{
    static LLMModelRegistry registry([] { return LLMProviderConfigLoader::loadCatalog(); });
    return registry;
}

void LLMModelRegistry::reload()
{
    loadModelsFromConfig();
}

std::shared_ptr<const LLMModelRegistry::State> LLMModelRegistry::state() const
{
    // The lock covers just the pointer copy. The returned pointer keeps its State alive even if a
    // writer swaps in another.
    const std::lock_guard lock(m_stateMutex);
    return m_state;
}

void LLMModelRegistry::loadModelsFromConfig()
{
    // Held from reading the old selection to the swap, so a setSelectedModelID running at the same
    // time cannot be lost.
    const std::lock_guard write(m_writeMutex);
    auto next = std::make_shared<State>();
    // Runs without m_stateMutex, so readers go on with the old State during the load. If the
    // loader throws, that State stays in place.
    next->providerCatalog = m_catalogLoader();
    for (const auto& provider : next->providerCatalog.orderedProviders)
        next->models.push_back(definition(provider));
    next->selectedModelID = chooseSelection(next->models, state()->selectedModelID, next->providerCatalog.defaults.primary);

    // One notification for the models and one for the selection, which is written even
    // when it does not change; then both land together so no reader sees half a reload.
    objectWillChange.emit();
    objectWillChange.emit();
    // Locked only after the notifications, so a listener that reads the registry during them is
    // not blocked by this lock and sees the old State.
    const std::lock_guard lock(m_stateMutex);
    m_state = std::move(next);
}

std::vector<LLMModelDefinition> LLMModelRegistry::models() const
{
    return state()->models;
}

std::optional<std::string> LLMModelRegistry::selectedModelID() const
{
    return state()->selectedModelID;
}

void LLMModelRegistry::setSelectedModelID(std::optional<std::string> selectedModelID)
{
    const std::lock_guard write(m_writeMutex);
    // Starts from a copy of the current State, so the catalog and models carry over. The new ID is
    // not checked against them; selectedModel deals with one that matches nothing.
    auto next = std::make_shared<State>(*state());
    next->selectedModelID = std::move(selectedModelID);
    objectWillChange.emit();
    const std::lock_guard lock(m_stateMutex);
    m_state = std::move(next);
}

LLMProviderCatalog LLMModelRegistry::providerCatalog() const
{
    return state()->providerCatalog;
}

std::optional<LLMModelDefinition> LLMModelRegistry::selectedModel() const
{
    // One State serves the whole lookup, so the selection and the models belong together. An ID
    // that matches no model falls back to the first.
    const auto current = state();
    if (current->selectedModelID) {
        if (const auto* model = findModel(current->models, *current->selectedModelID))
            return *model;
    }
    if (current->models.empty())
        return std::nullopt;
    return current->models.front();
}

std::optional<LLMModelDefinition> LLMModelRegistry::model(std::string_view id) const
{
    // The temporary pointer from state() lives until the end of this statement, long enough for
    // copyOf to copy the model.
    return copyOf(findModel(state()->models, id));
}

std::optional<LLMModelDefinition> LLMModelRegistry::modelSupporting(LLMFeature feature) const
{
    const auto current = state();
    return copyOf(findModelSupporting(current->providerCatalog, current->models, feature));
}

std::optional<LLMConfiguration> LLMModelRegistry::configuration(const LLMModelDefinition& model) const
{
    return makeConfiguration(providerConfig(state()->providerCatalog, model), std::nullopt);
}

std::optional<LLMConfiguration> LLMModelRegistry::webSearchConfigurationFast() const
{
    // Gives nothing when the catalog has no fast web provider.
    return makeConfiguration(state()->providerCatalog.webFastProvider(), "web_fast");
}

std::optional<LLMConfiguration> LLMModelRegistry::webSearchConfigurationDeep() const
{
    return makeConfiguration(state()->providerCatalog.webDeepProvider(), "web_deep");
}

std::optional<LLMConfiguration> LLMModelRegistry::geminiNativeConfiguration() const
{
    return makeConfiguration(state()->providerCatalog.provider("gemini_native"), "agent");
}

std::optional<LLMConfiguration> LLMModelRegistry::visionConfiguration() const
{
    const auto current = state();
    for (const auto& model : current->models) {
        // A vision model with "gemini" in either ID, in any letter case, beats earlier vision
        // models without it. The first such match decides, even if no provider is found for it and
        // the result is empty.
        if (model.supports(LLMFeature::vision) && mentionsGemini(model))
            return makeConfiguration(providerConfig(current->providerCatalog, model), std::nullopt);
    }
    // Vision has no preferred provider in findModelSupporting, so this takes the first model with
    // the feature.
    const auto* model = findModelSupporting(current->providerCatalog, current->models, LLMFeature::vision);
    if (!model)
        return std::nullopt;
    return makeConfiguration(providerConfig(current->providerCatalog, *model), std::nullopt);
}

} // namespace tolvin
