/*
 * Answers a tool call with a snapshot of the slide catalogue. The constructor fixes the tool's
 * spec once; each run asks the catalogue to validate itself, gathers its contents and the guidance
 * notes into a local response and encodes that as JSON. Problems in the catalogue lower the status
 * to a warning but do not hold back the data.
 */
#include "Agent/Slides/ListSlideTemplatesTool.hpp"

#include "Agent/AgentToolCoding.hpp"
#include "Agent/Slides/SlideTemplateCatalog.hpp"

namespace tolvin {

namespace {

// The wire form of the answer. toJSON and fromJSON spell the same seven keys separately, so a
// renamed or added member has to be changed in both.
struct Response {
    std::string status {};
    int64_t version = 0;
    std::string defaultThemeId {};
    std::vector<SlideTemplateSpec> templates {};
    std::vector<SlideThemeSpec> themes {};
    std::vector<std::string> allowedCardTypes {};
    std::vector<std::string> notes {};

    AnyCodableValue toJSON() const
    {
        return JsonKeyedWriter()
            .encode("status", status)
            .encode("version", version)
            .encode("default_theme_id", defaultThemeId)
            .encode("templates", templates)
            .encode("themes", themes)
            .encode("allowed_card_types", allowedCardTypes)
            .encode("notes", notes)
            .finish();
    }

    static Response fromJSON(const AnyCodableValue& value)
    {
        JsonKeyedReader reader(value);
        return {
            .status = reader.decode<std::string>("status"),
            .version = reader.decode<int64_t>("version"),
            .defaultThemeId = reader.decode<std::string>("default_theme_id"),
            .templates = reader.decode<std::vector<SlideTemplateSpec>>("templates"),
            .themes = reader.decode<std::vector<SlideThemeSpec>>("themes"),
            .allowedCardTypes = reader.decode<std::vector<std::string>>("allowed_card_types"),
            .notes = reader.decode<std::vector<std::string>>("notes"),
        };
    }
};

// Text for the planner that spells out argument names, card types and the default theme instead of
// taking them from the catalogue. A change to any of those needs a matching edit here, or the
// notes will contradict the other fields of the same response.
const std::vector<std::string> guidanceNotes {
    "Slides are dedicated group containers (group_kind=slide) with slot-based layout constraints.",
    "Use card types rich_text, image, table for slide slots.",
    "Do not use folder/item/chat cards as slide content cards.",
    "If theme_id is omitted, create_slide defaults to editorial_light (white surfaces, subtle gray group background).",
    "Use create_slide.layout_mode to choose fixed, adaptive, or free slide behavior.",
    "Use theme_id in create_slide to apply shared text/background/group tokens.",
    "Use operation_mode in create_slide for create/upsert/replace/reflow semantics.",
    "Use group_id + slots in create_slide for incremental upsert updates.",
};

} // namespace

// The empty "properties" object declares a tool without arguments. Parallel execution fits because
// run only reads the catalogue and changes no member.
ListSlideTemplatesTool::ListSlideTemplatesTool()
    : m_spec {
        .name = "list_slide_templates",
        .summary = "List supported slide templates and themes for compositional slide groups.",
        .inputSchema = JsonObject { { "type", "object" }, { "properties", JsonObject {} } },
        .outputSchema = std::nullopt,
        .mediaOutputPaths = std::nullopt,
        .examples = std::nullopt,
        .notes = std::nullopt,
        .execution = AgentToolExecutionMode::parallel,
    }
{
}

AnyCodableValue ListSlideTemplatesTool::run(const AnyCodableValue&, const AgentToolContext&, std::stop_token)
{
    // Gathered first because the list is used twice, to choose the status and to extend the notes.
    const std::vector<std::string> issues = SlideTemplateCatalog::validationIssues();
    const auto& cardTypes = SlideTemplateCatalog::supportedCardTypes();
    Response response {
        .status = issues.empty() ? "ok" : "warning",
        .version = SlideTemplateCatalog::version,
        .defaultThemeId = std::string(SlideTemplateCatalog::defaultThemeId),
        .templates = SlideTemplateCatalog::templates(),
        .themes = SlideTemplateCatalog::themes(),
        // The set iterates in ascending order.
        .allowedCardTypes = { cardTypes.begin(), cardTypes.end() },
        .notes = guidanceNotes,
    };
    // Appended to the response's own copy, so guidanceNotes stays the same for later runs. Two
    // issues give 8 + 2 = 10 notes, with the issues last.
    response.notes.insert(response.notes.end(), issues.begin(), issues.end());
    return fromEncodable(response);
}

} // namespace tolvin
