#include "Data/Model/NormalizedPayload.hpp"

#include "Platform/JsonCoding.hpp"

namespace tolvin {

namespace {

void combineMap(Hasher& hasher, const std::map<std::string, std::string>& map)
{
    hasher.combine(map.size());
    for (const auto& [key, value] : map) {
        hasher.combine(key);
        hasher.combine(value);
    }
}

} // namespace

std::optional<double> NormalizedImage::aspect() const
{
    if (!width || !height || *width <= 0 || *height <= 0)
        return std::nullopt;
    return *width / *height;
}

AnyCodableValue NormalizedImage::toJSON() const
{
    JsonKeyedWriter writer;
    writer.encode("url", url);
    writer.encodeIfPresent("width", width);
    writer.encodeIfPresent("height", height);
    writer.encodeIfPresent("alt", alt);
    return writer.finish();
}

NormalizedImage NormalizedImage::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .url = reader.decode<std::string>("url"),
        .width = reader.decodeIfPresent<double>("width"),
        .height = reader.decodeIfPresent<double>("height"),
        .alt = reader.decodeIfPresent<std::string>("alt"),
    };
}

AnyCodableValue NormalizedMeta::toJSON() const
{
    JsonKeyedWriter writer;
    writer.encodeIfPresent("title", title);
    writer.encodeIfPresent("description", description);
    writer.encodeIfPresent("site_name", siteName);
    writer.encodeIfPresent("canonical", canonical);
    writer.encodeIfPresent("language", language);
    writer.encodeIfPresent("og", og);
    return writer.finish();
}

NormalizedMeta NormalizedMeta::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .title = reader.decodeIfPresent<std::string>("title"),
        .description = reader.decodeIfPresent<std::string>("description"),
        .siteName = reader.decodeIfPresent<std::string>("site_name"),
        .canonical = reader.decodeIfPresent<std::string>("canonical"),
        .language = reader.decodeIfPresent<std::string>("language"),
        .og = reader.decodeIfPresent<std::map<std::string, std::string>>("og"),
    };
}

AnyCodableValue NormalizedPayload::toJSON() const
{
    JsonKeyedWriter writer;
    writer.encode("url", url);
    writer.encodeIfPresent("canonical", canonical);
    writer.encodeIfPresent("site_name", siteName);
    writer.encodeIfPresent("language", language);
    writer.encodeIfPresent("title", title);
    writer.encodeIfPresent("summary", summary);
    writer.encodeIfPresent("html", html);
    writer.encode("images", images);
    writer.encodeIfPresent("logo_url", logoURL);
    writer.encodeIfPresent("icon_url", iconURL);
    writer.encode("raw_meta", rawMeta);
    return writer.finish();
}

NormalizedPayload NormalizedPayload::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .url = reader.decode<std::string>("url"),
        .canonical = reader.decodeIfPresent<std::string>("canonical"),
        .siteName = reader.decodeIfPresent<std::string>("site_name"),
        .language = reader.decodeIfPresent<std::string>("language"),
        .title = reader.decodeIfPresent<std::string>("title"),
        .summary = reader.decodeIfPresent<std::string>("summary"),
        .html = reader.decodeIfPresent<std::string>("html"),
        .images = reader.decode<std::vector<NormalizedImage>>("images"),
        .logoURL = reader.decodeIfPresent<std::string>("logo_url"),
        .iconURL = reader.decodeIfPresent<std::string>("icon_url"),
        .rawMeta = reader.decode<std::map<std::string, std::string>>("raw_meta"),
    };
}

void NormalizedImage::hash(Hasher& hasher) const
{
    hasher.combine(std::tie(url, width, height, alt));
}

void NormalizedMeta::hash(Hasher& hasher) const
{
    hasher.combine(std::tie(title, description, siteName, canonical, language));
    hasher.combine(og.has_value());
    if (og)
        combineMap(hasher, *og);
}

void NormalizedPayload::hash(Hasher& hasher) const
{
    hasher.combine(std::tie(url, canonical, siteName, language, title, summary, html, images, logoURL, iconURL));
    combineMap(hasher, rawMeta);
}

} // namespace tolvin
