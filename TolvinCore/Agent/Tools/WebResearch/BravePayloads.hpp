// The Brave Search API's answers as `fast_web_query` reads them: web results, image
// results and the error object. Decode only; every field is optional, a key of the wrong
// JSON type fails the whole answer, and keys not named here are ignored.
#pragma once

#include "Platform/AnyCodableValue.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolvin {

struct BraveMetaURL {
    std::optional<std::string> hostname {};
    static BraveMetaURL fromJSON(const AnyCodableValue& value);
    AnyCodableValue toJSON() const;
};

struct BraveErrorEnvelope {
    std::optional<std::string> code {};
    std::optional<std::string> detail {};
    std::optional<int64_t> status {};
    static BraveErrorEnvelope fromJSON(const AnyCodableValue& value);
    AnyCodableValue toJSON() const;
};

struct BraveWebResult {
    std::optional<std::string> title {};
    std::optional<std::string> url {};
    std::optional<std::string> description {};
    std::optional<std::vector<std::string>> extraSnippets {};
    std::optional<BraveMetaURL> metaURL {};
    static BraveWebResult fromJSON(const AnyCodableValue& value);
    AnyCodableValue toJSON() const;
};

struct BraveWebResults {
    std::optional<std::vector<BraveWebResult>> results {};
    static BraveWebResults fromJSON(const AnyCodableValue& value);
    AnyCodableValue toJSON() const;
};

struct BraveWebSearchResponse {
    std::optional<BraveWebResults> web {};
    std::optional<BraveErrorEnvelope> error {};
    static BraveWebSearchResponse fromJSON(const AnyCodableValue& value);
    AnyCodableValue toJSON() const;
};

// The thumbnail ("src") and the full-size image ("url") share one shape.
struct BraveImageThumbnail {
    std::optional<std::string> src {};
    std::optional<int64_t> width {};
    std::optional<int64_t> height {};
    static BraveImageThumbnail fromJSON(const AnyCodableValue& value);
    AnyCodableValue toJSON() const;
};

struct BraveImageProperties {
    std::optional<std::string> url {};
    std::optional<int64_t> width {};
    std::optional<int64_t> height {};
    static BraveImageProperties fromJSON(const AnyCodableValue& value);
    AnyCodableValue toJSON() const;
};

struct BraveImageResult {
    std::optional<std::string> title {};
    // The page that shows the image.
    std::optional<std::string> url {};
    std::optional<std::string> description {};
    std::optional<std::string> source {};
    std::optional<BraveImageThumbnail> thumbnail {};
    std::optional<BraveImageProperties> properties {};
    std::optional<BraveMetaURL> metaURL {};
    static BraveImageResult fromJSON(const AnyCodableValue& value);
    AnyCodableValue toJSON() const;
};

// The image results stand at the top level.
struct BraveImageSearchResponse {
    std::optional<std::vector<BraveImageResult>> results {};
    std::optional<BraveErrorEnvelope> error {};
    static BraveImageSearchResponse fromJSON(const AnyCodableValue& value);
    AnyCodableValue toJSON() const;
};

// The body of a failed call.
struct BraveErrorResponse {
    std::optional<BraveErrorEnvelope> error {};
    static BraveErrorResponse fromJSON(const AnyCodableValue& value);
    AnyCodableValue toJSON() const;
};

} // namespace tolvin
