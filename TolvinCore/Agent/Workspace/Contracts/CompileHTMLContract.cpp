// The compile_html contract of WorkspaceRuntimeToolContracts: its spec and the payload
// that answers a call the live board could not answer.
#include "Agent/Workspace/Contracts/WorkspaceRuntimeToolContracts.hpp"

#include "Agent/ContractSchemaText.hpp"
#include "Agent/Workspace/Contracts/RuntimeBridgeFailureValues.hpp"

namespace tolvin {

namespace {

AnyCodableValue inputSchema()
{
    // Parsed once, on the first call, and kept for later ones. Under oneOf exactly one branch may
    // match: a call with both card_id and source fails, as does one with neither. Inside source,
    // js and size may be left out, but a size that is given needs both width and height.
    static const AnyCodableValue schema = ContractSchemaText::parse(R"json({
        "type": "object",
        "properties": {
            "card_id": { "type": "string" },
            "source": {
                "type": "object",
                "properties": {
                    "html": { "type": "string" },
                    "css": { "type": "string" },
                    "js": { "type": "string" },
                    "allow_remote_assets": { "type": "boolean" },
                    "persisted_state": { "type": "string" },
                    "size": {
                        "type": "object",
                        "properties": {
                            "width": { "type": "number" },
                            "height": { "type": "number" }
                        },
                        "required": ["width", "height"]
                    }
                },
                "required": ["html", "css"]
            },
            "timeout_ms": { "type": "integer", "description": "Optional compile timeout override in milliseconds." }
        },
        "oneOf": [
            { "required": ["card_id"] },
            { "required": ["source"] }
        ]
    })json");
    return schema;
}

AnyCodableValue outputSchema()
{
    // The name in "$ref" is bound by the pair after the text, so the two spellings must agree.
    // card_id is required yet may be null: a result for explicit source still carries the key.
    static const AnyCodableValue schema = ContractSchemaText::parse(R"json({
        "type": "object",
        "properties": {
            "status": { "type": "string", "enum": ["ok", "error"] },
            "mode": { "type": "string", "enum": ["card", "source"] },
            "card_id": { "type": ["string", "null"] },
            "error_count": { "type": "integer" },
            "warning_count": { "type": "integer" },
            "message": { "type": "string" },
            "diagnostics": { "type": "array", "items": { "$ref": "compile_diagnostic" } }
        },
        "required": ["status", "mode", "card_id", "error_count", "warning_count", "message", "diagnostics"]
    })json",
        { { "compile_diagnostic", WorkspaceRuntimeToolContracts::workspaceCompileDiagnosticSchema() } });
    return schema;
}

JsonArray examples()
{
    // persisted_state is a string that holds JSON text, not a nested object, which is why its
    // quotes are escaped.
    JsonObject source {
        { "html", "<main><h1>Hello</h1></main>" },
        { "css", "main { padding: 24px; }" },
        { "js", "console.log('ready')" },
        { "allow_remote_assets", true },
        { "persisted_state", "{\"ready\":true}" },
        { "size", JsonObject { { "width", 960.0 }, { "height", 540.0 } } },
    };
    // One example for each branch of the input schema's oneOf; neither may name both card_id and
    // source.
    return {
        JsonObject { { "card_id", "CARD_ID" } },
        JsonObject { { "timeout_ms", 1500 }, { "source", std::move(source) } },
    };
}

// A compile diagnostic of the "runtime" phase for a call that never reached the compiler.
AnyCodableValue runtimeCompileDiagnostic(const std::optional<std::string>& errorCode, const std::string& message)
{
    // The position keys are written as null rather than left out, since no source line is known.
    // Without an error code the default one stands in, so "code" is a string either way.
    return JsonObject {
        { "severity", "error" },
        { "phase", "runtime" },
        { "code", errorCode.value_or(std::string(RuntimeBridgeFailureValues::defaultErrorCode)) },
        { "message", message },
        { "line", nullptr },
        { "column", nullptr },
        { "source_url", nullptr },
    };
}

} // namespace

AgentToolSpec WorkspaceRuntimeToolContracts::compileHTMLSpec()
{
    // The rule in the notes repeats the input schema's oneOf in words, so the two must change
    // together.
    return {
        .name = "compile_html",
        .summary = "Compile and diagnose HTML/CSS/JS for an html card (`card_id`) or explicit source input.",
        .inputSchema = inputSchema(),
        .outputSchema = outputSchema(),
        .mediaOutputPaths = std::nullopt,
        .examples = examples(),
        .notes = "Exactly one of card_id or source is required. Use this before html create/edit retries to get structured diagnostics.",
        .execution = AgentToolExecutionMode::serial,
    };
}

// Answers in the shape of the output schema, plus an error_code key; that schema does not forbid
// extra properties. error_count is 1 because diagnostics holds exactly one entry.
AnyCodableValue WorkspaceRuntimeToolContracts::compileHTMLRuntimeBridgeFailurePayload(const AnyCodableValue* input,
    const std::optional<std::string>& errorCode, std::string message)
{
    using Values = RuntimeBridgeFailureValues;
    // The mode hangs on this value alone. With a card_id read as "A1" the payload says mode "card"
    // and card_id "A1"; with none it says "source" and null, even if the input had no source
    // either.
    const auto cardID = Values::scalarString(Values::objectValue(input).find("card_id"));
    // Built before the return because the message is used twice: here it is passed by const
    // reference, and below it is moved into the payload. Moving it first could leave the
    // diagnostic with an empty text.
    AnyCodableValue diagnostic = runtimeCompileDiagnostic(errorCode, message);
    return JsonObject {
        { "status", "error" },
        { "mode", cardID ? "card" : "source" },
        { "card_id", cardID ? AnyCodableValue(*cardID) : AnyCodableValue::null() },
        { "error_count", 1 },
        { "warning_count", 0 },
        { "message", std::move(message) },
        { "diagnostics", JsonArray { std::move(diagnostic) } },
        { "error_code", Values::errorCodeValue(errorCode) },
    };
}

} // namespace tolvin
