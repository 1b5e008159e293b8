/*
 * Cleans and checks hex colour text, turns it into channel values, and builds the folder and group
 * palettes. Construction and JSON reading both go through normalizedHex, which puts gray in place
 * of text that is no colour, whereas parse returns nothing for it. The palettes are function-local
 * statics built on first use, and the named accessors pick entries out of them by position.
 * colorByName derives from the group palette a lookup map in the form parse expects.
 */
#include "Model/Models/CardColors.hpp"

#include "Platform/HexDigits.hpp"
#include "Platform/JsonCoding.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>

namespace tolvin::desktop {

namespace {

// Serves both as the fallback of normalizedHex and as the gray group preset, so unusable text
// compares equal to that preset's colour. The default of hex in the header repeats the value and
// must change with it.
constexpr std::string_view grayGroupHex = "#D7DCE4FF";

std::string withoutNumberSigns(std::string_view text)
{
    std::string result;
    // Number signs go wherever they stand, so "#12#34#56" gives "123456". Whitespace is trimmed
    // only at the ends; a space inside stays and fails the digit check later.
    for (char c : unicode::trimmingWhitespace(text)) {
        if (c != '#')
            result += c;
    }
    return result;
}

// 6 or 8 characters, each a hexadecimal digit (so the text is ASCII).
bool isHexDigits(std::string_view digits)
{
    return (digits.size() == 6 || digits.size() == 8) && std::all_of(digits.begin(), digits.end(), [](char c) { return hexDigitValue(c) >= 0; });
}

FolderColorPreset folderPreset(std::string name, std::string displayName, std::string_view hex)
{
    // The inner braces fill the CardColorPreset base, and building the RawCardColor normalises the
    // hex text.
    return { { std::move(name), std::move(displayName), RawCardColor(hex) } };
}

GroupColorPreset groupPreset(std::string name, std::string displayName, std::string_view hex)
{
    return { { std::move(name), std::move(displayName), RawCardColor(hex) } };
}

} // namespace

bool RawCardColor::isValidHex(std::string_view text)
{
    return isHexDigits(withoutNumberSigns(text));
}

std::string RawCardColor::normalizedHex(std::string_view text)
{
    const std::string digits = unicode::uppercased(withoutNumberSigns(text));
    if (!isHexDigits(digits))
        return std::string(grayGroupHex);
    return "#" + digits;
}

std::optional<RawCardColor> RawCardColor::parse(std::string_view text, const std::map<std::string, RawCardColor>& namedPresets)
{
    const std::string trimmed = unicode::trimmingWhitespace(text);
    if (trimmed.empty())
        return std::nullopt;
    // Names are tried before hex. The text is lower-cased for the lookup, so a map with upper-case
    // letters in its keys would never match on them.
    if (auto named = namedPresets.find(unicode::lowercased(trimmed)); named != namedPresets.end())
        return named->second;
    // The constructor would quietly turn bad text into gray, so validity has to be settled before
    // it runs.
    if (isValidHex(trimmed))
        return RawCardColor(trimmed);
    return std::nullopt;
}

Rgba RawCardColor::resolvedNSColor() const
{
    static constexpr Rgba fallback { 0.67, 0.67, 0.67, 1 };
    // The hex field can be assigned directly, so the text is cleaned and measured again instead of
    // being assumed normalised.
    const std::string text = withoutNumberSigns(hex);
    // The length is taken with any "0x" still in place: "0x1234" counts as 6 characters and gives
    // red 0, green 0x12 and blue 0x34.
    if (text.size() != 6 && text.size() != 8)
        return fallback;
    const std::string_view digits = text.starts_with("0x") || text.starts_with("0X") ? std::string_view(text).substr(2) : std::string_view(text);
    uint64_t value = 0;
    size_t scanned = 0;
    for (const char c : digits) {
        const int digit = hexDigitValue(c);
        // Whatever follows a stray character is ignored: "12zz34" yields 0x12, which lands in the
        // blue channel.
        if (digit < 0)
            break;
        value = value * 16 + static_cast<uint64_t>(digit);
        ++scanned;
    }
    if (scanned == 0)
        return fallback;
    // For "#4D7894FF", shift 24 picks 0x4D, which is 77 / 255 or about 0.302, and shift 0 picks
    // the alpha 0xFF, which is 1.
    const auto channel = [value](int shift) { return static_cast<double>((value >> shift) & 0xFF) / 255.0; };
    if (text.size() == 8)
        return { channel(24), channel(16), channel(8), channel(0) };
    return { channel(16), channel(8), channel(0), 1 };
}

RawCardColor RawCardColor::fromJSON(const AnyCodableValue& value)
{
    // A string that is no colour reads as gray here rather than failing.
    return RawCardColor(fromJSONValue<std::string>(value));
}

const std::vector<FolderColorPreset>& FolderColorPreset::all()
{
    // The accessors below index this list by position, so reordering or inserting entries means
    // changing their numbers too. The list is built once, so the references they return stay valid
    // between calls.
    static const std::vector<FolderColorPreset> presets {
        folderPreset("blue", "Blue", "#4D7894FF"),
        folderPreset("pink", "Pink", "#A35B7FFF"),
        folderPreset("green", "Green", "#5B7F5FFF"),
        folderPreset("lightBlue", "Light Blue", "#5D87A0FF"),
        folderPreset("gray", "Gray", "#6B717BFF"),
    };
    return presets;
}

const FolderColorPreset& FolderColorPreset::blue() { return all()[0]; }
const FolderColorPreset& FolderColorPreset::pink() { return all()[1]; }
const FolderColorPreset& FolderColorPreset::green() { return all()[2]; }
const FolderColorPreset& FolderColorPreset::lightBlue() { return all()[3]; }
const FolderColorPreset& FolderColorPreset::gray() { return all()[4]; }

const std::vector<GroupColorPreset>& GroupColorPreset::all()
{
    static const std::vector<GroupColorPreset> presets {
        groupPreset("transparent", "Transparent", "#00000000"),
        groupPreset("gray", "Gray", grayGroupHex),
        groupPreset("warmGray", "Warm Gray", "#DDD6CCFF"),
        groupPreset("blue", "Blue", "#C2D8EEFF"),
        groupPreset("lightBlue", "Light Blue", "#C5E3EEFF"),
        groupPreset("green", "Green", "#C7DEC2FF"),
        groupPreset("mint", "Mint", "#BEE0D6FF"),
        groupPreset("yellow", "Yellow", "#F1DF8BFF"),
        groupPreset("orange", "Orange", "#E6BFA5FF"),
        groupPreset("pink", "Pink", "#DDBCD0FF"),
        groupPreset("purple", "Purple", "#D0BFE3FF"),
        groupPreset("white", "White", "#FFFFFFFF"),
    };
    return presets;
}

// These positions must follow the order of the list in all(), as with the folder accessors.
const GroupColorPreset& GroupColorPreset::transparent() { return all()[0]; }
const GroupColorPreset& GroupColorPreset::gray() { return all()[1]; }
const GroupColorPreset& GroupColorPreset::warmGray() { return all()[2]; }
const GroupColorPreset& GroupColorPreset::blue() { return all()[3]; }
const GroupColorPreset& GroupColorPreset::lightBlue() { return all()[4]; }
const GroupColorPreset& GroupColorPreset::green() { return all()[5]; }
const GroupColorPreset& GroupColorPreset::mint() { return all()[6]; }
const GroupColorPreset& GroupColorPreset::yellow() { return all()[7]; }
const GroupColorPreset& GroupColorPreset::orange() { return all()[8]; }
const GroupColorPreset& GroupColorPreset::pink() { return all()[9]; }
const GroupColorPreset& GroupColorPreset::purple() { return all()[10]; }
const GroupColorPreset& GroupColorPreset::white() { return all()[11]; }

const std::map<std::string, RawCardColor>& GroupColorPreset::colorByName()
{
    static const std::map<std::string, RawCardColor> colors = [] {
        std::map<std::string, RawCardColor> map;
        // Keys come from name, not displayName: "lightBlue" is found as "lightblue", while "light
        // blue" is not. If two names matched once lower-cased, emplace would keep the earlier
        // entry.
        for (const auto& preset : all())
            map.emplace(unicode::lowercased(preset.name), preset.color);
        return map;
    }();
    return colors;
}

} // namespace tolvin::desktop
