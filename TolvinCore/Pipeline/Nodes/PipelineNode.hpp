// One step of a pipeline document: a tagged union of the eight node kinds, each carrying
// its own record.
#pragma once

#include "Pipeline/Nodes/BranchNode.hpp"
#include "Pipeline/Nodes/HTMLParserNode.hpp"
#include "Pipeline/Nodes/ImportFileNode.hpp"
#include "Pipeline/Nodes/JSONInputNode.hpp"
#include "Pipeline/Nodes/LLMRequestNode.hpp"
#include "Pipeline/Nodes/SaveFileNode.hpp"
#include "Pipeline/Nodes/URLInputNode.hpp"
#include "Pipeline/Nodes/ValidateNode.hpp"

#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tolvin {

// A node is a value: copies share nothing, branches and their steps included. Its
// identity is its record's `id`.
class PipelineNode {
public:
    // Cases in declaration order; the JSON kind keys are urlInput, jsonInput, importFile,
    // htmlParser, llmRequest, saveFile, validate and branch.
    using Storage = std::variant<URLInputNode, JSONInputNode, ImportFileNode, HTMLParserNode, LLMRequestNode, SaveFileNode,
        ValidateNode, BranchNode>;

    template<typename Record>
        requires std::constructible_from<Storage, Record&&>
    PipelineNode(Record&& record) : m_storage(std::forward<Record>(record))
    {
    }

    const Storage& storage() const { return m_storage; }
    Storage& storage() { return m_storage; }
    template<typename Record>
    const Record* as() const { return std::get_if<Record>(&m_storage); }
    template<typename Record>
    Record* as() { return std::get_if<Record>(&m_storage); }

    const Uuid& id() const;
    const std::string& name() const;
    void setName(std::string name);
    const std::vector<NodeRef>& inputRefs() const;
    void setInputRefs(std::vector<NodeRef> inputRefs);

    // The kind's display name ("URL Input") and symbol name ("link").
    std::string_view nodeTypeName() const;
    std::string_view iconName() const;
    bool isBranch() const { return std::holds_alternative<BranchNode>(m_storage); }

    // What the node declares about the shape of its output, where it can say.
    std::optional<AnyCodableValue> outputSchema() const;

    bool operator==(const PipelineNode&) const = default;

    // {"<kind>": {"_0": record}}.
    AnyCodableValue toJSON() const;
    static PipelineNode fromJSON(const AnyCodableValue& value);

private:
    Storage m_storage;
};

} // namespace tolvin
