/*
 * Binds one pipeline to one context and turns what the executor leaves there into a result or an
 * exception. A single lock covers a run from the reset to the copying of outputs and log, because
 * successive runs reuse the same context.
 */
#include "Pipeline/Execution/PipelineRunner.hpp"

#include "Pipeline/InMemoryFileRegistry.hpp"

namespace tolvin {

namespace {

std::shared_ptr<PipelineContext> contextWith(std::shared_ptr<const LLMChatClient> llmClient, const LLMModelRegistry* modelRegistry,
    std::shared_ptr<FileRegistryProtocol> fileRegistry)
{
    auto context = std::make_shared<PipelineContext>(std::make_shared<PipelineBindings>());
    context->llmClient = std::move(llmClient);
    context->modelRegistry = modelRegistry;
    context->fileRegistry = std::move(fileRegistry);
    return context;
}

} // namespace

// The context must not be null. Members are initialised in the order the class declares them, so
// the bindings are read before the context is moved from, and the executor receives the stored
// pointer.
PipelineRunner::PipelineRunner(Pipeline pipeline, std::shared_ptr<PipelineContext> context)
    : m_pipeline(std::move(pipeline))
    , m_bindings(context->bindings ? context->bindings : std::make_shared<PipelineBindings>())
    , m_context(std::move(context))
    , m_executor(m_context)
{
}

PipelineRunner::PipelineRunner(Pipeline pipeline, std::shared_ptr<const LLMChatClient> llmClient, const LLMModelRegistry* modelRegistry,
    std::shared_ptr<FileRegistryProtocol> fileRegistry)
    : PipelineRunner(std::move(pipeline), contextWith(std::move(llmClient), modelRegistry, std::move(fileRegistry)))
{
}

PipelineResult PipelineRunner::run(StreamHandler streamHandler)
{
    const std::lock_guard lock(m_runMutex);
    m_context->reset();
    // Puts the runner's own bindings back, so a run uses what the bind operations filled. A
    // context that came without bindings gets them here.
    m_context->bindings = m_bindings;
    m_context->llmStreamHandler = std::move(streamHandler);
    m_executor.execute(m_pipeline);
    // Lets go of whatever the handler captured once the run is over.
    m_context->llmStreamHandler = nullptr;

    // The executor does not pass on a node's exception, so the log is searched for the first
    // failed entry.
    for (const auto& entry : m_context->executionLog.get()) {
        if (entry.status == ExecutionStatus::failed)
            throw PipelineError::invalidInput(entry.error.value_or("Pipeline execution failed at " + entry.nodeName));
    }
    NodeOutput output;
    if (!m_pipeline.nodes.empty()) {
        const auto& outputs = m_context->nodeOutputs.get();
        // After a cancellation the last node may have no output. With three nodes and a stop after
        // the second, the output stays default-constructed while the map of outputs still holds
        // the first two.
        if (const auto last = outputs.find(m_pipeline.nodes.back().id()); last != outputs.end())
            output = last->second;
    }
    std::map<std::string, std::string> savedFiles;
    // Only the in-memory registry is asked for its files; another kind, or none, leaves the map
    // empty.
    if (const auto* registry = dynamic_cast<const InMemoryFileRegistry*>(m_context->fileRegistry.get()))
        savedFiles = registry->allFiles();
    return { std::move(output), m_context->nodeOutputs.get(), m_context->executionLog.get(), std::move(savedFiles) };
}

} // namespace tolvin
