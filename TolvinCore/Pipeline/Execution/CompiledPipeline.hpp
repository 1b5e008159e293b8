// A pipeline document made ready to run: its context with an LLM client, the shared model
// registry and an in-memory file registry holding the document's imported files, and the
// executor over that context.
#pragma once

#include "LLM/LLMConfiguration.hpp"
#include "Pipeline/InMemoryFileRegistry.hpp"
#include "Pipeline/Pipeline.hpp"
#include "Pipeline/PipelineContext.hpp"
#include "Pipeline/Execution/PipelineExecutor.hpp"
#include "Pipeline/PipelineOutput.hpp"
#include "Platform/JsonCoding.hpp"
#include "Platform/JsonWriter.hpp"
#include "Platform/WaiterCount.hpp"

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace tolvin {

// Runs never overlap: a run started while another is in progress waits for it, so each
// run has the context to itself. The registry outlives runs: bound inputs and saved files
// stay until replaced, except in runWithInputs, which starts from the document's files.
class CompiledPipeline {
public:
    using StreamHandler = PipelineContext::StreamHandler;

    CompiledPipeline(Pipeline pipeline, LLMConfiguration llmConfig);
    CompiledPipeline(const CompiledPipeline&) = delete;
    CompiledPipeline& operator=(const CompiledPipeline&) = delete;

    // The document at `from` (a folder holding "pipeline.json" or a document file), with
    // its external files read; the load's errors pass on.
    static std::unique_ptr<CompiledPipeline> load(const std::filesystem::path& from, LLMConfiguration llmConfig);
    // A document decoded from JSON bytes with ISO 8601 dates; no external file is read.
    static std::unique_ptr<CompiledPipeline> loadFromData(std::string_view data, LLMConfiguration llmConfig);

    const Pipeline& pipeline() const { return m_pipeline; }
    const std::shared_ptr<PipelineContext>& context() const { return m_context; }
    PipelineExecutor& executor() { return m_executor; }
    const std::shared_ptr<InMemoryFileRegistry>& fileRegistry() const { return m_fileRegistry; }
    const LLMConfiguration& llmConfig() const { return m_llmConfig; }

    const Uuid& id() const { return m_pipeline.id; }
    const std::string& name() const { return m_pipeline.name; }
    const std::optional<std::string>& description() const { return m_pipeline.description; }
    bool isRunning() const { return m_context->isExecuting.get(); }

    // Registry entries under `forKey`, replacing any entry of that name.
    void bindText(std::string text, const std::string& forKey);
    // Pretty-printed with sorted keys; "" when the value cannot be printed.
    void bindValue(const AnyCodableValue& value, const std::string& forKey);
    // Compact with sorted keys; a value that cannot be written throws and stores nothing.
    void bindDictionary(const JsonObject& dictionary, const std::string& forKey);
    template<typename T>
    void bindEncodable(const T& value, const std::string& forKey)
    {
        bindText(toJSONValue(value).serialized(JsonWriteOptions::canonical()), forKey);
    }

    // Resets the context, runs the document with `streamHandler` installed and gives the
    // last node's output, the log, all outputs and all files. A failed node throws
    // PipelineError::executionFailed; a cancelled run returns normally.
    PipelineOutput run(StreamHandler streamHandler = {});
    // The same, with the registry holding exactly the document's imported files and
    // `inputs` for this run, so no run sees another's inputs or saved files.
    PipelineOutput runWithInputs(const std::map<std::string, std::string>& inputs, StreamHandler streamHandler = {});
    // Stops the run in progress before its next node.
    void cancel() { m_context->cancel(); }
    // How many runs wait for the one in progress (see WaiterCount).
    size_t waitingRunCount() const { return m_waitingRuns.count(); }

private:
    // Holds the run lock, counting the caller among the waiting runs until it has it.
    std::unique_lock<std::mutex> lockForRun();
    PipelineOutput runLocked(StreamHandler streamHandler);

    Pipeline m_pipeline;
    std::shared_ptr<PipelineContext> m_context;
    PipelineExecutor m_executor;
    std::shared_ptr<InMemoryFileRegistry> m_fileRegistry;
    LLMConfiguration m_llmConfig;
    // The imported files of the document's top-level import nodes.
    std::map<std::string, std::string> m_documentFiles;
    std::mutex m_runMutex;
    WaiterCount m_waitingRuns;
};

} // namespace tolvin
