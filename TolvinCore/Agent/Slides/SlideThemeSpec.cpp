/*
 * Converts slide themes and their colours to keyed JSON values and back. A theme hands its colours
 * whole to the keyed writer and reader, beside its plain text fields. The two directions share
 * nothing but the key strings, which have to stay the same in both. Colour components pass through
 * unchanged, with no clamping to their range.
 */
#include "Agent/Slides/SlideThemeSpec.hpp"

#include "Platform/JsonCoding.hpp"

namespace tolvin {

AnyCodableValue SlideThemeColor::toJSON() const
{
    return JsonKeyedWriter().encode("red", red).encode("green", green).encode("blue", blue).encode("opacity", opacity).finish();
}

SlideThemeColor SlideThemeColor::fromJSON(const AnyCodableValue& value)
{
    JsonKeyedReader reader(value);
    // Designated initialisers must follow the declaration order of the struct, so moving a field
    // in the header means moving it here too.
    return {
        .red = reader.decode<double>("red"),
        .green = reader.decode<double>("green"),
        .blue = reader.decode<double>("blue"),
        .opacity = reader.decode<double>("opacity"),
    };
}

AnyCodableValue SlideThemeSpec::toJSON() const
{
    // Keys are snake case where the fields are camel case: textPrimary is written as text_primary.
    // A key renamed here but not in fromJSON would break the round trip.
    return JsonKeyedWriter()
        .encode("id", id)
        .encode("name", name)
        .encode("summary", summary)
        .encode("text_primary", textPrimary)
        .encode("text_secondary", textSecondary)
        .encode("text_inverse", textInverse)
        .encode("surface_primary", surfacePrimary)
        .encode("surface_secondary", surfaceSecondary)
        .encode("surface_muted", surfaceMuted)
        .encode("accent_primary", accentPrimary)
        .encode("border_subtle", borderSubtle)
        .encode("group_color", groupColor)
        .finish();
}

SlideThemeSpec SlideThemeSpec::fromJSON(const AnyCodableValue& value)
{
    JsonKeyedReader reader(value);
    // The group colour is read as plain text; it is not checked against the preset names here.
    return {
        .id = reader.decode<std::string>("id"),
        .name = reader.decode<std::string>("name"),
        .summary = reader.decode<std::string>("summary"),
        .textPrimary = reader.decode<SlideThemeColor>("text_primary"),
        .textSecondary = reader.decode<SlideThemeColor>("text_secondary"),
        .textInverse = reader.decode<SlideThemeColor>("text_inverse"),
        .surfacePrimary = reader.decode<SlideThemeColor>("surface_primary"),
        .surfaceSecondary = reader.decode<SlideThemeColor>("surface_secondary"),
        .surfaceMuted = reader.decode<SlideThemeColor>("surface_muted"),
        .accentPrimary = reader.decode<SlideThemeColor>("accent_primary"),
        .borderSubtle = reader.decode<SlideThemeColor>("border_subtle"),
        .groupColor = reader.decode<std::string>("group_color"),
    };
}

} // namespace tolvin
