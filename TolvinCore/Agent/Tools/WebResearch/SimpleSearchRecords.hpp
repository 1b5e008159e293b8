// The JSON contract of `fast_web_query`: the input and the rules that accept or refuse
// it, the validated parameters every query is sent with, the result records and the
// two schemas.
#pragma once

#include "Platform/AnyCodableValue.hpp"
#include "Platform/Enum.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolvin {

enum class SimpleSearchMode { text, image };
enum class SimpleSearchSafe { off, active };

template<>
struct EnumTraits<SimpleSearchMode> {
    static constexpr std::string_view name = "SimpleSearchMode";
    static constexpr std::array values {
        std::pair { SimpleSearchMode::text, std::string_view("text") },
        std::pair { SimpleSearchMode::image, std::string_view("image") },
    };
};

template<>
struct EnumTraits<SimpleSearchSafe> {
    static constexpr std::string_view name = "SimpleSearchSafe";
    static constexpr std::array values {
        std::pair { SimpleSearchSafe::off, std::string_view("off") },
        std::pair { SimpleSearchSafe::active, std::string_view("active") },
    };
};

// Every field optional; the defaults are the validation's.
struct SimpleSearchRequest {
    std::optional<std::string> query {};
    std::optional<std::vector<std::string>> queries {};
    std::optional<SimpleSearchMode> mode {};
    std::optional<int64_t> maxResults {};
    std::optional<int64_t> startIndex {};
    std::optional<SimpleSearchSafe> safe {};
    std::optional<std::string> site {};
    std::optional<std::string> language {};
    std::optional<std::string> country {};
    std::optional<std::string> dateRestrict {};
    std::optional<std::string> rights {};
    std::optional<std::string> imageSize {};
    std::optional<std::string> imageType {};
    std::optional<std::string> imageDominantColor {};
    std::optional<std::string> imageColorType {};

    AnyCodableValue toJSON() const;
    static SimpleSearchRequest fromJSON(const AnyCodableValue& value);
};

// What every query of one call is sent with.
struct SimpleSearchParameters {
    // One to eight trimmed, distinct queries in input order.
    std::vector<std::string> queries;
    SimpleSearchMode mode = SimpleSearchMode::text;
    // 1 to 20.
    int64_t count = 5;
    // 0 to 9; absent without a start index.
    std::optional<int64_t> pageOffset;
    SimpleSearchSafe safe = SimpleSearchSafe::off;
    std::optional<std::string> site;
    std::optional<std::string> language;
    std::optional<std::string> country;
    // "pd", "pw", "pm" or "py".
    std::optional<std::string> freshness;

    // Decodes and checks `input` in the documented order; the first refusal throws
    // AgentError::invalidPlan with its message.
    static SimpleSearchParameters validated(const AnyCodableValue& input);
};

struct SimpleSearchImageResult {
    std::optional<std::string> contextURL {};
    std::optional<std::string> thumbnailURL {};
    std::optional<int64_t> thumbnailWidth {};
    std::optional<int64_t> thumbnailHeight {};
    std::optional<int64_t> width {};
    std::optional<int64_t> height {};
    std::optional<int64_t> byteSize {};

    bool operator==(const SimpleSearchImageResult&) const = default;
    AnyCodableValue toJSON() const;
    static SimpleSearchImageResult fromJSON(const AnyCodableValue& value);
};

struct SimpleSearchResult {
    std::string title {};
    std::string url {};
    std::string snippet {};
    std::optional<std::string> displayLink {};
    std::string source {};
    std::optional<SimpleSearchImageResult> image {};
    std::optional<std::string> query {};

    bool operator==(const SimpleSearchResult&) const = default;
    AnyCodableValue toJSON() const;
    static SimpleSearchResult fromJSON(const AnyCodableValue& value);
};

struct SimpleSearchError {
    std::string message {};
    std::optional<int64_t> code {};
    std::optional<std::string> reason {};
    std::optional<std::string> query {};

    bool operator==(const SimpleSearchError&) const = default;
    AnyCodableValue toJSON() const;
    static SimpleSearchError fromJSON(const AnyCodableValue& value);
};

struct SimpleSearchResponse {
    std::optional<std::string> query {};
    std::optional<std::vector<std::string>> queries {};
    std::string mode {};
    std::optional<std::string> totalResults {};
    std::optional<double> searchTimeSeconds {};
    std::vector<SimpleSearchResult> results {};
    std::vector<SimpleSearchError> errors {};

    AnyCodableValue toJSON() const;
    static SimpleSearchResponse fromJSON(const AnyCodableValue& value);
};

struct SimpleSearchSchemas {
    SimpleSearchSchemas() = delete;

    static AnyCodableValue inputSchema();
    static AnyCodableValue outputSchema();
};

} // namespace tolvin
