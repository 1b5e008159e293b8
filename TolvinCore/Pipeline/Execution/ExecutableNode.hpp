// What each node kind does when a pipeline runs it: given its resolved input and the
// run's context, produce its output or throw.
#pragma once

#include "Pipeline/NodeExecutor.hpp"
#include "Pipeline/NodeOutput.hpp"
#include "Pipeline/Nodes/PipelineNode.hpp"
#include "Pipeline/PipelineContext.hpp"

namespace tolvin {

// Each call blocks the calling thread until the node is done; nodes that wait for pages
// or LLM answers therefore run on a worker, never on the main executor.
NodeOutput execute(const URLInputNode& node, const NodeOutput& input, PipelineContext& context);
NodeOutput execute(const JSONInputNode& node, const NodeOutput& input, PipelineContext& context);
NodeOutput execute(const ImportFileNode& node, const NodeOutput& input, PipelineContext& context);
NodeOutput execute(const HTMLParserNode& node, const NodeOutput& input, PipelineContext& context);
NodeOutput execute(const LLMRequestNode& node, const NodeOutput& input, PipelineContext& context);
NodeOutput execute(const SaveFileNode& node, const NodeOutput& input, PipelineContext& context);
NodeOutput execute(const ValidateNode& node, const NodeOutput& input, PipelineContext& context);
// A branch runs its children through `executor`.
NodeOutput execute(const BranchNode& node, const NodeOutput& input, PipelineContext& context, NodeExecutor& executor);
// Without an executor a branch cannot run its children: always throws
// PipelineError::invalidInput("BranchNode requires executor for child node execution").
NodeOutput execute(const BranchNode& node, const NodeOutput& input, PipelineContext& context);

} // namespace tolvin
