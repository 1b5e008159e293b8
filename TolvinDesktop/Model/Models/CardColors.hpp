// The colours of folder and group cards: a colour held as normalised hex text, and the
// fixed folder and group palettes users and agents pick from.
#pragma once

#include "Model/Models/Rgba.hpp"
#include "Platform/AnyCodableValue.hpp"
#include "Platform/Hasher.hpp"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace tolvin::desktop {

// "#" and 6 or 8 upper-case hexadecimal digits (RRGGBB or RRGGBBAA). Every colour made
// here is normalised; text that is no colour becomes the gray group colour "#D7DCE4FF".
// Its JSON form is the bare string.
struct RawCardColor {
    // Assigning to it directly does not normalise.
    std::string hex = "#D7DCE4FF";

    RawCardColor() = default;
    explicit RawCardColor(std::string_view text) : hex(normalizedHex(text)) { }

    static bool isValidHex(std::string_view text);
    // Trimmed, every "#" removed, upper-cased and prefixed with "#"; the gray group colour
    // for text that is not 6 or 8 hexadecimal digits. Idempotent.
    static std::string normalizedHex(std::string_view text);
    // A name from `namedPresets` (keys lower case) or a hex colour; absent for anything
    // else, never gray.
    static std::optional<RawCardColor> parse(std::string_view text, const std::map<std::string, RawCardColor>& namedPresets);

    // The colour the text stands for: trimmed and without "#", read as a hexadecimal
    // number (an "0x" prefix allowed, reading up to the first other character), RRGGBB
    // when the text has 6 characters, RRGGBBAA when 8; a mid gray (0.67) for anything else.
    Rgba resolvedNSColor() const;
    // What every colour-bearing part reads; the resolved colour.
    Rgba nsColor() const { return resolvedNSColor(); }
    // The colour's alpha is at most 0.001.
    bool isTransparent() const { return nsColor().alpha <= 0.001; }

    bool operator==(const RawCardColor&) const = default;
    void hash(Hasher& hasher) const { hasher.combine(hex); }

    AnyCodableValue toJSON() const { return hex; }
    static RawCardColor fromJSON(const AnyCodableValue& value);
};

// One entry of a palette; presets have no JSON form.
struct CardColorPreset {
    std::string name;
    std::string displayName;
    RawCardColor color;

    auto members() const { return std::tie(name, displayName, color); }
    bool operator==(const CardColorPreset&) const = default;
    void hash(Hasher& hasher) const { hasher.combine(members()); }
};

// The five folder colours, darker than the group palette.
struct FolderColorPreset : CardColorPreset {
    static const FolderColorPreset& blue();
    static const FolderColorPreset& pink();
    static const FolderColorPreset& green();
    static const FolderColorPreset& lightBlue();
    static const FolderColorPreset& gray();
    // In palette order, beginning with blue.
    static const std::vector<FolderColorPreset>& all();
};

// The twelve group colours, the only palette with a transparent entry.
struct GroupColorPreset : CardColorPreset {
    static const GroupColorPreset& transparent();
    static const GroupColorPreset& gray();
    static const GroupColorPreset& warmGray();
    static const GroupColorPreset& blue();
    static const GroupColorPreset& lightBlue();
    static const GroupColorPreset& green();
    static const GroupColorPreset& mint();
    static const GroupColorPreset& yellow();
    static const GroupColorPreset& orange();
    static const GroupColorPreset& pink();
    static const GroupColorPreset& purple();
    static const GroupColorPreset& white();
    // In palette order, from transparent to white.
    static const std::vector<GroupColorPreset>& all();
    // Each preset's colour under its name in lower case ("warmgray"), for parse.
    static const std::map<std::string, RawCardColor>& colorByName();
};

} // namespace tolvin::desktop
