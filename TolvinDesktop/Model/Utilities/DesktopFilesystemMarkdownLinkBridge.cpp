/*
 * Converts link cards between the document form kept in Markdown files and the content the
 * application edits. content() reads forgivingly, with defaults for missing payloads and image
 * texts that are not URLs left out; document() writes the content back without filtering. A round
 * trip is therefore not exact: row identifiers are not written, and unknown row types come back as
 * key-value rows.
 */
#include "Model/Utilities/DesktopFilesystemMarkdownLinkBridge.hpp"

#include "Model/Models/CardFieldCoding.hpp"

#include <algorithm>
#include <iterator>

namespace tolvin::desktop {

namespace {

std::vector<std::string> urlTexts(const std::vector<std::string>& texts)
{
    std::vector<std::string> urls;
    // Keeps the order and any duplicates of the texts that pass.
    std::copy_if(texts.begin(), texts.end(), std::back_inserter(urls), [](const std::string& text) { return isURLText(text); });
    return urls;
}

// The payload the row's type names, read exactly ("TODO" is no to-do); a type it does
// not know reads as a key-value row.
CardRowContent rowContent(const WorkspaceRowItem& row)
{
    if (row.type == "todo")
        return { CardRowContent::Todo { row.todo ? row.todo->isChecked : false } };
    if (row.type == "rating")
        return { CardRowContent::Rating { row.rating ? row.rating->value : 0 } };
    if (row.type == "expandable_list") {
        if (!row.expandableList)
            return { CardRowContent::ExpandableList {} };
        return { CardRowContent::ExpandableList { row.expandableList->items, row.expandableList->isExpanded } };
    }
    // A row with an unknown type and no key-value payload gets an empty value, and encodeRow later
    // writes it as "key_value".
    return { CardRowContent::KeyValue { row.keyValue ? row.keyValue->value : std::string() } };
}

std::vector<CardRowItem> decodeRows(const std::vector<WorkspaceRowItem>& rows)
{
    std::vector<CardRowItem> items;
    items.reserve(rows.size());
    // Each reading gives the rows new random identifiers, so they cannot be used to match rows
    // across two readings of the same document.
    for (const auto& row : rows)
        items.push_back({ .id = Uuid::random(), .label = row.label, .content = rowContent(row) });
    return items;
}

WorkspaceRowItem encodeRow(const CardRowItem& item)
{
    using Row = WorkspaceRowItem;
    // Fills exactly one payload. The constructor takes them in the order key-value, expandable
    // list, to-do, rating, and the empty places must keep to it.
    return std::visit(
        [&](const auto& content) -> Row {
            using Content = std::decay_t<decltype(content)>;
            // The type names written in these branches must stay the ones rowContent compares
            // with; a name it does not know would be read back as a key-value row.
            if constexpr (std::is_same_v<Content, CardRowContent::KeyValue>)
                return Row(item.label, "key_value", Row::KeyValuePayload { content.value }, std::nullopt, std::nullopt, std::nullopt);
            else if constexpr (std::is_same_v<Content, CardRowContent::Todo>)
                return Row(item.label, "todo", std::nullopt, std::nullopt, Row::TodoPayload { content.isChecked }, std::nullopt);
            else if constexpr (std::is_same_v<Content, CardRowContent::Rating>)
                return Row(item.label, "rating", std::nullopt, std::nullopt, std::nullopt, Row::RatingPayload { content.value });
            else
                return Row(item.label, "expandable_list", std::nullopt, Row::ExpandableListPayload { content.items, content.isExpanded },
                    std::nullopt, std::nullopt);
        },
        item.content.value);
}

std::vector<WorkspaceRowItem> encodeRows(const std::vector<CardRowItem>& items)
{
    std::vector<WorkspaceRowItem> rows;
    rows.reserve(items.size());
    std::transform(items.begin(), items.end(), std::back_inserter(rows), encodeRow);
    return rows;
}

} // namespace

LinkCardContent DesktopFilesystemMarkdownLinkBridge::content(const FilesystemMarkdownLinkCardDocument& document)
{
    // Any source other than exactly "local" is taken as remote, so "Local" is remote too. The
    // fields here and in document() are listed in different orders because designated initializers
    // must follow each struct's own declaration order.
    return {
        .source = document.source == "local" ? LinkCardSource::local : LinkCardSource::remote,
        .url = document.url,
        .images = urlTexts(document.images),
        .heroImageAspectRatio = document.heroImageAspectRatio,
        .currentImageIndex = document.currentImageIndex,
        .note = document.note,
        .summary = document.summary,
        .richText = document.richText,
        .rowItems = decodeRows(document.rowItems),
        .availableFields = decodeRows(document.availableFields),
        .availableImages = urlTexts(document.availableImages),
        .hiddenRowItems = decodeRows(document.hiddenRowItems),
        .isTemplate = document.isTemplate,
    };
}

FilesystemMarkdownLinkCardDocument DesktopFilesystemMarkdownLinkBridge::document(const LinkCardContent& content)
{
    return {
        .source = std::string(rawValue(content.source)),
        .url = content.url,
        .note = content.note,
        .summary = content.summary,
        .richText = content.richText,
        .rowItems = encodeRows(content.rowItems),
        .availableFields = encodeRows(content.availableFields),
        .hiddenRowItems = encodeRows(content.hiddenRowItems),
        .images = content.images,
        .currentImageIndex = content.currentImageIndex,
        .availableImages = content.availableImages,
        .heroImageAspectRatio = content.heroImageAspectRatio,
        .isTemplate = content.isTemplate,
    };
}

} // namespace tolvin::desktop
