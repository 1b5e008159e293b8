/*
 * Checks the template validator on small hand-made templates, then pins the built-in catalogue and
 * its lookups. The helpers build on each other: a slot that passes the rules is altered by a case,
 * wrapped in a minimal template and validated. Issues are compared as whole lists, so their
 * wording, order and repeats all matter. The catalogue tests hold exact counts and ids, so adding
 * a built-in template, slot or theme means updating the numbers here.
 */
#include "Agent/Slides/SlideTemplateCatalog.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numeric>

using namespace tolvin;

namespace {

using Issues = std::vector<std::string>;

// A slot that raises no issue as it stands. It allows only rich_text and sets no image role, so
// the image rules stay quiet until a case brings them in.
SlideTemplateSlotSpec goodSlot(std::string id = "body")
{
    return {
        .id = std::move(id),
        .title = "Body",
        .role = SlideSlotRole::body,
        .rect = { 0.1, 0.1, 0.5, 0.5 },
        .allowedCardTypes = { "rich_text" },
        .required = true,
        .overflowPolicy = SlideOverflowPolicy::clip,
        .priority = 100,
    };
}

// The canvas is valid and the slots are the only thing that varies, so issues come from the slots
// unless a test changes the canvas.
SlideTemplateSpec withSlots(std::vector<SlideTemplateSlotSpec> slots)
{
    return { .id = "t", .name = "T", .summary = "", .templateFamily = SlideTemplateFamily::narrative, .canvasSize = { 1600, 900 }, .slots = std::move(slots) };
}

// Each call alters a fresh slot, so cases cannot affect one another, and the slot stands alone, so
// no duplicate id can arise.
Issues issuesOfSlot(const std::function<void(SlideTemplateSlotSpec&)>& change)
{
    SlideTemplateSlotSpec slot = goodSlot();
    change(slot);
    return SlideTemplateCatalog::validateTemplate(withSlots({ slot }));
}

} // namespace

TEST(SlideTemplateValidation, CanvasAndSlotIds)
{
    // A template without slots is accepted; the validator asks for no minimum.
    EXPECT_EQ(SlideTemplateCatalog::validateTemplate(withSlots({})), Issues {});
    SlideTemplateSpec flat = withSlots({});
    flat.canvasSize = { 0, 0 };
    // Width and height are both zero, yet the canvas is reported once.
    EXPECT_EQ(SlideTemplateCatalog::validateTemplate(flat), Issues { "canvas size must be positive" });
    flat.canvasSize = { std::numeric_limits<double>::quiet_NaN(), 900 };
    EXPECT_EQ(SlideTemplateCatalog::validateTemplate(flat), Issues {});

    // Each repeat after the first is reported, so three slots named "a" give two issues. Ids are
    // compared untrimmed, which makes "a " a different id.
    EXPECT_EQ(SlideTemplateCatalog::validateTemplate(withSlots({ goodSlot("a"), goodSlot("a"), goodSlot("a"), goodSlot("a "), goodSlot("b") })),
        (Issues { "duplicate slot id: a", "duplicate slot id: a" }));

    // The empty id's own issues carry it, so two blanks stand between "slot" and the suffix.
    SlideTemplateSlotSpec blank = goodSlot("");
    blank.priority = -1;
    // The emptiness check does trim, so " \n" counts as empty like "". The issues follow slot
    // order, with the blank slot's priority issue before the second slot's.
    EXPECT_EQ(SlideTemplateCatalog::validateTemplate(withSlots({ blank, goodSlot(" \n") })),
        (Issues { "slot id is empty", "slot  has negative priority", "slot id is empty" }));
}

