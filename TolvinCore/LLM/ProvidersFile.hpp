// The JSON format shared by the providers file, the secrets file and the built-in
// provider table: provider records by key and the role assignments.
#pragma once

#include "Platform/AnyCodableValue.hpp"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tolvin {

// Member names of all three records are read after the platform's snake-case conversion
// ("api_key_env" matches "apiKeyEnv"); unknown members are ignored and null counts as
// missing. A member of the wrong JSON type fails the whole read with a DecodingError.

// One provider as configured; every member optional.
struct ProviderPayload {
    // "remote" or "local", in any letter case.
    std::optional<std::string> provider {};
    // Takes precedence over `modelId`.
    std::optional<std::string> model {};
    std::optional<std::string> modelId {};
    // Takes precedence over `baseUrl`.
    std::optional<std::string> url {};
    std::optional<std::string> baseUrl {};
    std::optional<std::string> apiType {};
    std::optional<std::string> apiKey {};
    // The variable that holds the key.
    std::optional<std::string> apiKeyEnv {};
    std::optional<std::vector<std::string>> features {};
    std::optional<std::string> name {};
    std::optional<std::string> displayName {};
    // A withdrawn setting: a record that carries it is rejected.
    std::optional<bool> allowImageProModelSelection {};
    std::optional<std::string> imageGenerationModel {};
    std::optional<std::string> proxyRouteKey {};

    // Takes the secrets record's key and key variable where this record has none of its
    // own; everything else stays.
    void mergeSecrets(const ProviderPayload& from);

    static ProviderPayload fromJSON(const AnyCodableValue& value);

    bool operator==(const ProviderPayload&) const = default;
};

// Role assignments, each naming a provider key.
struct DefaultsPayload {
    std::optional<std::string> primary {};
    std::optional<std::string> agent {};
    std::optional<std::string> web {};
    std::optional<std::string> webFast {};
    std::optional<std::string> webDeep {};

    static DefaultsPayload fromJSON(const AnyCodableValue& value);

    bool operator==(const DefaultsPayload&) const = default;
};

// Provider keys are taken exactly as written, without the snake-case conversion.
using ProviderPayloadMap = std::map<std::string, ProviderPayload, std::less<>>;

struct ProvidersFile {
    std::optional<ProviderPayloadMap> providers {};
    std::optional<DefaultsPayload> defaults {};
    // The primary role; takes precedence over `defaults.primary`.
    std::optional<std::string> defaultProvider {};
    // The web role; takes precedence over `defaults.web`.
    std::optional<std::string> webProvider {};

    // Throws DecodingError unless `value` is an object of the shape above.
    static ProvidersFile fromJSON(const AnyCodableValue& value);

    bool operator==(const ProvidersFile&) const = default;
};

// A member name as the platform JSON decoder's snake-case conversion turns it: a name
// without inner underscores stays; otherwise outer underscores stay and the inner words
// are joined, the first lower-cased and the rest capitalised ("api_key_env" is "apiKeyEnv").
std::string convertFromSnakeCase(std::string_view key);

} // namespace tolvin
