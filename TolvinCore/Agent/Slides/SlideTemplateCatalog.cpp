/*
 * Builds the slide templates and colour themes as fixed tables and answers lookups by id from
 * them. Small builder functions fill in the fields that slots have in common, so a table row
 * states little beyond its own text, position and limits. The tables sit in function-local statics
 * that later calls share, while lookups hand out copies. A lookup trims the id, searches by
 * canonical equivalence, and turns to a default only when no id is left after trimming. Validation
 * is a separate step that runs when called and gathers messages instead of stopping at the first
 * problem.
 */
#include "Agent/Slides/SlideTemplateCatalog.hpp"

#include "Platform/Unicode.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin {

namespace {

using Role = SlideSlotRole;
using Types = std::vector<std::string>;

// Type lists shared by the tables below. The builders take their list by value, so a slot gets its
// own copy and these stay unchanged. The strings must match supportedCardTypes() exactly, or
// validateSlot reports the slot.
const Types richText { "rich_text" };
const Types image { "image" };
const Types table { "table" };
// Because this list contains "image", a slot using it has to be built with imageSlot, even if it
// usually holds text; slot() would leave it without the image role that validateSlot asks for.
const Types richTextOrImage { "rich_text", "image" };

// A slot without an image: clipped, priority 100, no size factors.
SlideTemplateSlotSpec slot(std::string id, std::string title, Role role, SlideTemplateRect rect, Types types, bool required)
{
    // The image role, aspect policy, fit policy and size factors are not named here, so they stay
    // absent. Priority is set to 100 explicitly because the struct's own default is 0.
    return {
        .id = std::move(id),
        .title = std::move(title),
        .role = role,
        .rect = rect,
        .allowedCardTypes = std::move(types),
        .required = required,
        .overflowPolicy = SlideOverflowPolicy::clip,
        .priority = 100,
    };
}

// A slot that allows images, whose frame must keep a ratio from minRatio to maxRatio.
SlideTemplateSlotSpec imageSlot(std::string id, std::string title, Role role, SlideTemplateRect rect, Types types, bool required,
    SlideImageRole imageRole, double minRatio, double maxRatio, SlideFitPolicy fit = SlideFitPolicy::cover)
{
    // Starts from the common slot and then adds the three image fields. validateSlot wants an
    // image role wherever "image" is allowed and a fit policy wherever there is a role, so the
    // types passed in must include "image" and the role and fit must be set together.
    SlideTemplateSlotSpec spec = slot(std::move(id), std::move(title), role, rect, std::move(types), required);
    spec.imageRole = imageRole;
    // The ratio is that of the frame in points, not of the rect's fractions. For hero_left's
    // image, 0.42 × 1600 = 672 by 0.74 × 900 = 666 gives about 1.01, inside its 0.6 to 2.4 range.
    spec.aspectPolicy = SlideAspectPolicy::range(minRatio, maxRatio);
    spec.fitPolicy = fit;
    return spec;
}

// Takes the family before the summary, unlike the order of the struct's fields, so that the short
// arguments stand together in the table rows.
SlideTemplateSpec makeTemplate(std::string id, std::string name, SlideTemplateFamily family, std::string summary, std::vector<SlideTemplateSlotSpec> slots)
{
    // Every built-in template gets the same 16:9 canvas. Slot rects are fractions of it, so equal
    // fractions are not equal lengths: 0.1 is 160 points across but 90 points down.
    return {
        .id = std::move(id),
        .name = std::move(name),
        .summary = std::move(summary),
        .templateFamily = family,
        .canvasSize = { .width = 1600, .height = 900 },
        .slots = std::move(slots),
    };
}

// Kept apart from the table because it is the one built-in slot with size factors, a policy other
// than clip and a priority other than 100, none of which the builders take as arguments.
SlideTemplateSlotSpec dataStorySupportingImage()
{
    // At 1600 by 900 this rect is 1440 by 126, a ratio of about 11.4, which is above the 8.5
    // limit. Keeping the height, a width of 1071 reaches 8.5.
    SlideTemplateSlotSpec spec = imageSlot("supporting_image", "Supporting Image", Role::image, { 0.05, 0.76, 0.9, 0.14 }, image, false,
        SlideImageRole::thumbnail, 2.4, 8.5);
    // The factors leave room for that narrower frame: 1071 of 1600 is about 0.67, between 0.5 and
    // 0.9, and the rect's own height of 0.14 lies between 0.1 and 0.2. Each minimum must stay at
    // or below its maximum, or validateSlot reports the slot.
    spec.minWidthFactor = 0.5;
    spec.maxWidthFactor = 0.9;
    spec.minHeightFactor = 0.1;
    spec.maxHeightFactor = 0.2;
    spec.overflowPolicy = SlideOverflowPolicy::shrink;
    spec.priority = 20;
    return spec;
}

// The using enum line lets rows write hero, thumbnail and icon bare. The word image in a row still
// means the type list above, since SlideImageRole has no enumerator of that name; adding one would
// hide the list inside this function.
std::vector<SlideTemplateSpec> builtInTemplates()
{
    using Family = SlideTemplateFamily;
    using enum SlideImageRole;
    // Order matters: the first entry is what templateWithID returns when no id is given. Ids must
    // differ between templates because findByID stops at the first match, whereas families may
    // repeat, as testimonial does. Rows of equal columns end at the same right margin as the
    // title: in kpi_dashboard the columns start 0.235 apart, and the fourth is 0.195 wide instead
    // of 0.21 so that 0.755 + 0.195 = 0.95, matching 0.05 + 0.9.
    return {
        makeTemplate("hero_left", "Hero Left", Family::narrative, "Image on left, narrative and data on right.", {
            imageSlot("hero_image", "Hero Image", Role::image, { 0.05, 0.14, 0.42, 0.74 }, image, true, hero, 0.6, 2.4),
            slot("title", "Title", Role::title, { 0.51, 0.14, 0.44, 0.2 }, richText, true),
            slot("body", "Body", Role::body, { 0.51, 0.37, 0.44, 0.31 }, richText, true),
            slot("facts_table", "Facts", Role::table, { 0.51, 0.72, 0.44, 0.16 }, table, false),
        }),
        makeTemplate("hero_right", "Hero Right", Family::narrative, "Image on right, narrative on left.", {
            imageSlot("hero_image", "Hero Image", Role::image, { 0.53, 0.14, 0.42, 0.74 }, image, true, hero, 0.6, 2.4),
            slot("title", "Title", Role::title, { 0.05, 0.14, 0.44, 0.2 }, richText, true),
            slot("body", "Body", Role::body, { 0.05, 0.37, 0.44, 0.31 }, richText, true),
            slot("facts_table", "Facts", Role::table, { 0.05, 0.72, 0.44, 0.16 }, table, false),
        }),
        makeTemplate("compare_split", "Compare Split", Family::comparison, "Two image comparison with shared title and evidence table.", {
            slot("title", "Title", Role::title, { 0.05, 0.08, 0.9, 0.14 }, richText, true),
            imageSlot("left_image", "Left Image", Role::image, { 0.05, 0.26, 0.43, 0.44 }, image, true, hero, 0.8, 2.2),
            imageSlot("right_image", "Right Image", Role::image, { 0.52, 0.26, 0.43, 0.44 }, image, true, hero, 0.8, 2.2),
            slot("comparison_table", "Comparison", Role::evidence, { 0.05, 0.74, 0.9, 0.16 }, table, false),
        }),
        makeTemplate("data_story", "Data Story", Family::dataStory, "Narrative + table + supporting image.", {
            slot("title", "Title", Role::title, { 0.05, 0.08, 0.9, 0.14 }, richText, true),
            slot("body", "Narrative", Role::body, { 0.05, 0.26, 0.44, 0.46 }, richText, true),
            slot("data_table", "Data", Role::table, { 0.53, 0.26, 0.42, 0.46 }, table, true),
            dataStorySupportingImage(),
        }),
        makeTemplate("title_focus", "Title Focus", Family::sectionOpener, "Large title statement with supporting body and optional key table.", {
            slot("title", "Title", Role::title, { 0.07, 0.1, 0.86, 0.24 }, richText, true),
            slot("body", "Body", Role::body, { 0.07, 0.38, 0.54, 0.42 }, richText, true),
            slot("facts_table", "Facts", Role::table, { 0.65, 0.38, 0.28, 0.42 }, table, false),
        }),
        makeTemplate("timeline_band", "Timeline Band", Family::timeline, "Top title with three timeline panels and optional table.", {
            slot("title", "Title", Role::title, { 0.05, 0.08, 0.9, 0.14 }, richText, true),
            imageSlot("phase_1", "Phase 1", Role::timelineStep, { 0.05, 0.28, 0.27, 0.34 }, richTextOrImage, true, thumbnail, 0.8, 2),
            imageSlot("phase_2", "Phase 2", Role::timelineStep, { 0.365, 0.28, 0.27, 0.34 }, richTextOrImage, true, thumbnail, 0.8, 2),
            imageSlot("phase_3", "Phase 3", Role::timelineStep, { 0.68, 0.28, 0.27, 0.34 }, richTextOrImage, true, thumbnail, 0.8, 2),
            slot("timeline_table", "Timeline Table", Role::table, { 0.05, 0.68, 0.9, 0.2 }, table, false),
        }),
        makeTemplate("quote_feature", "Quote Feature", Family::testimonial, "Hero quote with portrait image and evidence table.", {
            slot("quote", "Quote", Role::quote, { 0.05, 0.12, 0.58, 0.44 }, richText, true),
            imageSlot("portrait", "Portrait", Role::image, { 0.67, 0.12, 0.28, 0.44 }, image, true, thumbnail, 0.55, 1.2),
            slot("context", "Context", Role::body, { 0.05, 0.6, 0.58, 0.28 }, richText, true),
            slot("evidence", "Evidence", Role::evidence, { 0.67, 0.6, 0.28, 0.28 }, table, false),
        }),
        makeTemplate("gallery_triptych", "Gallery Triptych", Family::gallery, "Three-image gallery with caption and palette table.", {
            slot("title", "Title", Role::title, { 0.05, 0.08, 0.9, 0.13 }, richText, true),
            imageSlot("image_1", "Image 1", Role::image, { 0.05, 0.26, 0.28, 0.46 }, image, true, thumbnail, 0.5, 1.8),
            imageSlot("image_2", "Image 2", Role::image, { 0.36, 0.26, 0.28, 0.46 }, image, true, thumbnail, 0.5, 1.8),
            imageSlot("image_3", "Image 3", Role::image, { 0.67, 0.26, 0.28, 0.46 }, image, true, thumbnail, 0.5, 1.8),
            slot("caption", "Caption", Role::caption, { 0.05, 0.76, 0.58, 0.14 }, richText, true),
            slot("palette_table", "Palette", Role::table, { 0.67, 0.76, 0.28, 0.14 }, table, false),
        }),
        makeTemplate("section_opener", "Section Opener", Family::sectionOpener, "Big title, subtitle and optional hero strip for chapter transitions.", {
            slot("title", "Section Title", Role::title, { 0.08, 0.16, 0.84, 0.24 }, richText, true),
            slot("subtitle", "Subtitle", Role::subtitle, { 0.08, 0.43, 0.84, 0.18 }, richText, true),
            imageSlot("hero_strip", "Hero Strip", Role::image, { 0.08, 0.67, 0.84, 0.18 }, image, false, hero, 2.8, 7.5),
        }),
        makeTemplate("kpi_dashboard", "KPI Dashboard", Family::kpiDashboard, "Headline, four KPI slots, and optional metrics table.", {
            slot("title", "Headline", Role::title, { 0.05, 0.08, 0.9, 0.14 }, richText, true),
            slot("kpi_1", "KPI 1", Role::kpi, { 0.05, 0.28, 0.21, 0.22 }, richText, true),
            slot("kpi_2", "KPI 2", Role::kpi, { 0.285, 0.28, 0.21, 0.22 }, richText, true),
            slot("kpi_3", "KPI 3", Role::kpi, { 0.52, 0.28, 0.21, 0.22 }, richText, true),
            slot("kpi_4", "KPI 4", Role::kpi, { 0.755, 0.28, 0.195, 0.22 }, richText, true),
            slot("metrics_table", "Metrics Table", Role::table, { 0.05, 0.56, 0.9, 0.32 }, table, false),
        }),
        makeTemplate("roadmap_lane", "Roadmap Lane", Family::roadmap, "Roadmap timeline with 4 phase blocks and a milestone table.", {
            slot("title", "Roadmap Title", Role::title, { 0.05, 0.08, 0.9, 0.14 }, richText, true),
            imageSlot("phase_1", "Phase 1", Role::phase, { 0.05, 0.28, 0.21, 0.3 }, richTextOrImage, true, thumbnail, 0.75, 2.2),
            imageSlot("phase_2", "Phase 2", Role::phase, { 0.285, 0.28, 0.21, 0.3 }, richTextOrImage, true, thumbnail, 0.75, 2.2),
            imageSlot("phase_3", "Phase 3", Role::phase, { 0.52, 0.28, 0.21, 0.3 }, richTextOrImage, true, thumbnail, 0.75, 2.2),
            imageSlot("phase_4", "Phase 4", Role::phase, { 0.755, 0.28, 0.195, 0.3 }, richTextOrImage, false, thumbnail, 0.75, 2.2),
            slot("milestones", "Milestones", Role::table, { 0.05, 0.64, 0.9, 0.24 }, table, false),
        }),
        makeTemplate("case_study_panel", "Case Study Panel", Family::caseStudy, "Challenge/approach/outcome narrative with evidence media.", {
            slot("title", "Case Title", Role::title, { 0.05, 0.08, 0.9, 0.12 }, richText, true),
            slot("challenge", "Challenge", Role::challenge, { 0.05, 0.24, 0.29, 0.36 }, richText, true),
            slot("approach", "Approach", Role::approach, { 0.355, 0.24, 0.29, 0.36 }, richText, true),
            slot("outcome", "Outcome", Role::outcome, { 0.66, 0.24, 0.29, 0.36 }, richText, true),
            imageSlot("evidence_image", "Evidence Image", Role::evidence, { 0.05, 0.66, 0.56, 0.22 }, image, false, thumbnail, 1.6, 4.4),
            slot("evidence_table", "Evidence Table", Role::evidence, { 0.64, 0.66, 0.31, 0.22 }, table, false),
        }),
        makeTemplate("testimonial_spotlight", "Testimonial Spotlight", Family::testimonial, "Quote + attribution with portrait/icon and proof points.", {
            slot("quote", "Quote", Role::quote, { 0.08, 0.16, 0.56, 0.34 }, richText, true),
            slot("attribution", "Attribution", Role::attribution, { 0.08, 0.54, 0.56, 0.14 }, richText, true),
            imageSlot("portrait", "Portrait", Role::image, { 0.68, 0.16, 0.24, 0.34 }, image, true, thumbnail, 0.6, 1.2),
            slot("proof_points", "Proof Points", Role::table, { 0.08, 0.72, 0.84, 0.16 }, table, false),
            imageSlot("icon", "Icon", Role::image, { 0.68, 0.54, 0.12, 0.12 }, image, false, icon, 0.85, 1.2, SlideFitPolicy::contain),
        }),
        makeTemplate("problem_solution_split", "Problem Solution Split", Family::problemSolution, "Clear left-right problem and solution storyline with impact metrics.", {
            slot("title", "Title", Role::title, { 0.05, 0.08, 0.9, 0.12 }, richText, true),
            slot("problem", "Problem", Role::problem, { 0.05, 0.24, 0.43, 0.44 }, richText, true),
            slot("solution", "Solution", Role::solution, { 0.52, 0.24, 0.43, 0.44 }, richText, true),
            slot("impact_metrics", "Impact Metrics", Role::metric, { 0.05, 0.74, 0.9, 0.16 }, table, false),
        }),
        makeTemplate("process_steps", "Process Steps", Family::process, "Step-by-step process with icon/image tiles and summary panel.", {
            slot("title", "Process Title", Role::title, { 0.05, 0.08, 0.9, 0.12 }, richText, true),
            imageSlot("step_1_icon", "Step 1 Icon", Role::image, { 0.05, 0.26, 0.1, 0.12 }, image, false, icon, 0.85, 1.2, SlideFitPolicy::contain),
            slot("step_1", "Step 1", Role::processStep, { 0.17, 0.24, 0.25, 0.24 }, richText, true),
            imageSlot("step_2_icon", "Step 2 Icon", Role::image, { 0.45, 0.26, 0.1, 0.12 }, image, false, icon, 0.85, 1.2, SlideFitPolicy::contain),
            slot("step_2", "Step 2", Role::processStep, { 0.57, 0.24, 0.25, 0.24 }, richText, true),
            imageSlot("step_3_icon", "Step 3 Icon", Role::image, { 0.05, 0.56, 0.1, 0.12 }, image, false, icon, 0.85, 1.2, SlideFitPolicy::contain),
            slot("step_3", "Step 3", Role::processStep, { 0.17, 0.54, 0.25, 0.24 }, richText, false),
            slot("summary", "Summary", Role::summary, { 0.57, 0.54, 0.38, 0.34 }, { "rich_text", "table" }, false),
        }),
    };
}

// Components run from 0 to 1, not 0 to 255, and are stored as given, without clamping. Colours
// made here are fully opaque.
SlideThemeColor rgb(double red, double green, double blue)
{
    return { .red = red, .green = green, .blue = blue, .opacity = 1 };
}

std::vector<SlideThemeSpec> builtInThemes()
{
    // The id "editorial_light" has to stay equal to defaultThemeId, which theme() looks up when no
    // id is given. The text and surface colours of an entry belong together: noir_focus pairs
    // light primary text with dark surfaces and makes textInverse dark, the reverse of the other
    // three.
    return {
        {
            .id = "editorial_light",
            .name = "Editorial Light",
            .summary = "Crisp dark typography on bright editorial surfaces.",
            .textPrimary = rgb(0.1, 0.1, 0.12),
            .textSecondary = rgb(0.32, 0.34, 0.38),
            .textInverse = rgb(0.96, 0.96, 0.97),
            .surfacePrimary = rgb(1, 1, 1),
            .surfaceSecondary = rgb(0.97, 0.97, 0.98),
            .surfaceMuted = rgb(0.94, 0.95, 0.96),
            .accentPrimary = rgb(0.11, 0.34, 0.75),
            .borderSubtle = rgb(0.83, 0.85, 0.88),
            .groupColor = "white",
        },
        {
            .id = "ocean_mist",
            .name = "Ocean Mist",
            .summary = "Cool research look with muted blue surfaces.",
            .textPrimary = rgb(0.09, 0.17, 0.24),
            .textSecondary = rgb(0.23, 0.32, 0.4),
            .textInverse = rgb(0.94, 0.96, 0.98),
            .surfacePrimary = rgb(0.93, 0.97, 1),
            .surfaceSecondary = rgb(0.88, 0.93, 0.98),
            .surfaceMuted = rgb(0.82, 0.88, 0.94),
            .accentPrimary = rgb(0.1, 0.48, 0.66),
            .borderSubtle = rgb(0.67, 0.77, 0.86),
            .groupColor = "lightBlue",
        },
        {
            .id = "warm_studio",
            .name = "Warm Studio",
            .summary = "Neutral warm palette for styling decks.",
            .textPrimary = rgb(0.2, 0.14, 0.11),
            .textSecondary = rgb(0.38, 0.3, 0.24),
            .textInverse = rgb(0.96, 0.94, 0.9),
            .surfacePrimary = rgb(0.98, 0.95, 0.9),
            .surfaceSecondary = rgb(0.95, 0.9, 0.84),
            .surfaceMuted = rgb(0.91, 0.85, 0.78),
            .accentPrimary = rgb(0.64, 0.36, 0.2),
            .borderSubtle = rgb(0.79, 0.7, 0.61),
            .groupColor = "warmGray",
        },
        {
            .id = "noir_focus",
            .name = "Noir Focus",
            .summary = "High-contrast mode for dramatic presentations.",
            .textPrimary = rgb(0.96, 0.96, 0.96),
            .textSecondary = rgb(0.75, 0.76, 0.78),
            .textInverse = rgb(0.08, 0.08, 0.1),
            .surfacePrimary = rgb(0.14, 0.14, 0.16),
            .surfaceSecondary = rgb(0.2, 0.2, 0.22),
            .surfaceMuted = rgb(0.27, 0.27, 0.3),
            .accentPrimary = rgb(0.76, 0.36, 0.16),
            .borderSubtle = rgb(0.42, 0.42, 0.46),
            .groupColor = "gray",
        },
    };
}

// The id trimmed, or absent when it is missing or blank.
std::optional<std::string> trimmedID(const std::optional<std::string>& id)
{
    // The id must be tested before it is dereferenced below. Both this case and a blank id come
    // out as absent, so the lookups have a single condition for using their default.
    if (!id)
        return std::nullopt;
    // Works on a copy, so the caller's string is untouched. For example, "  noir_focus " becomes
    // "noir_focus", and a string of spaces becomes empty and is then treated as no id.
    std::string trimmed = unicode::trimmingWhitespace(*id);
    if (trimmed.empty())
        return std::nullopt;
    // A non-blank id is returned even if nothing has that id; whether it exists is for findByID to
    // decide.
    return trimmed;
}

// Searches from the front and gives the first match, for templates and themes alike; Spec only
// needs an id member and to be copyable. Canonical equivalence treats composed and decomposed
// forms of a character as equal but does not fold case, so "Hero_Left" does not find "hero_left".
template<typename Spec>
std::optional<Spec> findByID(const std::vector<Spec>& specs, std::string_view id)
{
    auto match = std::find_if(specs.begin(), specs.end(), [&](const Spec& spec) { return unicode::canonicallyEqual(spec.id, id); });
    if (match == specs.end())
        return std::nullopt;
    // Copies the entry out of the list, so a caller may alter its result without changing the
    // shared table.
    return *match;
}

// A size factor is usable when it is a finite number above 0; there is no upper bound.
bool isInvalidFactor(const std::optional<double>& factor)
{
    // An absent factor is not invalid, since factors are optional. The finite test is needed
    // because infinity would pass the comparison with 0. So 1.5 is accepted, while 0, -0.5 and NaN
    // are not.
    return factor && !(std::isfinite(*factor) && *factor > 0);
}

bool isOrderedWrongly(const std::optional<double>& minimum, const std::optional<double>& maximum)
{
    // Both bounds must be present for there to be an order to check, and equal bounds are allowed:
    // 0.5 with 0.5 passes, 0.9 with 0.5 does not.
    return minimum && maximum && *minimum > *maximum;
}

// Appends the slot's problems to the caller's list without clearing it. The checks are independent
// and none returns early, so one slot can add several issues, in the order of the checks below.
void validateSlot(const SlideTemplateSlotSpec& slot, std::vector<std::string>& issues)
{
    // Puts the slot id in front of each message, so a suffix has to begin with its own space: "
    // has negative priority" on slot "title" reads "slot title has negative priority".
    const auto report = [&](std::string_view suffix) { issues.push_back("slot " + slot.id + std::string(suffix)); };
    const SlideTemplateRect& rect = slot.rect;
    if (rect.width <= 0 || rect.height <= 0)
        report(" has non-positive size");
    // The far edges are checked as well as the origin: x 0.5 with width 0.6 ends at 1.1 and is
    // reported. An edge exactly at 0 or 1 is allowed, and no tolerance is added.
    if (rect.x < 0 || rect.y < 0 || rect.x + rect.width > 1 || rect.y + rect.height > 1)
        report(" rect is out of normalized bounds");

    // An empty list needs its own check, because the loop below would pass over it without
    // reporting anything.
    if (slot.allowedCardTypes.empty())
        report(" has no allowed card types");
    for (const std::string& type : slot.allowedCardTypes) {
        // The comparison is exact, so "Image" is unsupported. Each unsupported entry is reported,
        // and one listed twice gives two issues.
        if (!SlideTemplateCatalog::supportedCardTypes().contains(type))
            report(" uses unsupported card type: " + type);
    }

    const auto& types = slot.allowedCardTypes;
    // The result drives the two checks that follow: an image role must be present exactly when
    // "image" is among the allowed types.
    const bool allowsImage = std::find(types.begin(), types.end(), "image") != types.end();
    if (allowsImage && !slot.imageRole)
        report(" allows image but image_role is missing");
    if (!allowsImage && slot.imageRole)
        report(" has image_role but does not allow image card type");
    // An absent policy is fine and means any ratio. A present one is judged only by its own
    // numbers; the slot's rect is not compared with it.
    if (slot.aspectPolicy && !slot.aspectPolicy->isValid())
        report(" has invalid aspect_policy");
    // The rule runs one way: a role requires a fit policy, but a fit policy without a role is not
    // reported.
    if (slot.imageRole && !slot.fitPolicy)
        report(" has image_role but missing fit_policy");

    // The four factors are checked one by one before the pairs are compared, so a single factor
    // can be reported both as invalid and as out of order, for instance a maximum of -1 with a
    // minimum of 0.5.
    if (isInvalidFactor(slot.minWidthFactor))
        report(" has invalid min_width_factor");
    if (isInvalidFactor(slot.maxWidthFactor))
        report(" has invalid max_width_factor");
    if (isInvalidFactor(slot.minHeightFactor))
        report(" has invalid min_height_factor");
    if (isInvalidFactor(slot.maxHeightFactor))
        report(" has invalid max_height_factor");
    if (isOrderedWrongly(slot.minWidthFactor, slot.maxWidthFactor))
        report(" has min_width_factor > max_width_factor");
    if (isOrderedWrongly(slot.minHeightFactor, slot.maxHeightFactor))
        report(" has min_height_factor > max_height_factor");

    // Zero passes, which matters because it is the value a slot has when its priority was not set.
    if (slot.priority < 0)
        report(" has negative priority");
}

} // namespace

