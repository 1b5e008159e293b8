// A slide template: a named arrangement of slots on a slide canvas, each slot saying what
// it holds, where it sits and which card types may fill it.
#pragma once

#include "Agent/Slides/SlideAspectPolicy.hpp"
#include "Platform/Enum.hpp"
#include "Platform/Hasher.hpp"
#include "Platform/ValueEquality.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace tolvin {

// The kind of slide a template makes.
enum class SlideTemplateFamily { narrative, sectionOpener, kpiDashboard, roadmap, caseStudy, testimonial, problemSolution, process, timeline, gallery, comparison, dataStory };

// What a slot holds on the slide.
enum class SlideSlotRole { title, subtitle, body, caption, kpi, quote, attribution, evidence, table, image, callout, timelineStep, metric, problem, solution, processStep, summary, challenge, approach, outcome, phase };

enum class SlideImageRole { hero, thumbnail, icon };

// How an image is fitted into its slot.
enum class SlideFitPolicy { contain, cover };

// What a composer may do with a slot whose card does not fit the template frame: `clip`
// keeps the template frame.
enum class SlideOverflowPolicy { clip, shrink, expand };

template<>
struct EnumTraits<SlideTemplateFamily> {
    static constexpr std::string_view name = "SlideTemplateFamily";
    static constexpr std::array values {
        std::pair { SlideTemplateFamily::narrative, std::string_view("narrative") },
        std::pair { SlideTemplateFamily::sectionOpener, std::string_view("section_opener") },
        std::pair { SlideTemplateFamily::kpiDashboard, std::string_view("kpi_dashboard") },
        std::pair { SlideTemplateFamily::roadmap, std::string_view("roadmap") },
        std::pair { SlideTemplateFamily::caseStudy, std::string_view("case_study") },
        std::pair { SlideTemplateFamily::testimonial, std::string_view("testimonial") },
        std::pair { SlideTemplateFamily::problemSolution, std::string_view("problem_solution") },
        std::pair { SlideTemplateFamily::process, std::string_view("process") },
        std::pair { SlideTemplateFamily::timeline, std::string_view("timeline") },
        std::pair { SlideTemplateFamily::gallery, std::string_view("gallery") },
        std::pair { SlideTemplateFamily::comparison, std::string_view("comparison") },
        std::pair { SlideTemplateFamily::dataStory, std::string_view("data_story") },
    };
};

template<>
struct EnumTraits<SlideSlotRole> {
    static constexpr std::string_view name = "SlideSlotRole";
    static constexpr std::array values {
        std::pair { SlideSlotRole::title, std::string_view("title") },
        std::pair { SlideSlotRole::subtitle, std::string_view("subtitle") },
        std::pair { SlideSlotRole::body, std::string_view("body") },
        std::pair { SlideSlotRole::caption, std::string_view("caption") },
        std::pair { SlideSlotRole::kpi, std::string_view("kpi") },
        std::pair { SlideSlotRole::quote, std::string_view("quote") },
        std::pair { SlideSlotRole::attribution, std::string_view("attribution") },
        std::pair { SlideSlotRole::evidence, std::string_view("evidence") },
        std::pair { SlideSlotRole::table, std::string_view("table") },
        std::pair { SlideSlotRole::image, std::string_view("image") },
        std::pair { SlideSlotRole::callout, std::string_view("callout") },
        std::pair { SlideSlotRole::timelineStep, std::string_view("timeline_step") },
        std::pair { SlideSlotRole::metric, std::string_view("metric") },
        std::pair { SlideSlotRole::problem, std::string_view("problem") },
        std::pair { SlideSlotRole::solution, std::string_view("solution") },
        std::pair { SlideSlotRole::processStep, std::string_view("process_step") },
        std::pair { SlideSlotRole::summary, std::string_view("summary") },
        std::pair { SlideSlotRole::challenge, std::string_view("challenge") },
        std::pair { SlideSlotRole::approach, std::string_view("approach") },
        std::pair { SlideSlotRole::outcome, std::string_view("outcome") },
        std::pair { SlideSlotRole::phase, std::string_view("phase") },
    };
};

