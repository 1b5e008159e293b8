// One crawled web page in the single form every later step takes, with the images
// found on it and the metadata read from its head.
#pragma once

#include "Platform/AnyCodableValue.hpp"
#include "Platform/Hasher.hpp"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tolvin {

// An image found on a page. JSON keys are the field names.
struct NormalizedImage {
    std::string url {};
    std::optional<double> width {};
    std::optional<double> height {};
    std::optional<std::string> alt {};

    // width / height when both are known and positive.
    std::optional<double> aspect() const;

    AnyCodableValue toJSON() const;
    static NormalizedImage fromJSON(const AnyCodableValue& json);

    bool operator==(const NormalizedImage&) const = default;
    void hash(Hasher& hasher) const;
};

// Page-level metadata from a document head; `og` holds meta values keyed by property
// or name, prefixes kept ("og:image").
struct NormalizedMeta {
    std::optional<std::string> title {};
    std::optional<std::string> description {};
    std::optional<std::string> siteName {};
    std::optional<std::string> canonical {};
    std::optional<std::string> language {};
    std::optional<std::map<std::string, std::string>> og {};

    AnyCodableValue toJSON() const;
    static NormalizedMeta fromJSON(const AnyCodableValue& json);

    bool operator==(const NormalizedMeta&) const = default;
    void hash(Hasher& hasher) const;
};

// A crawled page. JSON keys are snake_case ("site_name", "logo_url", "raw_meta").
struct NormalizedPayload {
    std::string url {};
    std::optional<std::string> canonical {};
    std::optional<std::string> siteName {};
    std::optional<std::string> language {};
    std::optional<std::string> title {};
    std::optional<std::string> summary {};
    std::optional<std::string> html {};
    std::vector<NormalizedImage> images {};
    std::optional<std::string> logoURL {};
    std::optional<std::string> iconURL {};
    std::map<std::string, std::string> rawMeta {};

    AnyCodableValue toJSON() const;
    static NormalizedPayload fromJSON(const AnyCodableValue& json);

    bool operator==(const NormalizedPayload&) const = default;
    void hash(Hasher& hasher) const;
};

} // namespace tolvin