const std::set<std::string>& SlideTemplateCatalog::supportedCardTypes()
{
    // validateSlot tests slots against this set, so a new card type has to be added here before a
    // template can use it without an issue.
    static const std::set<std::string> types { "rich_text", "image", "table" };
    return types;
}

const std::vector<SlideTemplateSpec>& SlideTemplateCatalog::templates()
{
    // A function-local static is initialised once even if several threads arrive together. The
    // reference returned stays valid until the program's statics are destroyed.
    static const std::vector<SlideTemplateSpec> templates = builtInTemplates();
    return templates;
}

const std::vector<SlideThemeSpec>& SlideTemplateCatalog::themes()
{
    // Separate from the template list, so asking for a theme does not build the templates.
    static const std::vector<SlideThemeSpec> themes = builtInThemes();
    return themes;
}

std::optional<SlideTemplateSpec> SlideTemplateCatalog::templateWithID(const std::optional<std::string>& id)
{
    // A usable id settles the result here, even when the search finds nothing, so the default
    // below is reached only without one.
    if (auto trimmed = trimmedID(id))
        return findByID(templates(), *trimmed);
    // Guards the front() call, which is undefined on an empty vector.
    if (templates().empty())
        return std::nullopt;
    return templates().front();
}

std::optional<SlideThemeSpec> SlideTemplateCatalog::theme(const std::optional<std::string>& id)
{
    if (auto trimmed = trimmedID(id))
        return findByID(themes(), *trimmed);
    // The default is found by its id rather than by position, so reordering the themes does not
    // change it. The first theme is only a second resort, used if no entry carries defaultThemeId.
    if (auto defaultTheme = findByID(themes(), defaultThemeId))
        return defaultTheme;
    if (themes().empty())
        return std::nullopt;
    return themes().front();
}

