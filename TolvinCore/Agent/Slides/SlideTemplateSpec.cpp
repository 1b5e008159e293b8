/*
 * Converts templates, with their slots, rects and sizes, to JSON and back through a keyed writer
 * and reader. The two directions of a type must agree on key names and on which fields are
 * optional, or written data would not read back. Decoding here does not check layout rules; that
 * is left to SlideTemplateCatalog::validateTemplate.
 */
#include "Agent/Slides/SlideTemplateSpec.hpp"

#include "Platform/JsonCoding.hpp"

namespace tolvin {

AnyCodableValue SlideTemplateSize::toJSON() const
{
    return JsonKeyedWriter().encode("width", width).encode("height", height).finish();
}

SlideTemplateSize SlideTemplateSize::fromJSON(const AnyCodableValue& value)
{
    JsonKeyedReader reader(value);
    // Builds the size straight from the decoded numbers; a zero or negative size is not rejected
    // here.
    return { .width = reader.decode<double>("width"), .height = reader.decode<double>("height") };
}

// The four values are written as fractions, just as they are held, and not scaled to canvas
// points.
AnyCodableValue SlideTemplateRect::toJSON() const
{
    return JsonKeyedWriter().encode("x", x).encode("y", y).encode("width", width).encode("height", height).finish();
}

SlideTemplateRect SlideTemplateRect::fromJSON(const AnyCodableValue& value)
{
    JsonKeyedReader reader(value);
    // A braced list is evaluated from left to right, so the keys are read in the order written.
    return {
        .x = reader.decode<double>("x"),
        .y = reader.decode<double>("y"),
        .width = reader.decode<double>("width"),
        .height = reader.decode<double>("height"),
    };
}

AnyCodableValue SlideTemplateSlotSpec::toJSON() const
{
    // Overflow policy and priority are written even when they hold their default values, because
    // fromJSON reads both with plain decode.
    return JsonKeyedWriter()
        .encode("id", id)
        .encode("title", title)
        .encode("slot_role", role)
        .encode("rect", rect)
        .encode("allowed_card_types", allowedCardTypes)
        .encode("required", required)
        .encodeIfPresent("image_role", imageRole)
        .encodeIfPresent("aspect_policy", aspectPolicy)
        .encodeIfPresent("fit_policy", fitPolicy)
        .encodeIfPresent("min_width_factor", minWidthFactor)
        .encodeIfPresent("max_width_factor", maxWidthFactor)
        .encodeIfPresent("min_height_factor", minHeightFactor)
        .encodeIfPresent("max_height_factor", maxHeightFactor)
        .encode("overflow_policy", overflowPolicy)
        .encode("priority", priority)
        .finish();
}

SlideTemplateSlotSpec SlideTemplateSlotSpec::fromJSON(const AnyCodableValue& value)
{
    JsonKeyedReader reader(value);
    // Fields declared as std::optional use decodeIfPresent and the others use decode, matching
    // encodeIfPresent and encode in toJSON. Designated initialisers must follow the declaration
    // order of the struct, so a new field needs the same place here as there, and also an entry in
    // toJSON and members().
    return {
        .id = reader.decode<std::string>("id"),
        .title = reader.decode<std::string>("title"),
        .role = reader.decode<SlideSlotRole>("slot_role"),
        .rect = reader.decode<SlideTemplateRect>("rect"),
        .allowedCardTypes = reader.decode<std::vector<std::string>>("allowed_card_types"),
        .required = reader.decode<bool>("required"),
        .imageRole = reader.decodeIfPresent<SlideImageRole>("image_role"),
        .aspectPolicy = reader.decodeIfPresent<SlideAspectPolicy>("aspect_policy"),
        .fitPolicy = reader.decodeIfPresent<SlideFitPolicy>("fit_policy"),
        .minWidthFactor = reader.decodeIfPresent<double>("min_width_factor"),
        .maxWidthFactor = reader.decodeIfPresent<double>("max_width_factor"),
        .minHeightFactor = reader.decodeIfPresent<double>("min_height_factor"),
        .maxHeightFactor = reader.decodeIfPresent<double>("max_height_factor"),
        .overflowPolicy = reader.decode<SlideOverflowPolicy>("overflow_policy"),
        .priority = reader.decode<int64_t>("priority"),
    };
}

AnyCodableValue SlideTemplateSpec::toJSON() const
{
    // The canvas size and the slots are nested values under their own keys, and the slots keep
    // their display order.
    return JsonKeyedWriter()
        .encode("id", id)
        .encode("name", name)
        .encode("summary", summary)
        .encode("template_family", templateFamily)
        .encode("canvas_size", canvasSize)
        .encode("slots", slots)
        .finish();
}

SlideTemplateSpec SlideTemplateSpec::fromJSON(const AnyCodableValue& value)
{
    JsonKeyedReader reader(value);
    // Slots are taken as decoded, so two with the same id are both kept; validateTemplate is what
    // reports them.
    return {
        .id = reader.decode<std::string>("id"),
        .name = reader.decode<std::string>("name"),
        .summary = reader.decode<std::string>("summary"),
        .templateFamily = reader.decode<SlideTemplateFamily>("template_family"),
        .canvasSize = reader.decode<SlideTemplateSize>("canvas_size"),
        .slots = reader.decode<std::vector<SlideTemplateSlotSpec>>("slots"),
    };
}

} // namespace tolvin
