/*
 * Records what one run does and picks the LLM client for a node. logStart appends an entry and
 * marks the node current; logComplete or logError later finds the entry by node id and fills it
 * in, so logStart has to come first. reset clears the run state but leaves the services and the
 * cached clients alone. The output helpers turn a NodeOutput into text, in full for templates and
 * shortened for the log.
 */
#include "Pipeline/PipelineContext.hpp"

#include "LLM/LLMClient.hpp"
#include "Pipeline/LLMModelRegistry.hpp"
#include "Pipeline/Nodes/PipelineNode.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>

namespace tolvin {

namespace {

constexpr size_t outputPreviewLength = 200;

// The earliest entry of the node, const or not as the log is.
template<typename Log>
auto* firstEntry(Log& log, const Uuid& nodeID)
{
    const auto entry = std::find_if(log.begin(), log.end(), [&](const auto& candidate) { return candidate.nodeID == nodeID; });
    return entry == log.end() ? nullptr : &*entry;
}

std::shared_ptr<const LLMChatClient> makeLLMClient(const LLMConfiguration& configuration)
{
    return std::make_shared<LLMClient>(configuration);
}

} // namespace

PipelineContext::PipelineContext(std::shared_ptr<PipelineBindings> bindings)
    : bindings(std::move(bindings))
    , clientFactory(makeLLMClient)
{
}

void PipelineContext::setCancelled(bool isCancelled)
{
    // The flag is a plain atomic rather than a Published member, so the announcement is made by
    // hand; observers called by it still read the old value.
    objectWillChange.emit();
    m_isCancelled.store(isCancelled);
}

void PipelineContext::reset()
{
    nodeOutputs = {};
    variables = {};
    currentNodeID = std::nullopt;
    executionLog = {};
    selectedBranchIndices = {};
    branchInput = std::nullopt;
    isExecuting = false;
    setCancelled(false);
}

void PipelineContext::logStart(const PipelineNode& node)
{
    // The entry is stored before currentNodeID changes, so an observer of that change already
    // finds the running entry in the log.
    executionLog.modify([&](auto& log) {
        log.push_back({ .id = Uuid::random(), .nodeID = node.id(), .nodeName = node.name(), .startedAt = std::chrono::system_clock::now() });
    });
    currentNodeID = node.id();
}

// One announced change per field, as observers of the log expect.
void PipelineContext::logComplete(const Uuid& nodeID, const NodeOutput& output, std::optional<int64_t> tokensUsed)
{
    if (!firstEntry(executionLog.get(), nodeID))
        return;
    // Looks the entry up anew inside each modify, so no pointer into the vector is kept from one
    // announced change to the next.
    const auto change = [&](auto&& apply) { executionLog.modify([&](auto& log) { apply(*firstEntry(log, nodeID)); }); };
    change([](auto& entry) { entry.completedAt = std::chrono::system_clock::now(); });
    change([](auto& entry) { entry.status = ExecutionStatus::completed; });
    change([&](auto& entry) { entry.tokensUsed = tokensUsed; });
    change([&](auto& entry) { entry.outputPreview = outputPreview(output); });
}

void PipelineContext::logError(const Uuid& nodeID, std::string error)
{
    if (!firstEntry(executionLog.get(), nodeID))
        return;
    const auto change = [&](auto&& apply) { executionLog.modify([&](auto& log) { apply(*firstEntry(log, nodeID)); }); };
    change([](auto& entry) { entry.completedAt = std::chrono::system_clock::now(); });
    change([](auto& entry) { entry.status = ExecutionStatus::failed; });
    change([&](auto& entry) { entry.error = std::move(error); });
}

std::shared_ptr<const LLMChatClient> PipelineContext::llmClientForModelID(const std::optional<std::string>& modelID)
{
    if (!modelID || !modelRegistry)
        return llmClient;
    // The registry comes first, so a model that has left it falls back to the default.
    const auto model = modelRegistry->model(*modelID);
    if (!model)
        return llmClient;
    // A client kept from an earlier call is returned without reading the configuration again; the
    // lookup key is the id, not the configuration.
    if (const auto cached = m_llmClientCache.find(*modelID); cached != m_llmClientCache.end())
        return cached->second;
    const auto configuration = modelRegistry->configuration(*model);
    if (!configuration || !clientFactory)
        return llmClient;
    auto client = clientFactory(*configuration);
    m_llmClientCache.insert_or_assign(*modelID, client);
    return client;
}

std::optional<std::string> PipelineContext::textOf(const NodeOutput& output)
{
    if (auto text = output.asString())
        return text;
    if (auto json = output.asJSON())
        return json->jsonString();
    return std::nullopt;
}

std::optional<std::string> PipelineContext::outputPreview(const NodeOutput& output)
{
    // An output without a string form gets no preview: there is no fallback to JSON here as there
    // is in textOf.
    const auto text = output.asString();
    if (!text)
        return std::nullopt;
    return unicode::prefixGraphemes(*text, outputPreviewLength);
}

} // namespace tolvin
