// Runs one node of a pipeline with full bookkeeping: log entry, input resolution and
// output storage. The branch node runs the nodes of its chosen branch through it.
#pragma once

#include "Pipeline/NodeOutput.hpp"

namespace tolvin {

class PipelineNode;

class NodeExecutor {
public:
    virtual ~NodeExecutor() = default;

    // The node's output, or what it threw.
    virtual NodeOutput executeNode(const PipelineNode& node) = 0;
};

} // namespace tolvin
