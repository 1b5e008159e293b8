/*
 * Builds card payloads in two ways. The rich-text, table and HTML builders pass the stored payload
 * through MergedPayload, which pulls out the kind's sub-object, takes the new keys and puts the
 * sub-object back. The link builder uses no stored payload and fills a fresh object from the
 * document. Small helpers turn lists and optional values into JSON for both.
 */
#include "Agent/Workspace/Project/WorkspaceRuntimePayloads.hpp"

#include "Platform/CodingError.hpp"
#include "Platform/JsonCoding.hpp"
#include "Platform/Url.hpp"

namespace tolvin {

namespace {

// The stored payload's object with "type" set and the kind's sub-object ready to fill.
class MergedPayload {
public:
    // `kind` is kept as a view, so its text must outlive the object; the builders pass string
    // literals.
    MergedPayload(AnyCodableValue&& base, std::string_view kind)
        : m_kind(kind)
    {
        // A base that is no object gives no pointer here, and m_object stays empty.
        if (JsonObject* object = base.objectValue())
            m_object = std::move(*object);
        // Set before the lookup below, because adding a key could move the entries and leave
        // `existing` dangling.
        m_object.set("type", std::string(kind));
        // The sub-object is set again by finish(), in the same place.
        if (AnyCodableValue* existing = m_object.find(kind); existing && existing->isObject())
            m_member = std::move(*existing->objectValue());
    }

    // Returns itself so calls chain on a temporary, which lives until the end of the full
    // expression that calls finish().
    MergedPayload& set(std::string key, AnyCodableValue value)
    {
        m_member.set(std::move(key), std::move(value));
        return *this;
    }

    // Moves both objects out, so it may be called only once and must come last.
    AnyCodableValue finish()
    {
        m_object.set(std::string(m_kind), std::move(m_member));
        return std::move(m_object);
    }

private:
    std::string_view m_kind;
    JsonObject m_object;
    JsonObject m_member;
};

AnyCodableValue stringArray(const std::vector<std::string>& texts)
{
    JsonArray array;
    array.reserve(texts.size());
    for (const auto& text : texts)
        array.emplace_back(text);
    return array;
}

// Each item as its JSON form read back; an item that cannot be written is left out.
AnyCodableValue rowItemArray(const std::vector<WorkspaceRowItem>& items)
{
    // The result can be shorter than `items`: if the second of three throws EncodingError, the
    // array holds the first and third. Other exceptions pass through.
    JsonArray array;
    array.reserve(items.size());
    for (const auto& item : items) {
        try {
            array.push_back(AnyCodableValue::from(item));
        } catch (const EncodingError&) {
        }
    }
    return array;
}

template<typename T>
AnyCodableValue valueOrNull(const std::optional<T>& value)
{
    return value ? AnyCodableValue(*value) : AnyCodableValue::null();
}

} // namespace

AnyCodableValue WorkspaceRuntimePayloads::runtimeRichTextPayload(AnyCodableValue base, std::string markdown, const std::filesystem::path& sourceURL)
{
    // For example, a base of {"type": "old", "richText": {"a": 1}} keeps "a" and gains "markdown"
    // and "sourceURL" beside it, while "type" becomes "richText".
    return MergedPayload(std::move(base), "richText")
        .set("markdown", std::move(markdown))
        .set("sourceURL", Url::fromFilePath(sourceURL).string())
        .finish();
}

AnyCodableValue WorkspaceRuntimePayloads::runtimeTablePayload(AnyCodableValue base, const std::vector<std::string>& columns,
    const std::vector<std::vector<std::string>>& rows)
{
    // Rows are converted one by one as given; their lengths are not matched to the number of
    // columns.
    JsonArray rowValues;
    rowValues.reserve(rows.size());
    for (const auto& row : rows)
        rowValues.push_back(stringArray(row));
    return MergedPayload(std::move(base), "table")
        .set("columns", stringArray(columns))
        .set("rows", std::move(rowValues))
        .finish();
}

AnyCodableValue WorkspaceRuntimePayloads::runtimeHTMLPayload(AnyCodableValue base, std::string html, std::string css, std::string js)
{
    return MergedPayload(std::move(base), "html")
        .set("html", std::move(html))
        .set("css", std::move(css))
        .set("js", std::move(js))
        .finish();
}

AnyCodableValue WorkspaceRuntimePayloads::runtimeLinkPayload(const FilesystemMarkdownLinkCardDocument& document)
{
    // Absent optionals are written as null rather than left out, so the set of keys is the same
    // for every link card.
    JsonObject link {
        { "source", document.source },
        { "url", document.url },
        { "note", document.note },
        { "summary", valueOrNull(document.summary) },
        { "richText", document.richText },
        { "sanitizedHTML", AnyCodableValue::null() },
        { "rowItems", rowItemArray(document.rowItems) },
        { "availableFields", rowItemArray(document.availableFields) },
        { "hiddenRowItems", rowItemArray(document.hiddenRowItems) },
        { "images", stringArray(document.images) },
        { "currentImageIndex", document.currentImageIndex },
        { "availableImages", stringArray(document.availableImages) },
        { "heroImageAspectRatio", valueOrNull(document.heroImageAspectRatio) },
        { "isTemplate", document.isTemplate },
    };
    return JsonObject { { "type", "link" }, { "link", std::move(link) } };
}

} // namespace tolvin
