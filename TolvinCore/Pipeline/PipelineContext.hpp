// The shared state of one pipeline run: the outputs of the nodes that ran, the execution
// log, the cancel flag and the services the nodes use (LLM clients, the run's files, the
// caller's input bindings, the stream handler). Also answers what a node receives as
// input and how a text with placeholders becomes plain text.
#pragma once

#include "LLM/LLMChatClient.hpp"
#include "LLM/LLMConfiguration.hpp"
#include "Pipeline/ExecutionLogEntry.hpp"
#include "Pipeline/FileRegistryProtocol.hpp"
#include "Pipeline/LLMStreamEvent.hpp"
#include "Pipeline/NodeOutput.hpp"
#include "Pipeline/Nodes/NodeRef.hpp"
#include "Pipeline/PipelineBindings.hpp"
#include "Platform/Published.hpp"
#include "Platform/Uuid.hpp"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

class LLMModelRegistry;
class PipelineDataStore;
class PipelineNode;

// One run at a time uses a context (its owner serialises runs), on the thread that runs
// the pipeline; the published state announces its changes on that thread, so observers
// connect while no run is in progress. Only cancel() may come from another thread.
class PipelineContext final : public ObservableObject {
public:
    using StreamHandler = std::function<void(const LLMStreamEvent&)>;
    // Makes the client of a model's configuration; LLMClient unless a test says otherwise.
    using ClientFactory = std::function<std::shared_ptr<const LLMChatClient>(const LLMConfiguration&)>;

    explicit PipelineContext(std::shared_ptr<PipelineBindings> bindings = nullptr);
    PipelineContext(const PipelineContext&) = delete;
    PipelineContext& operator=(const PipelineContext&) = delete;

    // Run state. Each change is announced before it is stored.
    Published<std::map<Uuid, NodeOutput>> nodeOutputs { *this };
    // Named values for "{{var.name}}" placeholders; emptied by every reset.
    Published<std::map<std::string, NodeOutput, std::less<>>> variables { *this };
    Published<std::optional<Uuid>> currentNodeID { *this };
    Published<std::vector<ExecutionLogEntry>> executionLog { *this };
    Published<bool> isExecuting { *this };
    Published<std::map<Uuid, int64_t>> selectedBranchIndices { *this };
    // What a branch node hands to the nodes of its chosen branch while they run.
    Published<std::optional<NodeOutput>> branchInput { *this };

    bool isCancelled() const { return m_isCancelled.load(); }
    // Announced like the published state, on the calling thread.
    void setCancelled(bool isCancelled);

    // Services; kept by reset().
    std::shared_ptr<const LLMChatClient> llmClient;
    std::shared_ptr<FileRegistryProtocol> fileRegistry;
    // Held for callers; nothing in the engine reads it.
    std::shared_ptr<PipelineDataStore> dataStore;
    // Not owned; must outlive the context.
    const LLMModelRegistry* modelRegistry = nullptr;
    StreamHandler llmStreamHandler;
    std::shared_ptr<PipelineBindings> bindings;
    ClientFactory clientFactory;

    // Empties outputs, variables, log, branch choices and branch input, clears the
    // current node and both flags; keeps every service and the per-model clients.
    void reset();
    // Asks the run to start no further node; a node already running finishes.
    void cancel() { setCancelled(true); }

    // Appends a running entry for the node and makes it the current node.
    void logStart(const PipelineNode& node);
    // Completes the earliest entry of the node; nothing happens when it has none.
    void logComplete(const Uuid& nodeID, const NodeOutput& output, std::optional<int64_t> tokensUsed);
    // Fails the earliest entry of the node with `error`; nothing happens when it has none.
    void logError(const Uuid& nodeID, std::string error);

    // The client for a node that names a model: the model's own client when the registry
    // knows the model and its provider is configured (made once per id and kept), else
    // the default client, which may be null.
    std::shared_ptr<const LLMChatClient> llmClientForModelID(const std::optional<std::string>& modelID);

    // The output a reference points to: the node's output, or its member `outputKey` when
    // that output is a JSON object holding it.
    std::optional<NodeOutput> resolve(const NodeRef& ref) const;
    // A node's input: the one referenced output (empty when it has none); for several
    // references an object of their JSON forms keyed by output key or by the first eight
    // hex digits of the node id; for none the branch input, else the node's own stored
    // output, else empty.
    NodeOutput resolveInputs(const std::vector<NodeRef>& refs, const std::optional<Uuid>& forNodeID) const;
    // Fills "{{input}}", "{{input.a.b}}", "{{var.name}}", "{{files.name.a.0}}" and
    // "{{timestamp}}", in passes until nothing changes (ten at most). What cannot be
    // resolved stays as written.
    std::string resolveTemplate(std::string_view templateText, const NodeOutput& input) const;

    // The first 200 characters of the output's text, as the log keeps it.
    static std::optional<std::string> outputPreview(const NodeOutput& output);
    // An output as text: its string form, else its JSON form printed.
    static std::optional<std::string> textOf(const NodeOutput& output);

private:
    std::optional<std::string> resolveFieldPath(std::string_view path, const NodeOutput& output) const;
    static std::optional<std::string> resolveFilePropertyPath(std::string_view path, std::string_view content);
    std::string resolvePass(std::string text, const NodeOutput& input, const std::string& timestamp) const;

    std::atomic<bool> m_isCancelled = false;
    std::map<std::string, std::shared_ptr<const LLMChatClient>, std::less<>> m_llmClientCache;
};

} // namespace tolvin
