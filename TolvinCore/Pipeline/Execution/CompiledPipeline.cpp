#include "Pipeline/Execution/CompiledPipeline.hpp"

#include "LLM/LLMClient.hpp"
#include "Pipeline/LLMModelRegistry.hpp"

namespace tolvin {

namespace {

// Later files of the same name replace earlier ones; nested nodes are not visited.
std::map<std::string, std::string> documentFiles(const Pipeline& pipeline)
{
    std::map<std::string, std::string> files;
    for (const auto& node : pipeline.nodes) {
        if (const auto* importNode = node.as<ImportFileNode>()) {
            for (const auto& file : importNode->files)
                files.insert_or_assign(file.fileName, file.content);
        }
    }
    return files;
}

// Removes the handler however the run ends.
class StreamHandlerScope {
public:
    StreamHandlerScope(PipelineContext& context, PipelineContext::StreamHandler handler) : m_context(context)
    {
        m_context.llmStreamHandler = std::move(handler);
    }
    ~StreamHandlerScope() { m_context.llmStreamHandler = nullptr; }
    StreamHandlerScope(const StreamHandlerScope&) = delete;
    StreamHandlerScope& operator=(const StreamHandlerScope&) = delete;

private:
    PipelineContext& m_context;
};

} // namespace

CompiledPipeline::CompiledPipeline(Pipeline pipeline, LLMConfiguration llmConfig)
    : m_pipeline(std::move(pipeline))
    , m_context(std::make_shared<PipelineContext>())
    , m_executor(m_context)
    , m_fileRegistry(std::make_shared<InMemoryFileRegistry>())
    , m_llmConfig(std::move(llmConfig))
    , m_documentFiles(documentFiles(m_pipeline))
{
    m_context->llmClient = std::make_shared<LLMClient>(m_llmConfig);
    m_context->fileRegistry = m_fileRegistry;
    m_context->modelRegistry = &LLMModelRegistry::shared();
    m_fileRegistry->replaceAll(m_documentFiles);
}

std::unique_ptr<CompiledPipeline> CompiledPipeline::load(const std::filesystem::path& from, LLMConfiguration llmConfig)
{
    return std::make_unique<CompiledPipeline>(Pipeline::load(from), std::move(llmConfig));
}

std::unique_ptr<CompiledPipeline> CompiledPipeline::loadFromData(std::string_view data, LLMConfiguration llmConfig)
{
    return std::make_unique<CompiledPipeline>(Pipeline::loadFromData(data), std::move(llmConfig));
}

void CompiledPipeline::bindText(std::string text, const std::string& forKey)
{
    m_fileRegistry->set(forKey, std::move(text));
}

void CompiledPipeline::bindValue(const AnyCodableValue& value, const std::string& forKey)
{
    bindText(value.jsonString().value_or(""), forKey);
}

void CompiledPipeline::bindDictionary(const JsonObject& dictionary, const std::string& forKey)
{
    bindText(AnyCodableValue(dictionary).serialized(JsonWriteOptions::canonical()), forKey);
}

std::unique_lock<std::mutex> CompiledPipeline::lockForRun()
{
    const WaiterCount::Scope waiting(m_waitingRuns);
    return std::unique_lock(m_runMutex);
}

PipelineOutput CompiledPipeline::run(StreamHandler streamHandler)
{
    const auto lock = lockForRun();
    return runLocked(std::move(streamHandler));
}

PipelineOutput CompiledPipeline::runWithInputs(const std::map<std::string, std::string>& inputs, StreamHandler streamHandler)
{
    const auto lock = lockForRun();
    auto files = m_documentFiles;
    for (const auto& [name, content] : inputs)
        files.insert_or_assign(name, content);
    m_fileRegistry->replaceAll(std::move(files));
    return runLocked(std::move(streamHandler));
}

PipelineOutput CompiledPipeline::runLocked(StreamHandler streamHandler)
{
    {
        const StreamHandlerScope handler(*m_context, std::move(streamHandler));
        m_executor.execute(m_pipeline);
    }
    for (const auto& entry : m_context->executionLog.get()) {
        if (entry.status == ExecutionStatus::failed)
            throw PipelineError::executionFailed(entry.nodeName, entry.error.value_or("Unknown error"));
    }
    NodeOutput output;
    if (!m_pipeline.nodes.empty()) {
        const auto& outputs = m_context->nodeOutputs.get();
        if (const auto last = outputs.find(m_pipeline.nodes.back().id()); last != outputs.end())
            output = last->second;
    }
    return { std::move(output), m_context->executionLog.get(), m_context->nodeOutputs.get(), m_fileRegistry->allFiles() };
}

} // namespace tolvin
