// Pipeline step that runs a script on its input to choose one of its branches, runs that
// branch's own steps and optionally reshapes the result to a declared object schema.
#pragma once

#include "Pipeline/Nodes/NodeRef.hpp"
#include "Platform/Enum.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolvin {

// A branch holds whole steps, branch steps included; the definition follows below.
class PipelineNode;

struct BranchNode {
    enum class OutputMode { passthrough, typed };

    struct Branch {
        Uuid id;
        std::string name;
        // Run in list order.
        std::vector<PipelineNode> nodes;

        bool operator==(const Branch&) const;

        AnyCodableValue toJSON() const;
        static Branch fromJSON(const AnyCodableValue& value);
    };

    Uuid id;
    std::string name;
    std::vector<NodeRef> inputRefs;
    // Body of a JavaScript function whose result, read as a base-10 integer, is the
    // zero-based index of the branch to run.
    std::string conditionScript;
    std::vector<Branch> branches;
    OutputMode outputMode = OutputMode::passthrough;
    // Kept with the document; no run reads or sets it.
    std::optional<int64_t> lastSelectedBranchIndex;
    // JSON Schema text of an object; the result's shape in typed mode.
    std::optional<std::string> outputSchema;

    // `outputSchema` parsed, in typed mode only; none otherwise or when it is not JSON.
    std::optional<AnyCodableValue> outputSchemaValue() const;

    bool operator==(const BranchNode&) const;

    AnyCodableValue toJSON() const;
    static BranchNode fromJSON(const AnyCodableValue& value);
};

} // namespace tolvin

template<>
struct tolvin::EnumTraits<tolvin::BranchNode::OutputMode> {
    static constexpr std::string_view name = "OutputMode";
    static constexpr std::array values {
        std::pair { BranchNode::OutputMode::passthrough, std::string_view("passthrough") },
        std::pair { BranchNode::OutputMode::typed, std::string_view("typed") },
    };
};

// Completes the node type the branches hold.
#include "Pipeline/Nodes/PipelineNode.hpp"
