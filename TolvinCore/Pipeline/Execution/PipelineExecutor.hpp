// Runs a pipeline document node by node against one context: resolves each node's input,
// hands the node to its kind, stores the output and records every step in the log.
#pragma once

#include "Pipeline/NodeExecutor.hpp"
#include "Pipeline/PipelineContext.hpp"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace tolvin {

struct Pipeline;

// Serves one run at a time; its owner keeps runs from overlapping.
class PipelineExecutor final : public NodeExecutor {
public:
    explicit PipelineExecutor(std::shared_ptr<PipelineContext> context) : m_context(std::move(context)) { }

    // Resets the context and runs the top-level nodes in stored order until one fails or
    // a cancellation is seen before the next one. Never throws: a failure is the failed
    // entry of the context's log.
    void execute(const Pipeline& pipeline);

    // Logs the node's start, resolves its input, runs it and stores its output; on a
    // failure logs it and rethrows.
    NodeOutput executeNode(const PipelineNode& node) override;

    // The one-line preview of the debug log: label + "[" + characters + "]: " + the first
    // `maxLength` characters ("..." after a cut), line feeds written as "\n".
    static std::string trimmedPreview(const NodeOutput& output, std::string_view label, size_t maxLength);

private:
    NodeOutput executeNodeImpl(const PipelineNode& node, const NodeOutput& input);

    std::shared_ptr<PipelineContext> m_context;
};

} // namespace tolvin
