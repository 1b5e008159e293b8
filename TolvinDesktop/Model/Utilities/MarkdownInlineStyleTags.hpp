// Formatting that markdown has no syntax for, as text cards store it: a "<span>" opening
// tag with the data attributes "data-tq-font-scale", "data-tq-font-family" and
// "data-tq-text-color", read into an `InlineSpanStyle`. Never fails: an attribute that is
// missing, malformed or out of range gives an absent or clamped value.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tolvin::desktop {

struct InlineSpanStyle {
    // After normalisation: within 0.25...8 and never within 0.015 of 1.
    std::optional<double> fontScale;
    // After normalisation: trimmed and never empty.
    std::optional<std::string> fontFamily;
    // After normalisation: "#" and 6 or 8 upper-case hexadecimal digits.
    std::optional<std::string> textColorHex;

    bool isEmpty() const { return !fontScale && (!fontFamily || fontFamily->empty()) && !textColorHex; }
    InlineSpanStyle normalized() const;

    bool operator==(const InlineSpanStyle&) const = default;
};

struct MarkdownInlineStyleTags {
    MarkdownInlineStyleTags() = delete;

    // Each attribute read on its own, the first occurrence counting; names in any case.
    static InlineSpanStyle parseInlineSpanStyle(std::string_view htmlTag);
    // "#" and the digits in upper case, for 6 or 8 hexadecimal digits after white space and
    // one leading "#" are removed; absent otherwise.
    static std::optional<std::string> normalizedHexColorToken(std::string_view token);

    static std::optional<double> parseFontScale(std::string_view htmlTag);
    static std::optional<std::string> parseFontFamily(std::string_view htmlTag);
    static std::optional<std::string> parseTextColorHex(std::string_view htmlTag);
    static double clampedFontScale(double scale);
    // "&quot;", "&lt;", "&gt;", then "&amp;", in that order.
    static std::string unescapeHTMLAttribute(std::string_view value);
};

} // namespace tolvin::desktop
