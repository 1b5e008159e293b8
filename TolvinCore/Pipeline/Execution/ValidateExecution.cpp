/*
 * Checks a node's input against a small subset of JSON Schema. The schema text comes from the
 * node, a script or a registry file and must parse to an object; input and schema are then walked
 * together, each level handing its members or elements to the next. The input is returned
 * unchanged in the end, so outside strict mode a mismatch has no effect on what flows on.
 */
#include "Pipeline/Execution/ExecutableNode.hpp"

#include "Pipeline/JSRuntime.hpp"
#include "Pipeline/PipelineError.hpp"
#include "Platform/JsonCoding.hpp"

namespace tolvin {

namespace {

// A binding takes precedence over the node's own schema text. A script can build the schema from
// the input, since it receives the input's JSON form and the registry; without a registry, a file
// binding yields no schema.
std::optional<std::string> schemaText(const ValidateNode& node, const std::optional<AnyCodableValue>& json, const PipelineContext& context)
{
    if (!node.schemaBinding)
        return node.schemaJSON;
    if (const auto code = node.schemaBinding->scriptCode())
        return JSRuntime::evaluateToString(*code, json, context.fileRegistry.get());
    if (!context.fileRegistry)
        return std::nullopt;
    return context.fileRegistry->fileContent(*node.schemaBinding->registryID());
}

// Only an object is a schema; anything else counts as none.
std::optional<JsonObject> schemaObject(const std::optional<std::string>& text)
{
    auto parsed = parseJSONIfValid(text);
    if (!parsed || !parsed->isObject())
        return std::nullopt;
    return std::move(*parsed->objectValue());
}

// One element that is not a string voids the whole list: ["id", 3] gives nullopt, and
// validateObject then skips its required check.
std::optional<std::vector<std::string>> stringList(const AnyCodableValue* value)
{
    const auto* elements = value ? value->arrayValue() : nullptr;
    if (!elements)
        return std::nullopt;
    std::vector<std::string> strings;
    for (const auto& element : *elements) {
        const auto* text = element.stringValue();
        if (!text)
            return std::nullopt;
        strings.push_back(*text);
    }
    return strings;
}

// Declared ahead because objects and arrays call back into it for their contents. Each such call
// goes one level deeper into the schema, so the schema's nesting bounds the recursion.
bool validateStructure(const AnyCodableValue& value, const JsonObject& schema);

bool validateObject(const AnyCodableValue& value, const JsonObject& schema)
{
    const auto* object = value.objectValue();
    if (!object)
        return false;
    if (const auto required = stringList(schema.find("required"))) {
        for (const auto& key : *required) {
            const auto* member = object->find(key);
            // A null member counts as missing: with "id" required, {"id": null} fails just as {}
            // does.
            if (!member || member->isNull())
                return false;
        }
    }
    const auto* properties = schema.find("properties");
    if (!properties || !properties->isObject())
        return true;
    for (const auto& [key, propertySchema] : *properties->objectValue()) {
        const auto* member = object->find(key);
        // An absent property passes, since presence is the business of "required". A present one
        // is checked even when null, so {"note": null} fails a "note" of type "string". A property
        // whose schema is not an object is skipped.
        if (member && propertySchema.isObject() && !validateStructure(*member, *propertySchema.objectValue()))
            return false;
    }
    return true;
}

bool validateArray(const AnyCodableValue& value, const JsonObject& schema)
{
    const auto* elements = value.arrayValue();
    if (!elements)
        return false;
    const auto* items = schema.find("items");
    // One schema serves for each element: with items of type "number", [1, "a"] fails at its
    // second element. An empty array passes whatever the items say.
    if (!items || !items->isObject())
        return true;
    for (const auto& element : *elements) {
        if (!validateStructure(element, *items->objectValue()))
            return false;
    }
    return true;
}

// "type", "required", "properties" and "items" only; an unknown or missing type accepts
// everything, and "integer" accepts any number.
bool validateStructure(const AnyCodableValue& value, const JsonObject& schema)
{
    const auto* typeValue = schema.find("type");
    // Only a single type name is understood; a list such as ["string", "null"] has no string value
    // and so accepts everything. The other keywords are reached through the type, so {"required":
    // ["id"]} alone accepts even {}.
    const auto* type = typeValue ? typeValue->stringValue() : nullptr;
    if (!type)
        return true;
    if (*type == "object")
        return validateObject(value, schema);
    if (*type == "array")
        return validateArray(value, schema);
    if (*type == "string")
        return value.isString();
    if (*type == "number" || *type == "integer")
        return value.isInt() || value.isDouble();
    if (*type == "boolean")
        return value.isBool();
    if (*type == "null")
        return value.isNull();
    return true;
}

} // namespace

// Passes the input on; in strict mode a missing schema, an input without a JSON form or
// a mismatch fails the node, checked in that order.
NodeOutput execute(const ValidateNode& node, const NodeOutput& input, PipelineContext& context)
{
    // Computed before the schema because a schema script takes it as its argument. It may be empty
    // at that point, and that is judged only after the schema has been found usable.
    const auto json = input.asJSON();
    const auto schema = schemaObject(schemaText(node, json, context));
    if (!schema) {
        if (node.strict)
            throw PipelineError::nodeError("ValidateNode: No valid schema configured");
        return input;
    }
    if (!json) {
        if (node.strict)
            throw PipelineError::nodeError("ValidateNode: Input is not valid JSON");
        return input;
    }
    if (!validateStructure(*json, *schema) && node.strict)
        throw PipelineError::nodeError("ValidateNode: Input does not match schema");
    return input;
}

} // namespace tolvin
