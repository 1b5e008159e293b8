/*
 * Converts a card's metadata record to and from JSON, one key per member. The writing side chains
 * the members through a keyed writer, and the reading side asks a keyed reader for the same keys
 * and returns a new record by value. The two key lists are written out separately, so a key has to
 * be spelled alike in both or its value is lost on a round trip. Neither direction looks at the
 * card's kind: whichever members hold a value decide what the record says.
 */
#include "Agent/Workspace/Toolkit/WorkspaceCardMetadataPayload.hpp"

#include "Platform/JsonCoding.hpp"

namespace tolvin {

// A new member needs an entry here, in fromJSON and in the header's members(). Forgetting one
// still compiles, and the member is then missing from the JSON, from the decoded record, or from
// equality and hashing.
AnyCodableValue WorkspaceCardMetadataPayload::toJSON() const
{
    // An optional that holds 0, false or an empty string still holds a value. A folder with 0
    // children is therefore a different record from one whose child count is unset.
    return JsonKeyedWriter()
        .encodeIfPresent("item_url", linkUrl)
        .encodeIfPresent("item_source", linkSource)
        .encodeIfPresent("item_properties_count", linkPropertiesCount)
        .encodeIfPresent("image_url", imageUrl)
        .encodeIfPresent("images_count", imagesCount)
        .encodeIfPresent("note_length", noteLength)
        .encodeIfPresent("row_items_count", rowItemsCount)
        .encodeIfPresent("available_fields_count", availableFieldsCount)
        .encodeIfPresent("hidden_fields_count", hiddenFieldsCount)
        .encodeIfPresent("table_columns", tableColumns)
        .encodeIfPresent("table_rows", tableRows)
        .encodeIfPresent("table_shows_row_headers", tableShowsRowHeaders)
        .encodeIfPresent("table_column_headers", tableColumnHeaders)
        .encodeIfPresent("chat_message_count", chatMessageCount)
        .encodeIfPresent("richtext_length", richTextLength)
        .encodeIfPresent("richtext_line_count", richTextLineCount)
        .encodeIfPresent("html_length", htmlLength)
        .encodeIfPresent("html_css_length", htmlCSSLength)
        .encodeIfPresent("html_js_length", htmlJSLength)
        .encodeIfPresent("html_allow_remote_assets", htmlAllowRemoteAssets)
        .encodeIfPresent("html_persisted_state_length", htmlPersistedStateLength)
        .encodeIfPresent("richtext_current_font_size", richTextCurrentFontSize)
        .encodeIfPresent("richtext_default_font_size", richTextDefaultFontSize)
        .encodeIfPresent("richtext_recommended_min_font_size", richTextRecommendedMinFontSize)
        .encodeIfPresent("richtext_recommended_max_font_size", richTextRecommendedMaxFontSize)
        .encodeIfPresent("richtext_suggested_role", richTextSuggestedRole)
        .encodeIfPresent("folder_layout", folderLayout)
        .encodeIfPresent("folder_node_role", folderNodeRole)
        .encodeIfPresent("folder_child_count", folderChildCount)
        .finish();
}

WorkspaceCardMetadataPayload WorkspaceCardMetadataPayload::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    // Designated initializers must follow the declaration order of the struct, so a member moved
    // in the header has to move here too. A member left out takes its default, an unset optional,
    // without a compile error. The type arguments match the members: lengths and counts are
    // int64_t, font sizes double, flags bool.
    return {
        .linkUrl = reader.decodeIfPresent<std::string>("item_url"),
        .linkSource = reader.decodeIfPresent<std::string>("item_source"),
        .linkPropertiesCount = reader.decodeIfPresent<int64_t>("item_properties_count"),
        .imageUrl = reader.decodeIfPresent<std::string>("image_url"),
        .imagesCount = reader.decodeIfPresent<int64_t>("images_count"),
        .noteLength = reader.decodeIfPresent<int64_t>("note_length"),
        .rowItemsCount = reader.decodeIfPresent<int64_t>("row_items_count"),
        .availableFieldsCount = reader.decodeIfPresent<int64_t>("available_fields_count"),
        .hiddenFieldsCount = reader.decodeIfPresent<int64_t>("hidden_fields_count"),
        .tableColumns = reader.decodeIfPresent<int64_t>("table_columns"),
        .tableRows = reader.decodeIfPresent<int64_t>("table_rows"),
        .tableShowsRowHeaders = reader.decodeIfPresent<bool>("table_shows_row_headers"),
        .tableColumnHeaders = reader.decodeIfPresent<std::vector<std::string>>("table_column_headers"),
        .chatMessageCount = reader.decodeIfPresent<int64_t>("chat_message_count"),
        .richTextLength = reader.decodeIfPresent<int64_t>("richtext_length"),
        .richTextLineCount = reader.decodeIfPresent<int64_t>("richtext_line_count"),
        .htmlLength = reader.decodeIfPresent<int64_t>("html_length"),
        .htmlCSSLength = reader.decodeIfPresent<int64_t>("html_css_length"),
        .htmlJSLength = reader.decodeIfPresent<int64_t>("html_js_length"),
        .htmlAllowRemoteAssets = reader.decodeIfPresent<bool>("html_allow_remote_assets"),
        .htmlPersistedStateLength = reader.decodeIfPresent<int64_t>("html_persisted_state_length"),
        .richTextCurrentFontSize = reader.decodeIfPresent<double>("richtext_current_font_size"),
        .richTextDefaultFontSize = reader.decodeIfPresent<double>("richtext_default_font_size"),
        .richTextRecommendedMinFontSize = reader.decodeIfPresent<double>("richtext_recommended_min_font_size"),
        .richTextRecommendedMaxFontSize = reader.decodeIfPresent<double>("richtext_recommended_max_font_size"),
        .richTextSuggestedRole = reader.decodeIfPresent<std::string>("richtext_suggested_role"),
        .folderLayout = reader.decodeIfPresent<std::string>("folder_layout"),
        .folderNodeRole = reader.decodeIfPresent<std::string>("folder_node_role"),
        .folderChildCount = reader.decodeIfPresent<int64_t>("folder_child_count"),
    };
}

} // namespace tolvin
