/*
 * Builds the native-messaging manifest and converts it to and from JSON. A new manifest takes its
 * fixed fields and its filtered origins from the configuration, and the text form is made from the
 * same JSON value that the reader accepts.
 */
#include "Data/Capture/ChromeNativeHostManifest.hpp"

#include "Data/Capture/ChromeNativeHostConfiguration.hpp"
#include "Platform/JsonCoding.hpp"

namespace tolvin {

ChromeNativeHostManifest ChromeNativeHostManifest::make(std::string path, const std::vector<std::string>& existingAllowedOrigins)
{
    // Only the origins are filtered here; the path goes in exactly as given.
    return {
        .name = std::string(ChromeNativeHostConfiguration::hostName),
        .description = std::string(ChromeNativeHostConfiguration::hostDescription),
        .path = std::move(path),
        .type = std::string(ChromeNativeHostConfiguration::transportType),
        .allowedOrigins = ChromeNativeHostConfiguration::mergedAllowedOrigins(existingAllowedOrigins),
    };
}

std::string ChromeNativeHostManifest::jsonData() const
{
    return toJSON().serialized(JsonWriteOptions::pretty());
}

AnyCodableValue ChromeNativeHostManifest::toJSON() const
{
    JsonKeyedWriter writer;
    writer.encode("name", name);
    writer.encode("description", description);
    writer.encode("path", path);
    writer.encode("type", type);
    writer.encode("allowed_origins", allowedOrigins);
    return writer.finish();
}

ChromeNativeHostManifest ChromeNativeHostManifest::fromJSON(const AnyCodableValue& json)
{
    // Origins are taken as they stand. Passing them on to make is what drops malformed ones and
    // puts the published one first.
    const JsonKeyedReader reader(json);
    return {
        .name = reader.decode<std::string>("name"),
        .description = reader.decode<std::string>("description"),
        .path = reader.decode<std::string>("path"),
        .type = reader.decode<std::string>("type"),
        .allowedOrigins = reader.decode<std::vector<std::string>>("allowed_origins"),
    };
}

} // namespace tolvin
