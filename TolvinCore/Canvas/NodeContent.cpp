/*
 * Converts each kind of card content to and from JSON, and gives links their own equality and
 * hashing. A Content is written by looking up its tag from its variant index and storing the
 * active record under that tag; reading goes the other way, trying the tags in turn until one
 * matches and decoding the payload as the alternative at that index. The tag table and the variant
 * therefore have to stay in step. Required fields are read with decode and optional ones with
 * decodeIfPresent.
 */
#include "Canvas/NodeContent.hpp"

#include "Platform/Base64.hpp"

namespace tolvin {

namespace node {

namespace {

// Position is the only tie between a tag and its type: "link" is entry 2 because LinkContent is
// alternative 2. Swapping two entries would store records under the wrong tag and read saved ones
// as the wrong type.
constexpr std::array contentTags { std::string_view("folder"), std::string_view("note"), std::string_view("link"),
    std::string_view("media"), std::string_view("embed"), std::string_view("document"), std::string_view("chat") };
// Catches a missing or surplus tag when an alternative is added or removed, but not two tags in
// the wrong order.
static_assert(contentTags.size() == std::variant_size_v<Content>);

std::optional<Size> plainSize(const std::optional<CGSizeCodable>& size)
{
    if (!size)
        return std::nullopt;
    return size->cgSize();
}

// Reads the payload stored under the tag's own key as the case with that index.
template<size_t Index = 0>
Content decodePayload(std::string_view tag, const JsonKeyedReader& reader)
{
    // Index 7 is reached when none of the seven tags matched, and the payload is then never looked
    // at. The test must be constexpr, as the other branch cannot compile for an index past the
    // last alternative.
    if constexpr (Index == std::variant_size_v<Content>) {
        return DocumentContent {};
    } else {
        // For "note" the test fails at index 0 and succeeds at 1, so the value under "note" is
        // read as NoteContent.
        if (tag != contentTags[Index])
            return decodePayload<Index + 1>(tag, reader);
        using Payload = std::variant_alternative_t<Index, Content>;
        return Content(std::in_place_index<Index>, reader.decode<Payload>(tag));
    }
}

// Binary data is Base64 text in node JSON.
std::optional<std::vector<uint8_t>> decodeBytesIfPresent(const JsonKeyedReader& reader, std::string_view key)
{
    // A missing key gives an absent value, while text that is present but not Base64 throws, so
    // damaged data is not mistaken for a note without any.
    const auto text = reader.decodeIfPresent<std::string>(key);
    if (!text)
        return std::nullopt;
    if (auto bytes = Base64::decode(*text))
        return bytes;
    throw DecodingError(DecodingError::Kind::dataCorrupted, { std::string(key) }, "Encountered Data is not valid Base64.");
}

// Keeps absent and empty apart: absent bytes stay absent, whereas an empty vector becomes an empty
// string that is still written.
std::optional<std::string> encodedBytes(const std::optional<std::vector<uint8_t>>& bytes)
{
    if (!bytes)
        return std::nullopt;
    return Base64::encode(*bytes);
}

} // namespace

std::string_view contentTag(const Content& content)
{
    // The content must hold a value; a variant left valueless by an exception has no index in the
    // table.
    return contentTags[content.index()];
}

AnyCodableValue FolderContent::toJSON() const
{
    return JsonKeyedWriter().encodeIfPresent("summary", summary).finish();
}

FolderContent FolderContent::fromJSON(const AnyCodableValue& value)
{
    const JsonKeyedReader reader(value);
    return { reader.decodeIfPresent<std::string>("summary") };
}

AnyCodableValue NoteContent::toJSON() const
{
    return JsonKeyedWriter().encode("text", text).encodeIfPresent("rtfData", encodedBytes(rtfData)).finish();
}

NoteContent NoteContent::fromJSON(const AnyCodableValue& value)
{
    const JsonKeyedReader reader(value);
    // Filled by position, so the order here must follow the field declarations. Braces evaluate
    // left to right, so a missing text is reported before faulty RTF data.
    return { reader.decode<std::string>("text"), decodeBytesIfPresent(reader, "rtfData") };
}

std::optional<Size> LinkContent::resolvedMediaSize() const
{
    return plainSize(mediaSize);
}

void LinkContent::setResolvedMediaSize(std::optional<Size> size)
{
    mediaSize = size ? std::optional<CGSizeCodable>(*size) : std::nullopt;
}

std::optional<std::string> LinkContent::previewSignature(const std::optional<LinkPreview>& preview)
{
    if (!preview)
        return std::nullopt;
    // A preview titled "Tea" without a summary ends in "|Tea|", the same as one whose summary is
    // empty, so those two count as equal.
    return std::string(rawValue(preview->category)) + "|" + preview->title + "|" + preview->summary.value_or("");
}

bool operator==(const LinkContent& a, const LinkContent& b)
{
    // Loading state, size and chat all count as changes, but of the preview only category, title
    // and summary do.
    return valuesEqual(a.url, b.url) && a.previewStage == b.previewStage && a.isLoading == b.isLoading
        && a.mediaAspect == b.mediaAspect && a.mediaSize == b.mediaSize
        && valuesEqual(LinkContent::previewSignature(a.preview), LinkContent::previewSignature(b.preview))
        && a.chat == b.chat;
}

// Feeds in nothing that operator== ignores, because equal links must hash alike. A field added
// here has to be compared there too.
void LinkContent::hash(Hasher& hasher) const
{
    hasher.combine(url);
    hasher.combine(rawValue(previewStage));
    hasher.combine(isLoading);
    // An absent aspect hashes like 0 although equality tells them apart; the two merely collide.
    hasher.combine(mediaAspect.value_or(0));
    if (mediaSize) {
        hasher.combine(mediaSize->width);
        hasher.combine(mediaSize->height);
    }
    if (chat)
        hasher.combine(*chat);
    // The signature stands in for the preview, as it does in equality. Hashing the whole preview
    // would give equal links different hashes.
    if (auto signature = previewSignature(preview))
        hasher.combine(*signature);
}

AnyCodableValue LinkContent::toJSON() const
{
    return JsonKeyedWriter()
        .encode("url", url)
        .encodeIfPresent("preview", preview)
        .encode("previewStage", previewStage)
        .encode("isLoading", isLoading)
        .encodeIfPresent("mediaAspect", mediaAspect)
        .encodeIfPresent("mediaSize", mediaSize)
        .encodeIfPresent("chat", chat)
        .finish();
}

LinkContent LinkContent::fromJSON(const AnyCodableValue& value)
{
    const JsonKeyedReader reader(value);
    // Designated initialisers must keep the declaration order. The URL, stage and loading flag are
    // required: the struct's defaults do not stand in for missing keys.
    return {
        .url = reader.decode<std::string>("url"),
        .preview = reader.decodeIfPresent<LinkPreview>("preview"),
        .previewStage = reader.decode<PreviewStage>("previewStage"),
        .isLoading = reader.decode<bool>("isLoading"),
        .mediaAspect = reader.decodeIfPresent<double>("mediaAspect"),
        .mediaSize = reader.decodeIfPresent<CGSizeCodable>("mediaSize"),
        .chat = reader.decodeIfPresent<ChatContent>("chat"),
    };
}

std::optional<Size> MediaContent::resolvedMediaSize() const
{
    return plainSize(mediaSize);
}

void MediaContent::setResolvedMediaSize(std::optional<Size> size)
{
    // Passing no size clears the stored one.
    mediaSize = size ? std::optional<CGSizeCodable>(*size) : std::nullopt;
}

AnyCodableValue MediaContent::toJSON() const
{
    return JsonKeyedWriter()
        .encode("kind", kind)
        .encodeIfPresent("localPath", localPath)
        .encodeIfPresent("remoteURL", remoteURL)
        .encodeIfPresent("mediaAspect", mediaAspect)
        .encodeIfPresent("mediaSize", mediaSize)
        .finish();
}

MediaContent MediaContent::fromJSON(const AnyCodableValue& value)
{
    const JsonKeyedReader reader(value);
    // Only the kind is required, so a record with neither a local path nor a remote URL still
    // decodes.
    return {
        .kind = reader.decode<MediaKind>("kind"),
        .localPath = reader.decodeIfPresent<std::string>("localPath"),
        .remoteURL = reader.decodeIfPresent<std::string>("remoteURL"),
        .mediaAspect = reader.decodeIfPresent<double>("mediaAspect"),
        .mediaSize = reader.decodeIfPresent<CGSizeCodable>("mediaSize"),
    };
}

AnyCodableValue EmbedContent::toJSON() const
{
    return JsonKeyedWriter().encode("url", url).encodeIfPresent("provider", provider).finish();
}

EmbedContent EmbedContent::fromJSON(const AnyCodableValue& value)
{
    const JsonKeyedReader reader(value);
    return { reader.decode<std::string>("url"), reader.decodeIfPresent<std::string>("provider") };
}

AnyCodableValue DocumentContent::toJSON() const
{
    return JsonKeyedWriter().encodeIfPresent("body", body).finish();
}

DocumentContent DocumentContent::fromJSON(const AnyCodableValue& value)
{
    const JsonKeyedReader reader(value);
    return { reader.decodeIfPresent<std::string>("body") };
}

} // namespace node

AnyCodableValue JsonCoder<node::Content>::encode(const node::Content& content)
{
    std::string tag(node::contentTag(content));
    // Every alternative must offer toJSON for this visit to compile, which a new kind of content
    // has to respect.
    AnyCodableValue payload = std::visit([](const auto& record) { return record.toJSON(); }, content);
    // The tag serves first as a value and then as a key, so only its last use may move it. A note
    // becomes {"type": "note", "note": {...}}.
    return JsonKeyedWriter().encode("type", tag).encode(std::move(tag), payload).finish();
}

node::Content JsonCoder<node::Content>::decode(const AnyCodableValue& value)
{
    const JsonKeyedReader reader(value);
    // The payload sits beside "type" in the same object, so the same reader is handed on.
    return node::decodePayload(reader.decode<std::string>("type"), reader);
}

} // namespace tolvin
