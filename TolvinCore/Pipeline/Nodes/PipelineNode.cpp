/*
 * Forwards each question about a node to the record its variant holds, and maps the variant's
 * index to a JSON key and display strings. The kinds table serves both directions: toJSON picks
 * the key by index, and fromJSON walks the table to find the index whose record type must decode
 * the payload. The index is the only link between table and variant, so the two must keep the same
 * order.
 */
#include "Pipeline/Nodes/PipelineNode.hpp"

#include "Pipeline/Nodes/PipelineCoding.hpp"

#include <array>

namespace tolvin {

namespace {

struct KindInfo {
    std::string_view key;
    std::string_view typeName;
    std::string_view iconName;
};

// In the order of PipelineNode::Storage.
constexpr std::array<KindInfo, std::variant_size_v<PipelineNode::Storage>> kinds { {
    { "urlInput", "URL Input", "link" },
    { "jsonInput", "JSON Input", "curlybraces" },
    { "importFile", "Import File", "doc.badge.plus" },
    { "htmlParser", "HTML Parser", "safari" },
    { "llmRequest", "LLM Request", "brain" },
    { "saveFile", "Save File", "square.and.arrow.down" },
    { "validate", "Validate", "checkmark.shield" },
    { "branch", "Branch", "arrow.triangle.branch" },
} };

// Recurses over the indices at compile time, since the record type must be a constant while the
// kind name is known only at run time. For "validate" it steps past indices 0 to 5 and decodes a
// ValidateNode at index 6.
template<size_t Index = 0>
PipelineNode decodeRecord(const JsonCase& jsonCase)
{
    if constexpr (Index == kinds.size()) {
        // decodeSingleKeyCase only hands over known kind keys.
        throw DecodingError::dataCorrupted("Unknown node kind " + jsonCase.name);
    } else {
        if (jsonCase.name != kinds[Index].key)
            return decodeRecord<Index + 1>(jsonCase);
        return PipelineNode(decodeCaseMember<std::variant_alternative_t<Index, PipelineNode::Storage>>(jsonCase, "_0"));
    }
}

} // namespace

const Uuid& PipelineNode::id() const
{
    // The stated return type keeps this a reference; with a deduced one the lambda would return a
    // copy that dies with the call.
    return std::visit([](const auto& record) -> const Uuid& { return record.id; }, m_storage);
}

const std::string& PipelineNode::name() const
{
    return std::visit([](const auto& record) -> const std::string& { return record.name; }, m_storage);
}

void PipelineNode::setName(std::string name)
{
    std::visit([&](auto& record) { record.name = std::move(name); }, m_storage);
}

const std::vector<NodeRef>& PipelineNode::inputRefs() const
{
    return std::visit([](const auto& record) -> const std::vector<NodeRef>& { return record.inputRefs; }, m_storage);
}

void PipelineNode::setInputRefs(std::vector<NodeRef> inputRefs)
{
    std::visit([&](auto& record) { record.inputRefs = std::move(inputRefs); }, m_storage);
}

std::string_view PipelineNode::nodeTypeName() const
{
    return kinds[m_storage.index()].typeName;
}

std::string_view PipelineNode::iconName() const
{
    return kinds[m_storage.index()].iconName;
}

std::optional<AnyCodableValue> PipelineNode::outputSchema() const
{
    // The stated return type brings records that return a plain value, such as LLMRequestNode, and
    // those that return an optional under one type, as std::visit requires.
    return std::visit(
        [](const auto& record) -> std::optional<AnyCodableValue> {
            using Record = std::decay_t<decltype(record)>;
            // These two keep the schema text in a field of their own; the value is parsed.
            if constexpr (std::same_as<Record, ValidateNode> || std::same_as<Record, BranchNode>)
                return record.outputSchemaValue();
            else
                return record.outputSchema();
        },
        m_storage);
}

AnyCodableValue PipelineNode::toJSON() const
{
    AnyCodableValue record = std::visit([](const auto& record) { return record.toJSON(); }, m_storage);
    return encodeSingleKeyCase(std::string(kinds[m_storage.index()].key), JsonObject { { "_0", std::move(record) } });
}

PipelineNode PipelineNode::fromJSON(const AnyCodableValue& value)
{
    // The accepted keys are listed one by one, so a new kind needs an entry here as well as in the
    // table.
    return decodeRecord(decodeSingleKeyCase(value,
        { kinds[0].key, kinds[1].key, kinds[2].key, kinds[3].key, kinds[4].key, kinds[5].key, kinds[6].key, kinds[7].key }));
}

} // namespace tolvin
