// A sample of the styles a rendered page really shows: how often each value of the
// sampled properties occurs, the custom properties of the root and body, the styles of
// the main semantic elements and the dominant background colour.
#pragma once

#include "Platform/AnyCodableValue.hpp"
#include "Platform/Hasher.hpp"

#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace tolvin {

// One property value and the number of sampled elements that carry it.
struct WebStyleObservation {
    std::string property {};
    std::string value {};
    int64_t count = 0;

    AnyCodableValue toJSON() const;
    static WebStyleObservation fromJSON(const AnyCodableValue& json);
    void hash(Hasher& hasher) const { hasher.combine(std::tie(property, value, count)); }

    bool operator==(const WebStyleObservation&) const = default;
};

// One custom property ("--brand") value and the number of sources (root, body) that carry it.
struct WebStyleVariableObservation {
    std::string name {};
    std::string value {};
    int64_t count = 0;

    AnyCodableValue toJSON() const;
    static WebStyleVariableObservation fromJSON(const AnyCodableValue& json);
    void hash(Hasher& hasher) const { hasher.combine(std::tie(name, value, count)); }

    bool operator==(const WebStyleVariableObservation&) const = default;
};

// JSON keys are the field names, at every level.
struct WebStyleComputedSnapshot {
    // The computed styles of one semantic element ("html", "body", "main").
    struct SemanticRole {
        std::string selector {};
        std::optional<std::string> backgroundColor {};
        std::optional<std::string> textColor {};
        std::optional<std::string> fontFamily {};
        std::optional<std::string> fontSize {};
        std::optional<std::string> lineHeight {};

        AnyCodableValue toJSON() const;
        static SemanticRole fromJSON(const AnyCodableValue& json);
        void hash(Hasher& hasher) const { hasher.combine(std::tie(selector, backgroundColor, textColor, fontFamily, fontSize, lineHeight)); }

        bool operator==(const SemanticRole&) const = default;
    };

    // Most frequent first.
    std::vector<WebStyleObservation> declarations {};
    std::vector<WebStyleVariableObservation> cssVariables {};
    std::vector<SemanticRole> semanticRoles {};
    std::optional<std::string> visualCanvasBackground {};
    int64_t sampledNodeCount = 0;
    // CSS pixels.
    std::optional<int64_t> viewportWidth {};
    std::optional<int64_t> viewportHeight {};

    AnyCodableValue toJSON() const;
    static WebStyleComputedSnapshot fromJSON(const AnyCodableValue& json);
    void hash(Hasher& hasher) const
    {
        hasher.combine(std::tie(declarations, cssVariables, semanticRoles, visualCanvasBackground, sampledNodeCount, viewportWidth, viewportHeight));
    }

    bool operator==(const WebStyleComputedSnapshot&) const = default;
};

} // namespace tolvin
