/*
 * Keeps one process-wide cache of compiled pipelines by name, along with an optional model
 * configuration, both guarded by one mutex. A run takes its pipeline from the cache or compiles it
 * under that mutex, then releases it before running, so a long run does not hold up lookups of
 * other names.
 */
#include "Pipeline/Execution/Pipelines.hpp"

#include "LLM/LLMConfigurationLoader.hpp"
#include "Pipeline/Execution/CompiledPipeline.hpp"
#include "Pipeline/PipelineError.hpp"
#include "Resources/TolvinCoreResourceLocator.hpp"

#include <mutex>

namespace tolvin {

namespace {

struct FacadeState {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<CompiledPipeline>, std::less<>> cache;
    std::optional<LLMConfiguration> llmConfig;
};

FacadeState& state()
{
    // A function-local static is built on first use, and the language makes that initialisation
    // thread-safe.
    static FacadeState state;
    return state;
}

} // namespace

void Pipelines::configure(LLMConfiguration llmConfig)
{
    auto& facade = state();
    const std::lock_guard lock(facade.mutex);
    // Both change under one lock; otherwise a load in between could return a pipeline compiled
    // with the previous configuration. Runs that already hold a pipeline finish with the one they
    // have.
    facade.llmConfig = std::move(llmConfig);
    facade.cache.clear();
}

void Pipelines::clearCache()
{
    auto& facade = state();
    const std::lock_guard lock(facade.mutex);
    facade.cache.clear();
}

void Pipelines::preload(const std::string& name)
{
    loadPipeline(name);
}

PipelineResult Pipelines::run(const std::string& name, const Inputs& inputs, StreamHandler streamHandler)
{
    // This shared pointer keeps the pipeline alive for the whole run, even if the cache is emptied
    // meanwhile.
    const auto compiled = loadPipeline(name);
    std::map<std::string, std::string> files;
    for (const auto& [key, value] : inputs)
        files.insert_or_assign(key, value.asString());
    return PipelineResult::fromOutput(compiled->runWithInputs(files, std::move(streamHandler)));
}

size_t Pipelines::waitingRunCount(const std::string& name)
{
    auto& facade = state();
    const std::lock_guard lock(facade.mutex);
    const auto cached = facade.cache.find(name);
    // Runs waiting on a pipeline that has since been dropped from the cache are not counted.
    return cached == facade.cache.end() ? 0 : cached->second->waitingRunCount();
}

std::optional<std::filesystem::path> Pipelines::findPipelineURL(std::string_view name)
{
    const std::string file = std::string(name) + "/pipeline.json";
    return TolvinCoreResourceLocator::resourceURL(file, {
        "Pipelines/" + file,
        "Sources/TolvinCore/Pipelines/" + file,
        "../TolvinCore/Sources/TolvinCore/Pipelines/" + file,
        "TolvinCore/Sources/TolvinCore/Pipelines/" + file,
    });
}

// Compiled once per name while the cache keeps it; nothing is cached when a step fails.
std::shared_ptr<CompiledPipeline> Pipelines::loadPipeline(const std::string& name)
{
    auto& facade = state();
    // Held through search, loading and compiling, so two threads asking first for the same name
    // compile it once and the second finds it cached. Other names wait as well. The mutex is not
    // recursive, so callers must not hold it.
    const std::lock_guard lock(facade.mutex);
    if (const auto cached = facade.cache.find(name); cached != facade.cache.end())
        return cached->second;
    const auto url = findPipelineURL(name);
    if (!url)
        throw PipelineError::invalidInput("Pipeline '" + name + "' not found");
    auto pipeline = Pipeline::load(*url);
    // Without a configured value the loader is asked at each compilation; its answer is not kept
    // in the facade.
    auto configuration = facade.llmConfig ? *facade.llmConfig : LLMConfigurationLoader::load();
    auto compiled = std::make_shared<CompiledPipeline>(std::move(pipeline), std::move(configuration));
    facade.cache.emplace(name, compiled);
    return compiled;
}

} // namespace tolvin
