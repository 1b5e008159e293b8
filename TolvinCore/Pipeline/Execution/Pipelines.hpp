// The entry to the pipeline engine: runs a pipeline document of the core library's
// resources by name, compiled once and cached, with the caller's inputs as named files.
#pragma once

#include "LLM/LLMConfiguration.hpp"
#include "Pipeline/PipelineContext.hpp"
#include "Pipeline/PipelineInputValue.hpp"
#include "Pipeline/PipelineResult.hpp"

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace tolvin {

class CompiledPipeline;

// Safe from any thread. Runs block the calling thread, which must not be the main
// executor when a pipeline renders pages. Runs of one name never overlap: a second run
// waits for the first, and every run starts from the document's own files plus its own
// inputs, so no run sees another run's inputs, saved files, outputs or log.
struct Pipelines {
    Pipelines() = delete;

    using StreamHandler = PipelineContext::StreamHandler;
    using Inputs = std::map<std::string, PipelineInputValue>;

    // Used for every later compilation; empties the cache.
    static void configure(LLMConfiguration llmConfig);
    static void clearCache();
    // Loads and compiles the named pipeline into the cache; fails as run's loading does.
    static void preload(const std::string& name);

    // Each input becomes the registry file of its key (its text form); then the document
    // runs. A missing document throws PipelineError "Pipeline '<name>' not found"; a
    // failed node PipelineError "Pipeline failed at '<node>': <error>".
    static PipelineResult run(const std::string& name, const Inputs& inputs, StreamHandler streamHandler = {});

    // The run's output decoded as T.
    template<typename T>
    static T runAs(const std::string& name, const Inputs& inputs)
    {
        return run(name, inputs).decode<T>();
    }

    // What `postProcess` makes of the result; its errors pass on.
    template<typename PostProcess>
    static auto runPostProcessed(const std::string& name, const Inputs& inputs, PostProcess&& postProcess)
        -> std::invoke_result_t<PostProcess&, const PipelineResult&>
    {
        return postProcess(run(name, inputs));
    }

    // How many runs of the named pipeline wait for the one in progress; 0 when it is not
    // in the cache (see WaiterCount).
    static size_t waitingRunCount(const std::string& name);

    // The document file of a name among the core library's resources.
    static std::optional<std::filesystem::path> findPipelineURL(std::string_view name);

private:
    static std::shared_ptr<CompiledPipeline> loadPipeline(const std::string& name);
};

} // namespace tolvin
