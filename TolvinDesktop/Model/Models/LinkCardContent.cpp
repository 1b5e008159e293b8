/*
 * Converts link cards to and from JSON, using matching camelCase keys in both directions. Nested
 * chat content and row items are handed to the shared reader and writer, while the source and the
 * image lists go through the card field helpers on reading. A field added to the card needs an
 * entry in both methods, or its value is lost on a save and reload.
 */
#include "Model/Models/LinkCardContent.hpp"

#include "Model/Models/CardFieldCoding.hpp"
#include "Platform/JsonCoding.hpp"

namespace tolvin::desktop {

// The aspect ratio, summary, sanitized HTML and chat are omitted when absent; the other fields are
// written even when empty or false, so the loading flag and the current image index are stored as
// well.
AnyCodableValue LinkCardContent::toJSON() const
{
    return JsonKeyedWriter()
        .encode("source", source)
        .encode("url", url)
        .encode("images", images)
        .encodeIfPresent("heroImageAspectRatio", heroImageAspectRatio)
        .encode("currentImageIndex", currentImageIndex)
        .encode("note", note)
        .encodeIfPresent("summary", summary)
        .encode("richText", richText)
        .encodeIfPresent("sanitizedHTML", sanitizedHTML)
        .encodeIfPresent("chat", chat)
        .encode("rowItems", rowItems)
        .encode("availableFields", availableFields)
        .encode("availableImages", availableImages)
        .encode("hiddenRowItems", hiddenRowItems)
        .encode("isLoading", isLoading)
        .encode("showsExpandedImages", showsExpandedImages)
        .encode("isImageHidden", isImageHidden)
        .encode("isTitleHidden", isTitleHidden)
        .encode("isNoteHidden", isNoteHidden)
        .encode("isLinkHidden", isLinkHidden)
        .encode("isTemplate", isTemplate)
        .encode("usesManualSize", usesManualSize)
        .finish();
}

// An absent flag reads as false, so older or shorter records show every part of the card and count
// as neither loading nor a template. The image index is taken as stored, without comparing it to
// the number of images.
LinkCardContent LinkCardContent::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    using Rows = std::vector<CardRowItem>;
    // Designated initialisers must follow the order in which the struct declares its fields, so a
    // new field goes at its declared place. The URL is the plain text field read without a
    // default.
    return {
        .source = decodeLenient(reader, "source", LinkCardSource::remote),
        .url = reader.decode<std::string>("url"),
        .images = decodeURLList(reader, "images"),
        .heroImageAspectRatio = reader.decodeIfPresent<double>("heroImageAspectRatio"),
        .currentImageIndex = reader.decode<int64_t>("currentImageIndex", 0),
        .note = reader.decode("note", std::string()),
        .summary = reader.decodeIfPresent<std::string>("summary"),
        .richText = reader.decode("richText", std::string()),
        .sanitizedHTML = reader.decodeIfPresent<std::string>("sanitizedHTML"),
        .chat = reader.decodeIfPresent<node::ChatContent>("chat"),
        .rowItems = reader.decode("rowItems", Rows()),
        .availableFields = reader.decode("availableFields", Rows()),
        .availableImages = decodeURLList(reader, "availableImages"),
        .hiddenRowItems = reader.decode("hiddenRowItems", Rows()),
        .isLoading = reader.decode("isLoading", false),
        .showsExpandedImages = reader.decode("showsExpandedImages", false),
        .isImageHidden = reader.decode("isImageHidden", false),
        .isTitleHidden = reader.decode("isTitleHidden", false),
        .isNoteHidden = reader.decode("isNoteHidden", false),
        .isLinkHidden = reader.decode("isLinkHidden", false),
        .isTemplate = reader.decode("isTemplate", false),
        .usesManualSize = reader.decode("usesManualSize", false),
    };
}

} // namespace tolvin::desktop
