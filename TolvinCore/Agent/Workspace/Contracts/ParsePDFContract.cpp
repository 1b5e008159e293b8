// The parse_pdf contract of WorkspaceRuntimeToolContracts: its spec and the payload that
// answers a call the live board could not answer.
#include "Agent/Workspace/Contracts/WorkspaceRuntimeToolContracts.hpp"

#include "Agent/ContractSchemaText.hpp"
#include "Agent/Workspace/Contracts/RuntimeBridgeFailureValues.hpp"

namespace tolvin {

namespace {

// Only the operation and the path are required by the schema itself. Rules that depend on the
// operation, such as page_number for render_page_image, and the 256 to 4096 range of
// longest_side_px are stated in description text, so a call that breaks them still conforms to the
// schema. A "position", if given, needs both coordinates.
AnyCodableValue inputSchema()
{
    // Parsed once, on the first call, then reused.
    static const AnyCodableValue schema = ContractSchemaText::parse(R"json({
        "type": "object",
        "properties": {
            "operation": { "type": "string", "enum": ["inspect", "extract_embedded_images", "render_page_image", "import_slider_group"] },
            "pdf_path": {
                "type": "string",
                "description": "Local PDF path: file:// URL, absolute path, board-relative resources/... path, or tolvin-resource://resources/... URL."
            },
            "page_number": { "type": "integer", "description": "1-based page number. Required for operation=render_page_image." },
            "page_numbers": {
                "type": "array",
                "items": { "type": "integer" },
                "description": "Optional list of 1-based page numbers to restrict operation=extract_embedded_images."
            },
            "max_pages": { "type": "integer", "description": "Maximum number of page metadata entries to return for inspect. Defaults to 20." },
            "max_images": { "type": "integer", "description": "Maximum number of unique embedded images to extract for operation=extract_embedded_images." },
            "include_text_snippets": { "type": "boolean", "description": "Whether inspect should include a short text snippet per page. Defaults to true." },
            "longest_side_px": {
                "type": "integer",
                "description": "Raster target for rendered PDF page images. Must be between 256 and 4096. Defaults to 1600 for render_page_image and 1920 for import_slider_group."
            },
            "image_format": { "type": "string", "enum": ["png", "jpeg"] },
            "group_title": { "type": "string", "description": "Optional title override for operation=import_slider_group." },
            "position": {
                "type": "object",
                "properties": {
                    "x": { "type": "number" },
                    "y": { "type": "number" }
                },
                "required": ["x", "y"]
            },
            "focus": { "type": "boolean", "description": "Whether to center the viewport on the imported slider group. Only used for import_slider_group." }
        },
        "required": ["operation", "pdf_path"]
    })json");
    return schema;
}

// Every operation shares this schema, so only status, operation and message are required and the
// remaining parts depend on what was run. Those parts are declared merely as objects or arrays,
// without describing their contents.
AnyCodableValue outputSchema()
{
    static const AnyCodableValue schema = ContractSchemaText::parse(R"json({
        "type": "object",
        "properties": {
            "status": { "type": "string" },
            "operation": { "type": "string" },
            "message": { "type": "string" },
            "document": { "type": "object" },
            "embedded_images": { "type": "array" },
            "embedded_image_summary": { "type": "object" },
            "rendered_page": { "type": "object" },
            "imported_group": { "type": "object" },
            "mutation": { "type": "object" },
            "mutation_outcome": { "type": "object" },
            "project_checkpoint_ref": { "type": "object" }
        },
        "required": ["status", "operation", "message"]
    })json");
    return schema;
}

