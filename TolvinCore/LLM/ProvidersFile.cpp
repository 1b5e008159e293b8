#include "LLM/ProvidersFile.hpp"

#include "Platform/JsonCoding.hpp"
#include "Platform/Unicode.hpp"

namespace tolvin {

namespace {

AnyCodableValue convertingKeysFromSnakeCase(const AnyCodableValue& value)
{
    const auto* object = value.objectValue();
    if (!object)
        return value;
    JsonObject converted;
    for (const auto& [key, member] : *object)
        converted.set(convertFromSnakeCase(key), member);
    return converted;
}

std::vector<std::string_view> splitOmittingEmpty(std::string_view text, char separator)
{
    std::vector<std::string_view> words;
    while (!text.empty()) {
        const size_t end = text.find(separator);
        const std::string_view word = text.substr(0, end);
        if (!word.empty())
            words.push_back(word);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return words;
}

std::string capitalized(std::string_view word)
{
    const std::string first = unicode::prefixGraphemes(word, 1);
    return unicode::uppercased(first) + unicode::lowercased(word.substr(first.size()));
}

template<typename Record>
std::optional<Record> decodeRecordIfPresent(const JsonKeyedReader& reader, std::string_view key)
{
    const AnyCodableValue* value = reader.raw(key);
    if (!value || value->isNull())
        return std::nullopt;
    try {
        return Record::fromJSON(*value);
    } catch (const DecodingError& error) {
        throw error.prefixed(std::string(key));
    }
}

ProviderPayloadMap decodeProviderMap(const AnyCodableValue& value)
{
    const auto* object = value.objectValue();
    if (!object)
        throwTypeMismatch("Dictionary<String, Any>", value);
    ProviderPayloadMap providers;
    for (const auto& [key, member] : *object) {
        try {
            providers.insert_or_assign(key, ProviderPayload::fromJSON(member));
        } catch (const DecodingError& error) {
            throw error.prefixed(key);
        }
    }
    return providers;
}

std::optional<ProviderPayloadMap> decodeProvidersIfPresent(const JsonKeyedReader& reader)
{
    const AnyCodableValue* value = reader.raw("providers");
    if (!value || value->isNull())
        return std::nullopt;
    try {
        return decodeProviderMap(*value);
    } catch (const DecodingError& error) {
        throw error.prefixed("providers");
    }
}

} // namespace

std::string convertFromSnakeCase(std::string_view key)
{
    const size_t first = key.find_first_not_of('_');
    if (first == std::string_view::npos)
        return std::string(key);
    const size_t last = key.find_last_not_of('_');
    const std::string_view inner = key.substr(first, last - first + 1);
    const auto words = splitOmittingEmpty(inner, '_');
    if (words.size() == 1)
        return std::string(key);
    std::string joined = unicode::lowercased(words.front());
    for (size_t i = 1; i < words.size(); ++i)
        joined += capitalized(words[i]);
    return std::string(key.substr(0, first)) + joined + std::string(key.substr(last + 1));
}

void ProviderPayload::mergeSecrets(const ProviderPayload& from)
{
    if (!apiKey)
        apiKey = from.apiKey;
    if (!apiKeyEnv)
        apiKeyEnv = from.apiKeyEnv;
}

ProviderPayload ProviderPayload::fromJSON(const AnyCodableValue& value)
{
    const AnyCodableValue converted = convertingKeysFromSnakeCase(value);
    const JsonKeyedReader reader(converted);
    ProviderPayload payload;
    payload.provider = reader.decodeIfPresent<std::string>("provider");
    payload.model = reader.decodeIfPresent<std::string>("model");
    payload.modelId = reader.decodeIfPresent<std::string>("modelId");
    payload.url = reader.decodeIfPresent<std::string>("url");
    payload.baseUrl = reader.decodeIfPresent<std::string>("baseUrl");
    payload.apiType = reader.decodeIfPresent<std::string>("apiType");
    payload.apiKey = reader.decodeIfPresent<std::string>("apiKey");
    payload.apiKeyEnv = reader.decodeIfPresent<std::string>("apiKeyEnv");
    payload.features = reader.decodeIfPresent<std::vector<std::string>>("features");
    payload.name = reader.decodeIfPresent<std::string>("name");
    payload.displayName = reader.decodeIfPresent<std::string>("displayName");
    payload.allowImageProModelSelection = reader.decodeIfPresent<bool>("allowImageProModelSelection");
    payload.imageGenerationModel = reader.decodeIfPresent<std::string>("imageGenerationModel");
    payload.proxyRouteKey = reader.decodeIfPresent<std::string>("proxyRouteKey");
    return payload;
}

DefaultsPayload DefaultsPayload::fromJSON(const AnyCodableValue& value)
{
    const AnyCodableValue converted = convertingKeysFromSnakeCase(value);
    const JsonKeyedReader reader(converted);
    return {
        .primary = reader.decodeIfPresent<std::string>("primary"),
        .agent = reader.decodeIfPresent<std::string>("agent"),
        .web = reader.decodeIfPresent<std::string>("web"),
        .webFast = reader.decodeIfPresent<std::string>("webFast"),
        .webDeep = reader.decodeIfPresent<std::string>("webDeep"),
    };
}

ProvidersFile ProvidersFile::fromJSON(const AnyCodableValue& value)
{
    const AnyCodableValue converted = convertingKeysFromSnakeCase(value);
    const JsonKeyedReader reader(converted);
    return {
        .providers = decodeProvidersIfPresent(reader),
        .defaults = decodeRecordIfPresent<DefaultsPayload>(reader, "defaults"),
        .defaultProvider = reader.decodeIfPresent<std::string>("defaultProvider"),
        .webProvider = reader.decodeIfPresent<std::string>("webProvider"),
    };
}

} // namespace tolvin
