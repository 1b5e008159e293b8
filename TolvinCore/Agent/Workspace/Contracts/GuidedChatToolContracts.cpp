/*
 * Builds the JSON descriptions of two chat tools: one that asks for a reply or a filled-in form,
 * and one that offers options as buttons. Local helpers produce schema fragments and example
 * pieces, the schema and example methods assemble them, and the four spec methods hand the results
 * to guidedSpec, which adds the output schema and the serial mode. Both specs of a tool call the
 * same schema and example methods, so their accepted input cannot drift apart; only their prose is
 * written separately. Values are built anew on every call, with no cached state and no required
 * call order.
 */
#include "Agent/Workspace/Contracts/GuidedChatToolContracts.hpp"

namespace tolvin {

namespace {

// Constrains the JSON type and nothing else: typed("integer") gives {"type":"integer"}, with no
// range, length or format. Any tighter rule for a property has to be added where the property is
// declared.
AnyCodableValue typed(std::string_view type)
{
    return JsonObject { { "type", type } };
}

// Keeps the values in the order given, so enumerated({"text","form"}) yields
// {"type":"string","enum":["text","form"]}. The type is fixed to string, which makes this
// unsuitable for numeric or nullable choices.
AnyCodableValue enumerated(std::initializer_list<std::string_view> values)
{
    JsonArray cases;
    for (auto value : values)
        cases.emplace_back(value);
    return JsonObject { { "type", "string" }, { "enum", std::move(cases) } };
}

// Used by both the form-field and the option item schema, so a change here alters what both tools
// demand. A name added here must also be declared in both item schemas, because they reject
// undeclared properties.
AnyCodableValue requiredIDAndLabel()
{
    return JsonArray { "id", "label" };
}

// Writes "required" even when it is false, and leaves out the optional "placeholder". The kind is
// not checked here, so it has to be one of the values enumerated in askUserInputSchema.
AnyCodableValue formField(std::string_view id, std::string_view label, std::string_view kind, bool required)
{
    return JsonObject { { "id", id }, { "label", label }, { "kind", kind }, { "required", required } };
}

// The keys must be ones the option item in proposeOptionsInputSchema declares. "value" is optional
// there, but the examples supply it throughout.
AnyCodableValue choice(std::string_view id, std::string_view label, std::string_view value)
{
    return JsonObject { { "id", id }, { "label", label }, { "value", value } };
}

// Fixes "selection_mode" to "single"; an example of multiple selection would need that turned into
// a parameter. The appearance has to be one of the values in proposeOptionsInputSchema.
AnyCodableValue optionsExample(std::string_view message, std::string_view prompt, std::string_view appearance, JsonArray options)
{
    return JsonObject {
        { "message", message },
        { "prompt", prompt },
        { "appearance", appearance },
        { "selection_mode", "single" },
        { "options", std::move(options) },
    };
}

} // namespace

// The required list and the properties are two separate lists that must change together. Since
// additional properties are refused, a name that is required but not declared would make every
// possible result invalid.
AnyCodableValue GuidedChatToolContracts::outputSchema()
{
    return JsonObject {
        { "type", "object" },
        { "required", JsonArray { "status", "ok", "tool", "chat_id", "message_id" } },
        { "additionalProperties", false },
        { "properties", JsonObject {
            { "status", typed("string") },
            { "ok", typed("boolean") },
            { "tool", typed("string") },
            { "chat_id", typed("string") },
            { "message_id", typed("string") },
        } },
    };
}

// There is no top-level "required" list, so even an empty object satisfies this schema. The link
// between response_type "form" and "fields" is likewise not expressed here; it appears only in the
// examples and the tool notes.
AnyCodableValue GuidedChatToolContracts::askUserInputSchema()
{
    // "required" has two meanings in this item: the outer one is the schema keyword naming
    // mandatory keys, while the one under "properties" is a boolean of the form field itself.
    // "kind" is not mandatory, so {"id":"goal","label":"Goal"} is a valid field.
    const AnyCodableValue fieldItem = JsonObject {
        { "type", "object" },
        { "required", requiredIDAndLabel() },
        { "additionalProperties", false },
        { "properties", JsonObject {
            { "id", typed("string") },
            { "label", typed("string") },
            { "kind", enumerated({ "text", "multiline", "number", "url" }) },
            { "placeholder", typed("string") },
            { "required", typed("boolean") },
        } },
    };
    return JsonObject {
        { "type", "object" },
        { "additionalProperties", false },
        { "properties", JsonObject {
            { "chat_id", typed("string") },
            { "message", typed("string") },
            { "prompt", typed("string") },
            { "response_type", enumerated({ "text", "form" }) },
            { "requires_response", typed("boolean") },
            { "submit_label", typed("string") },
            { "fields", JsonObject { { "type", "array" }, { "items", fieldItem } } },
        } },
    };
}

// Shows both response types, with the last form mixing two required fields and an optional one.
// Each key used must exist in askUserInputSchema, which accepts no others, so renaming a property
// there means editing these as well.
JsonArray GuidedChatToolContracts::askUserExamples()
{
    return JsonArray {
        JsonObject {
            { "message", "Tell me the campaign basics." },
            { "prompt", "I only need the launch date and landing page URL." },
            { "response_type", "form" },
            { "fields", JsonArray {
                formField("launch_date", "Launch Date", "text", true),
                formField("landing_page", "Landing Page URL", "url", true),
            } },
            { "submit_label", "Continue" },
        },
        JsonObject {
            { "message", "What outcome do you want from this deck?" },
            { "response_type", "text" },
            { "requires_response", true },
        },
        JsonObject {
            { "message", "I need three launch details before I continue." },
            { "prompt", "Fill in the short questionnaire and I will use it for the next draft." },
            { "response_type", "form" },
            { "fields", JsonArray {
                formField("audience", "Audience", "text", true),
                formField("goal", "Primary Goal", "text", true),
                formField("constraints", "Constraints", "multiline", false),
            } },
            { "submit_label", "Submit" },
        },
    };
}

// Unlike ask_user, this tool requires "message" and "options". The selection limits are
// independent integers: the schema does not relate them to each other, to selection_mode or to the
// number of options.
AnyCodableValue GuidedChatToolContracts::proposeOptionsInputSchema()
{
    // Only the id and label are mandatory, so {"id":"a","label":"A"} is a complete option without
    // "value" or "description".
    const AnyCodableValue optionItem = JsonObject {
        { "type", "object" },
        { "required", requiredIDAndLabel() },
        { "additionalProperties", false },
        { "properties", JsonObject {
            { "id", typed("string") },
            { "label", typed("string") },
            { "value", typed("string") },
            { "description", typed("string") },
        } },
    };
    return JsonObject {
        { "type", "object" },
        { "required", JsonArray { "message", "options" } },
        { "additionalProperties", false },
        { "properties", JsonObject {
            { "chat_id", typed("string") },
            { "message", typed("string") },
            { "prompt", typed("string") },
            { "appearance", enumerated({ "choice", "review", "run" }) },
            { "selection_mode", enumerated({ "single", "multiple" }) },
            { "requires_response", typed("boolean") },
            { "minimum_selections", typed("integer") },
            { "maximum_selections", typed("integer") },
            { "submit_label", typed("string") },
            { "options", JsonObject { { "type", "array" }, { "items", optionItem } } },
        } },
    };
}

// The examples use the "choice" and "review" appearances; "run" occurs only in the schema. The
// value may repeat the label, as in "Centered", or be a fuller phrase, as in "Research pricing"
// for the label "Pricing".
JsonArray GuidedChatToolContracts::proposeOptionsExamples()
{
    return JsonArray {
        optionsExample("Choose the garment set.", "Start with the default garments, or switch to a custom set.", "choice",
            { choice("default", "Default Garments", "Use the default garment set."),
                choice("custom", "Custom Garments", "Use a custom garment set.") }),
        optionsExample("Approve one direction.", "Pick the direction you want me to develop.", "review",
            { choice("centered", "Centered", "Centered"), choice("chest-back", "Chest + Back", "Chest + Back") }),
        optionsExample("Choose the next research track.", "Pick one option and I will continue with that branch.", "choice",
            { choice("competitors", "Competitors", "Research competitors"), choice("pricing", "Pricing", "Research pricing"),
                choice("positioning", "Positioning", "Research positioning") }),
    };
}

namespace {

// The single place where the output schema and the execution mode are set, which keeps them equal
// across all four specs. Arguments are taken by value and moved into the result, so callers can
// pass temporaries cheaply.
AgentToolSpec guidedSpec(std::string name, std::string summary, AnyCodableValue inputSchema, JsonArray examples, std::string notes)
{
    // Designated initializers must follow the member order of AgentToolSpec. A member not named
    // here takes its default.
    return AgentToolSpec {
        .name = std::move(name),
        .summary = std::move(summary),
        .inputSchema = std::move(inputSchema),
        .outputSchema = GuidedChatToolContracts::outputSchema(),
        .examples = std::move(examples),
        .notes = std::move(notes),
        .execution = AgentToolExecutionMode::serial,
    };
}

// Shared by the two ask_user specs, so an edit reaches both. The callers wrap it in std::string
// explicitly because a string_view does not convert to one implicitly.
constexpr std::string_view askUserSummary =
    "Append a guided assistant prompt to the active chat for free-form replies or structured form input.";

} // namespace

// The notes name response_type=form literally, so they have to be updated if that value changes in
// askUserInputSchema.
AgentToolSpec GuidedChatToolContracts::askUserSpec()
{
    return guidedSpec("ask_user", std::string(askUserSummary), askUserInputSchema(), askUserExamples(),
        "Use this when the next step requires explicit user input. Prefer response_type=form for small structured "
        "questionnaires/checklists when the expected fields are known. Keep the message specific and ask for only the minimum next "
        "input needed.");
}

// This summary is a separate literal from the one in proposeOptionsBridgeSpec, so rewording one
// leaves the other as it is.
AgentToolSpec GuidedChatToolContracts::proposeOptionsSpec()
{
    return guidedSpec("propose_options", "Append a guided option-selection message with native chat buttons to the active chat.",
        proposeOptionsInputSchema(), proposeOptionsExamples(),
        "Use this to render native chat buttons when the user should pick between explicit options. Prefer this over open-ended prose "
        "for multiple-choice selection, quiz-like prompts, approval/review gates, or known branch decisions. If there are multiple "
        "explicit next choices, use this tool instead of listing them in prose and asking the user to type.");
}

// Keeps the name "ask_user", so only the notes distinguish this spec from askUserSpec. The
// explicit chat_id they mention is the optional property of the input schema.
AgentToolSpec GuidedChatToolContracts::askUserBridgeSpec()
{
    return guidedSpec("ask_user", std::string(askUserSummary), askUserInputSchema(), askUserExamples(),
        "Uses Desktop runtime command bridge. This is a general Tolvin chat-scope tool: it appends a guided assistant message to the "
        "active chat (or an explicit chat_id) and renders it as structured UI in Tolvin. Prefer response_type=form for small "
        "structured questionnaires/checklists when the expected input shape is known.");
}

// Has the same name, input schema and examples as proposeOptionsSpec, but its own summary and
// notes.
AgentToolSpec GuidedChatToolContracts::proposeOptionsBridgeSpec()
{
    return guidedSpec("propose_options", "Append an option-selection message with native chat buttons to the active chat.",
        proposeOptionsInputSchema(), proposeOptionsExamples(),
        "Uses Desktop runtime command bridge. This is a general Tolvin chat-scope tool: it appends structured option buttons to "
        "the active chat (or an explicit chat_id). Use this for multiple-choice selection, quiz-like prompts, approval/review "
        "gates, or any known branch pick instead of listing choices in prose and asking the user to type.");
}

} // namespace tolvin
