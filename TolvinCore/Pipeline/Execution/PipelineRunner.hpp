// Runs a pipeline document the caller holds in memory, with typed input bindings and a
// context of its own (or the caller's).
#pragma once

#include "Pipeline/Pipeline.hpp"
#include "Pipeline/PipelineContext.hpp"
#include "Pipeline/Execution/PipelineExecutor.hpp"
#include "Pipeline/PipelineResult.hpp"
#include "Platform/JsonCoding.hpp"

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace tolvin {

class LLMModelRegistry;

// Runs never overlap (a second waits for the first); bindings and the file registry
// persist from run to run. The bind operations may be called from any thread.
class PipelineRunner {
public:
    using StreamHandler = PipelineContext::StreamHandler;

    // Uses the caller's context and its bindings (new empty ones when it has none).
    PipelineRunner(Pipeline pipeline, std::shared_ptr<PipelineContext> context);
    // A new context over new empty bindings with these services, each of which may be null.
    PipelineRunner(Pipeline pipeline, std::shared_ptr<const LLMChatClient> llmClient, const LLMModelRegistry* modelRegistry,
        std::shared_ptr<FileRegistryProtocol> fileRegistry);
    PipelineRunner(const PipelineRunner&) = delete;
    PipelineRunner& operator=(const PipelineRunner&) = delete;

    const Pipeline& pipeline() const { return m_pipeline; }
    const std::shared_ptr<PipelineBindings>& bindings() const { return m_bindings; }
    const std::shared_ptr<PipelineContext>& context() const { return m_context; }

    // Each replaces an earlier binding of its kind under the key.
    void bindJSON(AnyCodableValue json, const std::string& forKey) { m_bindings->bindJSON(std::move(json), forKey); }
    // The record's JSON value; an encoding error passes on and nothing is bound.
    template<typename T>
    void bindValue(const T& value, const std::string& forKey)
    {
        bindJSON(AnyCodableValue::from(value), forKey);
    }
    // A parse error passes on and nothing is bound.
    void bindJSONString(std::string_view jsonString, const std::string& forKey) { m_bindings->bindJSONString(jsonString, forKey); }
    void bindText(std::string text, const std::string& forKey) { m_bindings->bindText(std::move(text), forKey); }
    void bindImageBase64(std::string imageBase64, std::string mimeType, const std::string& forKey)
    {
        m_bindings->bindImageBase64(std::move(imageBase64), std::move(mimeType), forKey);
    }

    // Resets the context, runs the document and builds the result. A failed node throws
    // PipelineError::invalidInput with the node's error (or "Pipeline execution failed at "
    // + its name); a cancelled run returns normally.
    PipelineResult run(StreamHandler streamHandler = {});
    void cancel() { m_context->cancel(); }
    bool isExecuting() const { return m_context->isExecuting.get(); }

private:
    Pipeline m_pipeline;
    std::shared_ptr<PipelineBindings> m_bindings;
    std::shared_ptr<PipelineContext> m_context;
    PipelineExecutor m_executor;
    std::mutex m_runMutex;
};

} // namespace tolvin
