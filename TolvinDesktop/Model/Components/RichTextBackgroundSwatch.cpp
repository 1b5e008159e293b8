/*
 * Builds the card background palette once from a table of ids and hex text, then derives the
 * random-pick list from it. Both lists are function-local statics, so they are filled on first use
 * and the returned references stay valid until the program exits. A random pick indexes the second
 * list, which pulls in the first when it is not built yet.
 */
#include "Model/Components/RichTextBackgroundSwatch.hpp"

#include "Model/Models/CardColors.hpp"

#include <random>

namespace tolvin::desktop {

const std::vector<RichTextBackgroundSwatch>& RichTextBackgroundSwatch::all()
{
    static const std::vector<RichTextBackgroundSwatch> swatches = [] {
        static constexpr std::pair<std::string_view, std::string_view> table[] = {
            { "white", "#FFFFFF" },
            { "stone", "#E4DDD3" },
            { "gray", "#D7DCE4" },
            { "warmGray", "#DDD6CC" },
            { "blue", "#C2D8EE" },
            { "lightBlue", "#C5E3EE" },
            { "sky", "#BFDDF0" },
            { "green", "#C7DEC2" },
            { "mint", "#BEE0D6" },
            { "sage", "#C5D7B7" },
            { "yellow", "#F1DF8B" },
            { "butter", "#F6E8AA" },
            { "orange", "#E6BFA5" },
            { "peach", "#E5B89F" },
            { "pink", "#DDBCD0" },
            { "rose", "#D7AFC4" },
            { "purple", "#D0BFE3" },
            { "lavender", "#CBB5E0" },
            { "fog", "#D3D9E2" },
        };
        std::vector<RichTextBackgroundSwatch> list { { "transparent", std::nullopt } };
        for (const auto& [id, hex] : table)
            list.push_back({ std::string(id), codableColorFromHex(hex) });
        return list;
    }();
    return swatches;
}

const std::vector<CodableColor>& RichTextBackgroundSwatch::randomizableColors()
{
    static const std::vector<CodableColor> colors = [] {
        std::vector<CodableColor> list;
        for (const auto& swatch : all()) {
            // The `swatch.color` test must hold before the dereference below, since a swatch may
            // carry no colour.
            if (swatch.id != "transparent" && swatch.id != "white" && swatch.color)
                list.push_back(*swatch.color);
        }
        return list;
    }();
    return colors;
}

std::optional<CodableColor> RichTextBackgroundSwatch::randomColor()
{
    const auto& colors = randomizableColors();
    if (colors.empty())
        return std::nullopt;
    // Each thread seeds its own generator once, so concurrent callers share no generator state and
    // need no lock.
    thread_local std::mt19937_64 generator { std::random_device {}() };
    // Both bounds are inclusive, hence the minus one; on an empty list it would wrap around, so
    // the check above has to come first.
    std::uniform_int_distribution<size_t> index(0, colors.size() - 1);
    return colors[index(generator)];
}

CodableColor codableColorFromHex(std::string_view hex)
{
    std::string digits = RawCardColor::normalizedHex(hex);
    std::erase(digits, '#');
    uint32_t value = 0;
    try {
        value = static_cast<uint32_t>(std::stoul(digits, nullptr, 16));
    } catch (const std::exception&) {
        value = 0;
    }
    // Shifts one channel down to the low byte and scales it to 0…1: for C2D8EE, shift 16 gives
    // 0xC2 = 194, about 0.761.
    const auto byte = [value](int shift) { return ((value >> shift) & 0xFF) / 255.0; };
    if (digits.size() == 8)
        return { byte(24), byte(16), byte(8), byte(0) };
    return { byte(16), byte(8), byte(0), 1 };
}

} // namespace tolvin::desktop
