#include "Pipeline/Execution/ExecutableNode.hpp"

#include "Pipeline/JSRuntime.hpp"
#include "Pipeline/PipelineError.hpp"
#include "Platform/JsonCoding.hpp"
#include "Platform/Log.hpp"
#include "Platform/NumberText.hpp"
#include "Platform/Unicode.hpp"

#include <set>

namespace tolvin {

namespace {

constexpr size_t inputPreviewLength = 300;

// Builds the message only when debug lines are written.
template<typename MakeMessage>
void log(const BranchNode& node, MakeMessage&& makeMessage)
{
    static const Logger logger { "com.Tolvin.pipeline", "Branch" };
    if (Logger::isEnabled(LogLevel::debug))
        logger.debug("branch", { { "message", "[Branch:" + node.name + "] " + makeMessage() } });
}

std::string stringifyValue(const AnyCodableValue& value)
{
    switch (value.kind()) {
    case AnyCodableValue::Kind::boolean:
        return *value.boolValue() ? "true" : "false";
    case AnyCodableValue::Kind::integer:
        return std::to_string(*value.intValue());
    case AnyCodableValue::Kind::floating:
        return NumberText::swiftDescription(*value.doubleValue());
    case AnyCodableValue::Kind::string:
        return *value.stringValue();
    case AnyCodableValue::Kind::null:
        return {};
    case AnyCodableValue::Kind::array:
    case AnyCodableValue::Kind::object:
        break;
    }
    return value.jsonString().value_or("");
}

std::vector<std::string> requiredNames(const AnyCodableValue* required)
{
    std::vector<std::string> names;
    const auto* elements = required ? required->arrayValue() : nullptr;
    if (!elements)
        return names;
    for (const auto& element : *elements) {
        const auto* name = element.stringValue();
        if (!name)
            return {};
        names.push_back(*name);
    }
    return names;
}

// Keeps the members the schema's "properties" names; the others go, as text, into
// "other" when the schema declares it, else away. Output that is not an object, or a
// schema without usable "properties", passes unchanged.
NodeOutput normalizeOutput(const NodeOutput& output, const std::string& schemaText)
{
    const auto schema = parseJSONIfValid(std::string_view(schemaText));
    const auto* properties = schema ? (*schema)["properties"] : nullptr;
    if (!properties || !properties->isObject())
        return output;
    const auto value = output.asJSON();
    if (!value || !value->isObject())
        return output;

    std::set<std::string, std::less<>> known;
    for (const auto& [name, property] : *properties->objectValue()) {
        if (name != "other")
            known.insert(name);
    }
    JsonObject result;
    JsonObject extra;
    for (const auto& [name, member] : *value->objectValue()) {
        if (known.contains(name))
            result.set(name, member);
        else
            extra.set(name, stringifyValue(member));
    }
    for (const auto& name : requiredNames((*schema)["required"])) {
        if (name != "other" && !result.contains(name))
            throw PipelineError::invalidInput("Missing required field '" + name + "' in branch output");
    }
    if (properties->objectValue()->contains("other"))
        result.set("other", std::move(extra));
    return NodeOutput::json(std::move(result));
}

} // namespace

NodeOutput execute(const BranchNode&, const NodeOutput&, PipelineContext&)
{
    throw PipelineError::invalidInput("BranchNode requires executor for child node execution");
}

NodeOutput execute(const BranchNode& node, const NodeOutput& input, PipelineContext& context, NodeExecutor& executor)
{
    const auto inputJSON = input.asJSON();
    log(node, [&] {
        const auto text = inputJSON ? inputJSON->jsonString() : std::nullopt;
        return "Input: " + (text ? unicode::prefixGraphemes(*text, inputPreviewLength) : std::string("<nil>"));
    });
    log(node, [&] { return "Condition: " + node.conditionScript; });

    // The condition sees the input only, never the run's files.
    const auto index = JSRuntime::evaluateToInt(node.conditionScript, inputJSON, nullptr);
    if (!index) {
        log(node, [] { return std::string("ERROR: Condition failed - no valid index returned"); });
        throw PipelineError::branchConditionFailed("Condition script did not return a valid branch index");
    }
    log(node, [&] { return "Condition returned index: " + std::to_string(*index); });
    const auto count = static_cast<int64_t>(node.branches.size());
    if (*index < 0 || *index >= count) {
        log(node, [&] { return "ERROR: Index " + std::to_string(*index) + " out of range (0..<" + std::to_string(count) + ")"; });
        throw PipelineError::branchIndexOutOfRange(*index, count);
    }
    context.selectedBranchIndices.modify([&](auto& indices) { indices.insert_or_assign(node.id, *index); });
    const auto& branch = node.branches[static_cast<size_t>(*index)];
    log(node, [&] { return "Selected branch: " + branch.name + " (index " + std::to_string(*index) + ")"; });

    // The children without input references receive this node's input; a failing child
    // leaves it set, and the run ends there.
    const auto savedBranchInput = context.branchInput.get();
    context.branchInput = input;
    NodeOutput current = input;
    for (const auto& child : branch.nodes) {
        if (context.isCancelled())
            break;
        context.nodeOutputs.modify([&](auto& outputs) { outputs.insert_or_assign(child.id(), current); });
        current = executor.executeNode(child);
    }
    context.branchInput = savedBranchInput;

    if (node.outputMode == BranchNode::OutputMode::typed && node.outputSchema)
        return normalizeOutput(current, *node.outputSchema);
    return current;
}

} // namespace tolvin