// Checks the canvas first and then the slots in their order, so the issues follow the template's
// layout. A template without slots gives no issue for that.
std::vector<std::string> SlideTemplateCatalog::validateTemplate(const SlideTemplateSpec& slideTemplate)
{
    std::vector<std::string> issues;
    if (slideTemplate.canvasSize.width <= 0 || slideTemplate.canvasSize.height <= 0)
        issues.emplace_back("canvas size must be positive");

    // Ids compare as the system compares text (canonical equivalence), untrimmed.
    std::set<std::string> seenIDs;
    for (const SlideTemplateSlotSpec& slot : slideTemplate.slots) {
        // The trimmed form is used only for this test, so an id of spaces counts as empty. The
        // slot still goes through the remaining checks.
        if (unicode::trimmingWhitespace(slot.id).empty())
            issues.emplace_back("slot id is empty");
        // insert() reports false in second when the normalised id was already there, so the first
        // slot with an id passes and each later one is reported. NFC makes composed and decomposed
        // spellings collide, while "title" and "title " remain different.
        if (!seenIDs.insert(unicode::nfc(slot.id)).second)
            issues.push_back("duplicate slot id: " + slot.id);
        validateSlot(slot, issues);
    }
    return issues;
}

std::vector<std::string> SlideTemplateCatalog::validationIssues()
{
    std::vector<std::string> issues;
    for (const SlideTemplateSpec& slideTemplate : templates()) {
        // Adds the template id so that issues from different templates can be told apart, as in
        // "hero_left: slot title has negative priority". Templates without problems add nothing,
        // so an empty result means that all of them passed.
        for (const std::string& issue : validateTemplate(slideTemplate))
            issues.push_back(slideTemplate.id + ": " + issue);
    }
    return issues;
}

} // namespace tolvin