// One example for each operation, in the order of the enum. They show the difference between
// "page_numbers", an array even for a single page, and "page_number", a plain integer. The size
// 1800 lies within the documented 256 to 4096.
JsonArray examples()
{
    return {
        JsonObject { { "operation", "inspect" }, { "pdf_path", "resources/docs/guide.pdf" }, { "max_pages", 5 } },
        JsonObject { { "operation", "extract_embedded_images" }, { "pdf_path", "resources/docs/guide.pdf" }, { "page_numbers", JsonArray { 2 } }, { "max_images", 4 } },
        JsonObject { { "operation", "render_page_image" }, { "pdf_path", "/tmp/pitch.pdf" }, { "page_number", 2 }, { "longest_side_px", 1800 } },
        JsonObject {
            { "operation", "import_slider_group" },
            { "pdf_path", "/tmp/pitch.pdf" },
            { "group_title", "Pitch PDF" },
            { "position", JsonObject { { "x", 840.0 }, { "y", 420.0 } } },
        },
    };
}

// The adjacent literals form one string, so the space ending each piece is what separates the
// sentences. The accepted path forms and the 1-based page rule also appear in the input schema
// descriptions and must be kept in step with them.
constexpr const char* notes
    = "pdf_path accepts a file:// URL, an absolute local path, a board-relative path such as resources/docs/file.pdf, or a canonical tolvin-resource://resources/... path. "
      "page_number and page_numbers are 1-based. "
      "inspect returns page metadata and optional text snippets. "
      "extract_embedded_images extracts original image assets embedded in PDF XObjects, deduplicates identical assets, saves them into board resources, and returns occurrence metadata; use this when the task is about original PDF image assets. "
      "render_page_image rasterizes one whole PDF page into board resources and returns the saved image path; use it only for full-page snapshots. "
      "import_slider_group renders every page into board resources at a higher board-import default, creates one image card per page, groups them, and switches the group into slider mode in one board mutation.";

} // namespace

// The media paths point into the result: "rendered_page.path" is a member of one object, and
// "embedded_images[*].path" covers each element of the array. They must follow any renaming of
// those keys in outputSchema. The tool is serial, and its import_slider_group operation changes
// the board.
AgentToolSpec WorkspaceRuntimeToolContracts::parsePDFSpec()
{
    return {
        .name = "parse_pdf",
        .summary = "Inspect a local PDF, extract embedded PDF image assets, render a page image on demand, or import PDF pages as a slider group.",
        .inputSchema = inputSchema(),
        .outputSchema = outputSchema(),
        .mediaOutputPaths = std::vector<std::string> { "rendered_page.path", "embedded_images[*].path" },
        .examples = examples(),
        .notes = notes,
        .execution = AgentToolExecutionMode::serial,
    };
}

// Leaves the common failure fields to mutationFailureEnvelope and supplies only the parts specific
// to this tool. The same envelope is used for every operation, including inspect, which only
// reads.
AnyCodableValue WorkspaceRuntimeToolContracts::parsePDFRuntimeBridgeFailurePayload(const AnyCodableValue* input,
    const std::optional<std::string>& errorCode, std::string message)
{
    using Values = RuntimeBridgeFailureValues;
    // Falls back to "inspect" when no operation can be read from the input. A value that is
    // present is echoed without being checked against the enum. The temporary object survives
    // until the end of this statement, by which time the result is a string of its own.
    const std::string operation = Values::scalarString(Values::objectValue(input).find("operation")).value_or("inspect");
    // The result parts are present but empty, with the types outputSchema declares: an array for
    // "embedded_images" and objects for the others. A reader following "rendered_page.path"
    // therefore meets an empty object, not a missing parent.
    JsonObject extra {
        { "status", "error" },
        { "operation", operation },
        { "document", JsonObject {} },
        { "embedded_images", JsonArray {} },
        { "embedded_image_summary", JsonObject {} },
        { "rendered_page", JsonObject {} },
        { "imported_group", JsonObject {} },
    };
    // The whole call counts as one attempt, whatever number of pages or images it asked for. No
    // card is named as a target, and no separate result key is used because the empty parts travel
    // in "extra".
    return Values::mutationFailureEnvelope({
        .errorCode = errorCode,
        .message = std::move(message),
        .attempted = 1,
        .targetCardIDs = {},
        .resultKey = std::nullopt,
        .resultValue = std::nullopt,
        .extra = std::move(extra),
    });
}

} // namespace tolvin
