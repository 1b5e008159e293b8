// A slide colour theme: the text, surface, accent and border colours a slide's cards take,
// and the colour of the slide group itself.
#pragma once

#include "Platform/AnyCodableValue.hpp"
#include "Platform/Hasher.hpp"
#include "Platform/ValueEquality.hpp"

#include <string>
#include <tuple>

namespace tolvin {

// Components from 0 to 1.
struct SlideThemeColor {
    double red = 0;
    double green = 0;
    double blue = 0;
    // Zero by default, so a colour that only has its red, green and blue set is still fully
    // transparent.
    double opacity = 0;

    // A tuple of references into this object, not copies: it must not outlive the colour. Equality
    // and hashing both go through it, so they cover the same fields.
    auto members() const { return std::tie(red, green, blue, opacity); }
    friend bool operator==(const SlideThemeColor& a, const SlideThemeColor& b) { return valuesEqual(a.members(), b.members()); }
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    AnyCodableValue toJSON() const;
    static SlideThemeColor fromJSON(const AnyCodableValue& value);
};

// Every field has a default, so a theme can be built from a few designated fields; colours left
// out are transparent black.
struct SlideThemeSpec {
    std::string id {};
    std::string name {};
    std::string summary {};
    SlideThemeColor textPrimary {};
    SlideThemeColor textSecondary {};
    SlideThemeColor textInverse {};
    SlideThemeColor surfacePrimary {};
    SlideThemeColor surfaceSecondary {};
    SlideThemeColor surfaceMuted {};
    SlideThemeColor accentPrimary {};
    SlideThemeColor borderSubtle {};
    // A group-colour preset name ("white", "lightBlue", …).
    std::string groupColor {};

    // Returns a reference into the theme, valid only as long as the theme is.
    const SlideThemeColor& textColor() const { return textPrimary; }
    const SlideThemeColor& richTextBackgroundColor() const { return surfacePrimary; }

    auto members() const
    {
        // A new field has to be added here as well as to toJSON and fromJSON; left out, two themes
        // that differ only in it would compare equal.
        return std::tie(id, name, summary, textPrimary, textSecondary, textInverse, surfacePrimary, surfaceSecondary, surfaceMuted, accentPrimary,
            borderSubtle, groupColor);
    }
    friend bool operator==(const SlideThemeSpec& a, const SlideThemeSpec& b) { return valuesEqual(a.members(), b.members()); }
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    AnyCodableValue toJSON() const;
    static SlideThemeSpec fromJSON(const AnyCodableValue& value);
};

} // namespace tolvin