TEST(SlideTemplateValidation, SlotRules)
{
    struct Case {
        const char* name;
        std::function<void(SlideTemplateSlotSpec&)> change;
        Issues expected;
    };
    // Sets role and fit together, so a slot that allows image raises no image issue and the case
    // shows only its unsupported types.
    const auto imageRoleAndFit = [](SlideTemplateSlotSpec& slot) {
        slot.imageRole = SlideImageRole::hero;
        slot.fitPolicy = SlideFitPolicy::cover;
    };
    // Bounds are inclusive: x 0.5 plus width 0.5 ends at 1 and passes, while 0.6 plus 0.5 ends at
    // 1.1 and fails. Rules do not stop at the first issue, so the factors -1 and -2 are each
    // invalid and also out of order, giving three. Card types match by exact case, and an
    // unsupported type listed twice is reported twice. A role needs both the image type and a fit,
    // but a fit needs no role.
    const Case cases[] {
        { "touching the edge", [](auto& s) { s.rect = { 0.5, 0, 0.5, 1 }; }, {} },
        { "past the edge", [](auto& s) { s.rect = { 0.6, 0.1, 0.5, 0.5 }; }, { "slot body rect is out of normalized bounds" } },
        { "negative size and origin", [](auto& s) { s.rect = { -0.1, 0.1, -0.1, 0.5 }; },
            { "slot body has non-positive size", "slot body rect is out of normalized bounds" } },
        { "NaN rect", [](auto& s) { s.rect = { std::nan(""), 0.1, std::nan(""), 0.5 }; }, {} },
        { "unsupported types", [&](auto& s) { s.allowedCardTypes = { "image", "video", "Image", "video" }; imageRoleAndFit(s); },
            { "slot body uses unsupported card type: video", "slot body uses unsupported card type: Image", "slot body uses unsupported card type: video" } },
        { "capital Image is no image", [](auto& s) { s.allowedCardTypes = { "Image" }; s.imageRole = SlideImageRole::icon; s.fitPolicy = SlideFitPolicy::contain; },
            { "slot body uses unsupported card type: Image", "slot body has image_role but does not allow image card type" } },
        { "no types, a role, no fit", [](auto& s) { s.allowedCardTypes = {}; s.imageRole = SlideImageRole::hero; },
            { "slot body has no allowed card types", "slot body has image_role but does not allow image card type", "slot body has image_role but missing fit_policy" } },
        { "image without role", [](auto& s) { s.allowedCardTypes = { "rich_text", "image" }; }, { "slot body allows image but image_role is missing" } },
        { "fit without role is fine", [](auto& s) { s.fitPolicy = SlideFitPolicy::cover; }, {} },
        { "bad aspect", [](auto& s) { s.aspectPolicy = SlideAspectPolicy::range(2, 1); }, { "slot body has invalid aspect_policy" } },
        { "factors above 1 are fine", [](auto& s) { s.minWidthFactor = 5; s.maxWidthFactor = 6; }, {} },
        { "zero factor", [](auto& s) { s.minHeightFactor = 0; }, { "slot body has invalid min_height_factor" } },
        { "negative factors out of order", [](auto& s) { s.minWidthFactor = -1; s.maxWidthFactor = -2; },
            { "slot body has invalid min_width_factor", "slot body has invalid max_width_factor", "slot body has min_width_factor > max_width_factor" } },
        { "infinite factor", [](auto& s) { s.maxHeightFactor = std::numeric_limits<double>::infinity(); }, { "slot body has invalid max_height_factor" } },
        { "heights out of order", [](auto& s) { s.minHeightFactor = 0.5; s.maxHeightFactor = 0.2; }, { "slot body has min_height_factor > max_height_factor" } },
        { "minimum alone", [](auto& s) { s.minWidthFactor = 0.9; }, {} },
        { "priority 0", [](auto& s) { s.priority = 0; }, {} },
        { "priority -1", [](auto& s) { s.priority = -1; }, { "slot body has negative priority" } },
    };
    // The name is printed on failure, as the lambdas themselves cannot be.
    for (const auto& testCase : cases)
        EXPECT_EQ(issuesOfSlot(testCase.change), testCase.expected) << testCase.name;

    // Overlapping slots are not compared.
    EXPECT_EQ(SlideTemplateCatalog::validateTemplate(withSlots({ goodSlot("a"), goodSlot("b") })), Issues {});
}

TEST(SlideTemplateCatalog, BuiltInCatalogueIsValidAndComplete)
{
    EXPECT_EQ(SlideTemplateCatalog::validationIssues(), Issues {});
    const auto& templates = SlideTemplateCatalog::templates();
    // Stops the test here on a wrong count, so front and back are not read from an empty list.
    ASSERT_EQ(templates.size(), 15u);
    EXPECT_EQ(templates.front().id, "hero_left");
    EXPECT_EQ(templates.back().id, "process_steps");
    // The start value is a size_t because accumulate sums in the type of that value.
    const size_t slotCount = std::accumulate(templates.begin(), templates.end(), size_t(0), [](size_t sum, const auto& t) { return sum + t.slots.size(); });
    EXPECT_EQ(slotCount, 72u);
    for (const auto& slideTemplate : templates) {
        EXPECT_EQ(slideTemplate.canvasSize, (SlideTemplateSize { 1600, 900 })) << slideTemplate.id;
        EXPECT_GE(slideTemplate.slots.size(), 3u) << slideTemplate.id;
    }

    const auto& themes = SlideTemplateCatalog::themes();
    ASSERT_EQ(themes.size(), 4u);
    EXPECT_EQ(themes.front().id, SlideTemplateCatalog::defaultThemeId);
    EXPECT_EQ(SlideTemplateCatalog::version, 3);
    // Copied into a vector to compare the contents in iteration order, whatever container the
    // catalogue returns.
    EXPECT_EQ(std::vector<std::string>(SlideTemplateCatalog::supportedCardTypes().begin(), SlideTemplateCatalog::supportedCardTypes().end()),
        (std::vector<std::string> { "image", "rich_text", "table" }));

    // Optional slots of the built-ins: the fourth roadmap phase and the third process step.
    const auto roadmap = *SlideTemplateCatalog::templateWithID("roadmap_lane");
    EXPECT_EQ(roadmap.slots[4].id, "phase_4");
    EXPECT_FALSE(roadmap.slots[4].required);
    EXPECT_TRUE(roadmap.slots[3].required);
}

TEST(SlideTemplateCatalog, Lookups)
{
    // A missing, empty or blank id falls back to the default template and theme.
    for (const std::optional<std::string>& id : { std::optional<std::string>(), std::optional<std::string>(""), std::optional<std::string>(" \n\t") }) {
        EXPECT_EQ(SlideTemplateCatalog::templateWithID(id)->id, "hero_left");
        EXPECT_EQ(SlideTemplateCatalog::theme(id)->id, "editorial_light");
    }
    // Ids are trimmed but then matched exactly, so other letter case or a hyphen for the
    // underscore finds nothing.
    EXPECT_EQ(SlideTemplateCatalog::templateWithID(" kpi_dashboard\n")->id, "kpi_dashboard");
    EXPECT_FALSE(SlideTemplateCatalog::templateWithID("KPI_DASHBOARD"));
    EXPECT_FALSE(SlideTemplateCatalog::templateWithID("kpi-dashboard"));
    EXPECT_EQ(SlideTemplateCatalog::theme("noir_focus ")->groupColor, "gray");
    // An unknown id gives no theme; the fallback covers only missing or blank ids.
    EXPECT_FALSE(SlideTemplateCatalog::theme("midnight"));
}
