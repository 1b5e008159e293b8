/*
 * Carries a link card from its JSON form to the document type the markdown codec works on.
 * fromJSON fills each field from its key, and markdownDocument then copies the fields over
 * unchanged, so the result can go straight to the codec's encode(). Neither function reads or
 * writes a file.
 */
#include "Agent/Workspace/Cards/LegacyFilesystemLinkCardDocument.hpp"

#include "Platform/JsonCoding.hpp"

namespace tolvin {

FilesystemMarkdownLinkCardDocument LegacyFilesystemLinkCardDocument::markdownDocument() const
{
    // Designated initializers must follow the declaration order of the target struct, so
    // reordering its fields means reordering this list. A field added there but left out here
    // would compile and silently keep its default.
    return {
        .source = source,
        .url = url,
        .note = note,
        .summary = summary,
        .richText = richText,
        .rowItems = rowItems,
        .availableFields = availableFields,
        .hiddenRowItems = hiddenRowItems,
        .images = images,
        .currentImageIndex = currentImageIndex,
        .availableImages = availableImages,
        .heroImageAspectRatio = heroImageAspectRatio,
        .isTemplate = isTemplate,
    };
}

LegacyFilesystemLinkCardDocument LegacyFilesystemLinkCardDocument::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    // The fallbacks come from the struct's own initializers, such as source "remote" and
    // currentImageIndex 0, so they are stated in one place.
    const LegacyFilesystemLinkCardDocument defaults;
    return {
        .source = reader.decode<std::string>("source", defaults.source),
        .url = reader.decode<std::string>("url", defaults.url),
        .note = reader.decode<std::string>("note", defaults.note),
        .summary = reader.decodeIfPresent<std::string>("summary"),
        .richText = reader.decode<std::string>("richText", defaults.richText),
        .sanitizedHTML = reader.decodeIfPresent<std::string>("sanitizedHTML"),
        .rowItems = reader.decode<std::vector<WorkspaceRowItem>>("rowItems", {}),
        .availableFields = reader.decode<std::vector<WorkspaceRowItem>>("availableFields", {}),
        .hiddenRowItems = reader.decode<std::vector<WorkspaceRowItem>>("hiddenRowItems", {}),
        .images = reader.decode<std::vector<std::string>>("images", {}),
        .currentImageIndex = reader.decode<int64_t>("currentImageIndex", defaults.currentImageIndex),
        .availableImages = reader.decode<std::vector<std::string>>("availableImages", {}),
        .heroImageAspectRatio = reader.decodeIfPresent<double>("heroImageAspectRatio"),
        .isTemplate = reader.decode<bool>("isTemplate", defaults.isTemplate),
    };
}

} // namespace tolvin
