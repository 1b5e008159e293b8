// Small builders shared by the pipeline tests.
#pragma once

#include "Pipeline/Nodes/PipelineNode.hpp"

#include <cstdio>
#include <string>

namespace tolvin::testing {

// A fixed identifier whose last group is `n`.
inline Uuid testID(unsigned n)
{
    // Room for 36 characters and the terminator. The number is written as hex, so testID(10) ends
    // in 00000000000a.
    char text[37];
    std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012x", n);
    return *Uuid::fromString(text);
}

inline PipelineNode jsonNode(unsigned n, std::string json = "{}")
{
    return JSONInputNode { testID(n), "json " + std::to_string(n), {}, std::move(json) };
}

inline PipelineNode branchNode(unsigned n, std::vector<std::vector<PipelineNode>> branchNodes)
{
    // Branch identifiers start at 1000 + n * 10: branchNode(2, ...) numbers its branches 1020 and
    // 1021. Ten branches per node and node numbers below 1000 keep identifiers distinct.
    BranchNode node { testID(n), "branch " + std::to_string(n), {}, "return 0;", {}, BranchNode::OutputMode::passthrough, {}, {} };
    unsigned branchNumber = 0;
    for (auto& nodes : branchNodes)
        node.branches.push_back({ testID(1000 + n * 10 + branchNumber++), "b", std::move(nodes) });
    return node;
}

} // namespace tolvin::testing
