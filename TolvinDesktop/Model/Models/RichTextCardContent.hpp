// The content of a text card: markdown with an optional RTF rendition, colours, a font
// scale and name, and the address of the file or page the text came from.
#pragma once

#include "Model/Models/CodableColor.hpp"
#include "Platform/AnyCodableValue.hpp"
#include "Platform/Hasher.hpp"
#include "Platform/ValueEquality.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace tolvin::desktop {

struct CardAction;

// JSON: only "markdown" is required; "rtfData" is Base64 text (standard alphabet, padded).
struct RichTextCardContent {
    std::optional<std::string> summary {};
    std::string markdown {};
    // Opaque RTF bytes.
    std::optional<std::vector<uint8_t>> rtfData {};
    std::optional<CodableColor> backgroundColor {};
    // Any number here; the accessors keep it within 0.5...3.0.
    double fontScale = 1.0;
    std::optional<std::string> fontName {};
    std::optional<CodableColor> textColor {};
    // Plain text, not checked as a URL.
    std::optional<std::string> sourceURL {};

    // Running the document as a chat prompt.
    static const std::vector<CardAction>& baseActions();

    auto members() const { return std::tie(summary, markdown, rtfData, backgroundColor, fontScale, fontName, textColor, sourceURL); }
    bool operator==(const RichTextCardContent& other) const { return valuesEqual(members(), other.members()); }
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    AnyCodableValue toJSON() const;
    static RichTextCardContent fromJSON(const AnyCodableValue& json);
};

} // namespace tolvin::desktop