template<>
struct EnumTraits<SlideImageRole> {
    static constexpr std::string_view name = "SlideImageRole";
    static constexpr std::array values {
        std::pair { SlideImageRole::hero, std::string_view("hero") },
        std::pair { SlideImageRole::thumbnail, std::string_view("thumbnail") },
        std::pair { SlideImageRole::icon, std::string_view("icon") },
    };
};

template<>
struct EnumTraits<SlideFitPolicy> {
    static constexpr std::string_view name = "SlideFitPolicy";
    static constexpr std::array values {
        std::pair { SlideFitPolicy::contain, std::string_view("contain") },
        std::pair { SlideFitPolicy::cover, std::string_view("cover") },
    };
};

template<>
struct EnumTraits<SlideOverflowPolicy> {
    static constexpr std::string_view name = "SlideOverflowPolicy";
    static constexpr std::array values {
        std::pair { SlideOverflowPolicy::clip, std::string_view("clip") },
        std::pair { SlideOverflowPolicy::shrink, std::string_view("shrink") },
        std::pair { SlideOverflowPolicy::expand, std::string_view("expand") },
    };
};

// The default size, in canvas points, of a slide group built from a template.
struct SlideTemplateSize {
    double width = 0;
    double height = 0;

    auto members() const { return std::tie(width, height); }
    friend bool operator==(const SlideTemplateSize& a, const SlideTemplateSize& b) { return valuesEqual(a.members(), b.members()); }
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    AnyCodableValue toJSON() const;
    static SlideTemplateSize fromJSON(const AnyCodableValue& value);
};

// A slot's frame as fractions of the slide's content frame, from its top-left origin; a
// well-formed rect lies within 0…1 on both axes.
struct SlideTemplateRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    auto members() const { return std::tie(x, y, width, height); }
    friend bool operator==(const SlideTemplateRect& a, const SlideTemplateRect& b) { return valuesEqual(a.members(), b.members()); }
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    AnyCodableValue toJSON() const;
    static SlideTemplateRect fromJSON(const AnyCodableValue& value);
};

// One slot of a template. The role is written under "slot_role"; absent optionals leave
// their keys out. Size factors are fractions of the slide's content width or height.
struct SlideTemplateSlotSpec {
    // Unique within the template; cards are bound to the slot under it.
    std::string id {};
    std::string title {};
    SlideSlotRole role = SlideSlotRole::body;
    SlideTemplateRect rect {};
    // Card type names that may fill the slot, in order.
    std::vector<std::string> allowedCardTypes {};
    bool required = false;
    std::optional<SlideImageRole> imageRole {};
    // Absent means any ratio.
    std::optional<SlideAspectPolicy> aspectPolicy {};
    std::optional<SlideFitPolicy> fitPolicy {};
    std::optional<double> minWidthFactor {};
    std::optional<double> maxWidthFactor {};
    std::optional<double> minHeightFactor {};
    std::optional<double> maxHeightFactor {};
    SlideOverflowPolicy overflowPolicy = SlideOverflowPolicy::clip;
    int64_t priority = 0;

    auto members() const
    {
        return std::tie(id, title, role, rect, allowedCardTypes, required, imageRole, aspectPolicy, fitPolicy, minWidthFactor, maxWidthFactor,
            minHeightFactor, maxHeightFactor, overflowPolicy, priority);
    }
    friend bool operator==(const SlideTemplateSlotSpec& a, const SlideTemplateSlotSpec& b) { return valuesEqual(a.members(), b.members()); }
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    AnyCodableValue toJSON() const;
    static SlideTemplateSlotSpec fromJSON(const AnyCodableValue& value);
};

struct SlideTemplateSpec {
    std::string id {};
    std::string name {};
    std::string summary {};
    SlideTemplateFamily templateFamily = SlideTemplateFamily::narrative;
    SlideTemplateSize canvasSize {};
    // In display order.
    std::vector<SlideTemplateSlotSpec> slots {};

    auto members() const { return std::tie(id, name, summary, templateFamily, canvasSize, slots); }
    friend bool operator==(const SlideTemplateSpec& a, const SlideTemplateSpec& b) { return valuesEqual(a.members(), b.members()); }
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    AnyCodableValue toJSON() const;
    static SlideTemplateSpec fromJSON(const AnyCodableValue& value);
};

} // namespace tolvin
