/*
 * Holds the schema fragments that several tool contracts share and picks the failure payload for a
 * tool by its name. Fragments without parameters return a copy of a value parsed once; those with
 * a description copy a cached base and fill in the copy. On a failure,
 * `runtimeBridgeFailurePayload` looks up the tool, normalises the message and calls that tool's
 * builder, which shapes the result from the call's input. A new tool gets a failure payload only
 * once it has a row in that table.
 */
#include "Agent/Workspace/Contracts/WorkspaceRuntimeToolContracts.hpp"

#include "Agent/ContractSchemaText.hpp"
#include "Platform/Unicode.hpp"

#include <array>
#include <utility>

namespace tolvin {

// There is no `required` list, so an object with only one coordinate, or none, also passes.
AnyCodableValue WorkspaceRuntimeToolContracts::nullablePointObjectSchema()
{
    static const AnyCodableValue schema = ContractSchemaText::parse(R"json({
        "type": ["object", "null"],
        "properties": {
            "x": { "type": "number" },
            "y": { "type": "number" }
        }
    })json");
    return schema;
}

AnyCodableValue WorkspaceRuntimeToolContracts::nullableSizeObjectSchema(const std::optional<std::string>& description)
{
    static const AnyCodableValue base = ContractSchemaText::parse(R"json({
        "type": ["object", "null"],
        "properties": {
            "width": { "type": "number" },
            "height": { "type": "number" }
        }
    })json");
    // The description goes on a copy. Setting it on the static base would carry one caller's text
    // into every later schema and would race between threads. The `objectValue` pointer can be
    // used unchecked because the base text is an object.
    AnyCodableValue schema = base;
    if (description)
        schema.objectValue()->set("description", *description);
    return schema;
}

// Line, column and source URL may be null or left out, as they are nullable and not in `required`.
AnyCodableValue WorkspaceRuntimeToolContracts::workspaceCompileDiagnosticSchema()
{
    static const AnyCodableValue schema = ContractSchemaText::parse(R"json({
        "type": "object",
        "properties": {
            "severity": { "type": "string", "enum": ["error", "warning"] },
            "phase": { "type": "string", "enum": ["html", "css", "js", "runtime", "resource", "navigation"] },
            "code": { "type": "string" },
            "message": { "type": "string" },
            "line": { "type": ["integer", "null"] },
            "column": { "type": ["integer", "null"] },
            "source_url": { "type": ["string", "null"] }
        },
        "required": ["severity", "phase", "code", "message"]
    })json");
    return schema;
}

// Unlike the compile diagnostic above, the nullable members here are required too.
// `RuntimeBridgeFailureValues::projectDiagnostic` writes all eight, with null for `card_id`.
AnyCodableValue WorkspaceRuntimeToolContracts::workspaceProjectDiagnosticSchema()
{
    static const AnyCodableValue schema = ContractSchemaText::parse(R"json({
        "type": "object",
        "properties": {
            "severity": { "type": "string" },
            "code": { "type": "string" },
            "message": { "type": "string" },
            "path": { "type": "string" },
            "card_id": { "type": ["string", "null"] },
            "hint": { "type": ["string", "null"] },
            "owner": { "type": "string" },
            "actionability": { "type": "string" }
        },
        "required": ["severity", "code", "message", "path", "card_id", "hint", "owner", "actionability"]
    })json");
    return schema;
}

AnyCodableValue WorkspaceRuntimeToolContracts::htmlPublicFunctionsSchema(const std::string& description)
{
    static const AnyCodableValue base = ContractSchemaText::parse(R"json({
        "type": "array",
        "description": "",
        "items": {
            "type": "object",
            "properties": {
                "id": { "type": "string" },
                "name": { "type": "string" },
                "description": { "type": "string" },
                "js_function": { "type": "string" },
                "aliases": { "type": "array", "items": { "type": "string" } },
                "parameters": {
                    "type": "array",
                    "items": {
                        "type": "object",
                        "properties": {
                            "name": { "type": "string" },
                            "description": { "type": "string" },
                            "type": { "type": "string", "enum": ["string", "number", "integer", "boolean"] },
                            "required": { "type": "boolean" },
                            "aliases": { "type": "array", "items": { "type": "string" } },
                            "value_options": { "type": "array", "items": { "type": "string" } },
                            "format": { "type": "string", "enum": ["plain", "multiplier", "percentage", "ordinal_index"] }
                        },
                        "required": ["name", "type", "required"]
                    }
                }
            },
            "required": ["id", "name", "js_function", "parameters"]
        }
    })json");
    // The description in the base text only holds the place; each call overwrites it in its own
    // copy.
    AnyCodableValue schema = base;
    schema.objectValue()->set("description", description);
    return schema;
}

// " timed out " becomes "timed out". A missing or blank message for `resize_cards` becomes
// "resize_cards failed before returning a payload.", so a builder is never given empty text.
std::string WorkspaceRuntimeToolContracts::normalizedRuntimeBridgeFailureMessage(const std::string& toolName, const std::optional<std::string>& message)
{
    if (message) {
        std::string trimmed = unicode::trimmingWhitespace(*message);
        if (!trimmed.empty())
            return trimmed;
    }
    return toolName + " failed before returning a payload.";
}

std::optional<AnyCodableValue> WorkspaceRuntimeToolContracts::runtimeBridgeFailurePayload(const std::string& toolName,
    const std::optional<AnyCodableValue>& input, const std::optional<std::string>& errorCode, const std::optional<std::string>& message)
{
    using Builder = AnyCodableValue (*)(const AnyCodableValue*, const std::optional<std::string>&, std::string);
    // The array size is fixed by hand. An extra row does not compile until it is raised, but a
    // size larger than the number of rows compiles and leaves entries with an empty name and a
    // null function pointer. The builders share one signature so that they fit the table.
    static constexpr std::array<std::pair<std::string_view, Builder>, 8> builders { {
        { "create_cards", &createCardsRuntimeBridgeFailurePayload },
        { "group_cards", &groupCardsRuntimeBridgeFailurePayload },
        { "edit_cards", &editCardsRuntimeBridgeFailurePayload },
        { "delete_cards", &deleteCardsRuntimeBridgeFailurePayload },
        { "resize_cards", &resizeCardsRuntimeBridgeFailurePayload },
        { "compile_html", &compileHTMLRuntimeBridgeFailurePayload },
        { "list_card_metadata", &listCardMetadataRuntimeBridgeFailurePayload },
        { "parse_pdf", &parsePDFRuntimeBridgeFailurePayload },
    } };
    for (const auto& [name, builder] : builders) {
        // Names are compared exactly, case included. The builder borrows the input by pointer for
        // the length of the call, and a null pointer stands for no input.
        if (name == toolName)
            return builder(input ? &*input : nullptr, errorCode, normalizedRuntimeBridgeFailureMessage(toolName, message));
    }
    // No row matched, which is different from a payload with no results; the caller has to handle
    // the absent value.
    return std::nullopt;
}

} // namespace tolvin
