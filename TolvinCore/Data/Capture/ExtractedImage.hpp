// An image found in a page's document tree, with its ranking score and the responsive
// variants its srcset offered.
#pragma once

#include "Platform/AnyCodableValue.hpp"
#include "Platform/Hasher.hpp"

#include <optional>
#include <string>
#include <vector>

namespace tolvin {

// One entry of a srcset: an absolute address and its descriptor as written ("800w",
// "2x"; "1x" when the entry had none). JSON keys "url", "descriptor".
struct SrcsetEntry {
    std::string url {};
    std::string descriptor {};

    AnyCodableValue toJSON() const;
    static SrcsetEntry fromJSON(const AnyCodableValue& json);
    void hash(Hasher& hasher) const { hasher.combine(std::tie(url, descriptor)); }

    bool operator==(const SrcsetEntry&) const = default;
};

// JSON keys are the field names; "url" and "score" are required.
struct ExtractedImage {
    std::string url {};
    std::optional<double> width {};
    std::optional<double> height {};
    std::optional<std::string> alt {};
    // Higher is better.
    double score = 0;
    // Absent when the element offered none.
    std::optional<std::vector<SrcsetEntry>> srcsetVariants {};

    AnyCodableValue toJSON() const;
    static ExtractedImage fromJSON(const AnyCodableValue& json);
    void hash(Hasher& hasher) const { hasher.combine(std::tie(url, width, height, alt, score, srcsetVariants)); }

    bool operator==(const ExtractedImage&) const = default;
};

} // namespace tolvin
