/*
 * Pins down the JSON rules of the workspace card models: which key spellings each payload reads,
 * what it fills in, what it refuses and exactly what it writes. Most tests decode a literal text,
 * then compare fields or the compact output, and several decode that output again to check the
 * round trip. Row items and single payloads come first, then the wrapper that picks a payload by
 * its key, and last the whole card around it. Spelling rules differ between payloads, so a key
 * that works in one may be silently ignored in another.
 */
#include "Agent/Workspace/Cards/WorkspaceCardModels.hpp"
#include "Platform/JsonCoding.hpp"

#include <gtest/gtest.h>

#include <unordered_set>

using namespace tolvin;

namespace {

template<typename T>
T decoded(std::string_view json)
{
    return decodeJSON<T>(json);
}

// Gives one-line text with the members in the order they were written, so a comparison with a
// literal checks key order too.
std::string compact(const AnyCodableValue& value)
{
    return value.serialized({ false, false, false });
}

TEST(WorkspaceRowItem, TheThreeShapesDecode)
{
    // With no type and no typed payload, the plain value becomes a key-value payload and the type
    // defaults to "key_value".
    const auto minimal = decoded<WorkspaceRowItem>(R"({"label":"Price","value":"$4"})");
    EXPECT_EQ(minimal.type, "key_value");
    EXPECT_EQ(minimal.keyValue, WorkspaceRowItem::KeyValuePayload { "$4" });
    EXPECT_EQ(minimal.value(), "$4");

    // A payload may also sit inside content and use camelCase. It is written back at the top level
    // as is_checked, with a display value added, and the unknown id and isPlaceholder are dropped.
    const auto nested = decoded<WorkspaceRowItem>(R"({"id":"x","label":"Done","content":{"todo":{"isChecked":true}},"isPlaceholder":false})");
    EXPECT_EQ(nested.type, "todo");
    EXPECT_EQ(nested.value(), "completed");
    EXPECT_EQ(compact(nested.toJSON()), R"({"label":"Done","type":"todo","todo":{"is_checked":true},"value":"completed"})");

    const auto written = decoded<WorkspaceRowItem>(
        R"({"label":"Tags","type":"expandable_list","expandable_list":{"items":["a","b"],"is_expanded":true},"value":"ignored"})");
    EXPECT_EQ(written.expandableList, (WorkspaceRowItem::ExpandableListPayload { { "a", "b" }, true }));
    // The display text comes from the payload that matches the type, so the items are joined to
    // "a, b" and the stored value "ignored" doesn't show.
    EXPECT_EQ(written.value(), "a, b");
    // The written display text comes back as a key-value payload: the row gains one.
    EXPECT_EQ(written.keyValue, WorkspaceRowItem::KeyValuePayload { "ignored" });
    const auto again = WorkspaceRowItem::fromJSON(written.toJSON());
    EXPECT_EQ(again.type, written.type);
    EXPECT_EQ(again.value(), written.value());
}

TEST(WorkspaceRowItem, ResolvesSpellingsAndTypeInOrder)
{
    struct Case {
        const char* json;
        const char* type;
        const char* display;
    };
    const Case cases[] = {
        { R"({"label":"a","key_value":{"value":"kept"},"value":"other"})", "key_value", "kept" },
        { R"({"label":"a","key_value":{"value":"k"},"todo":{}})", "todo", "todo" },
        { R"({"label":"a","key_value":{"value":"k"},"rating":{"value":1}})", "rating", "1 stars" },
        { R"({"label":"a","rating":{"value":0}})", "rating", "0 stars" },
        { R"({"label":"a"})", "key_value", "" },
        { R"({"label":"a","type":"","key_value":{"value":"k"},"todo":{"is_checked":true}})", "", "k" },
        { R"({"label":"a","type":null,"todo":{"is_checked":true}})", "todo", "completed" },
        { R"({"label":"a","type":" Expandable-List ","expandable_list":{"items":[]}})", "expandable_list", "" },
        { R"({"label":"a","type":"two words","key_value":{"value":"k"}})", "two words", "k" },
        { R"({"label":"a","type":"rating"})", "rating", "" },
        { R"({"label":"a","todo":{"is_checked":false,"isChecked":true}})", "todo", "todo" },
        { R"({"label":"a","todo":{"is_checked":null,"isChecked":true}})", "todo", "completed" },
        { R"({"label":"a","todo":{"isChecked":true},"content":{"todo":{"isChecked":false}}})", "todo", "completed" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto row = decoded<WorkspaceRowItem>(c.json);
        EXPECT_EQ(row.type, c.type);
        // The type chooses which payload is shown. A rating of 0 gives "0 stars", but type
        // "rating" without a payload gives an empty text. Types that match no typed payload, such
        // as "" or "two words", show the key-value text "k".
        EXPECT_EQ(row.value(), c.display);
    }
}

TEST(WorkspaceRowItem, FailsOnBadMembers)
{
    const char* failing[] = {
        R"({"value":"x"})",
        R"({"label":"a","value":3})",
        R"({"label":"a","expandable_list":{"is_expanded":true}})",
        R"({"label":"a","rating":{"value":"3"}})",
        R"({"label":"a","rating":{"value":2.5}})",
        R"({"label":"a","content":{"todo":[]}})",
    };
    for (const char* json : failing) {
        SCOPED_TRACE(json);
        EXPECT_THROW(decoded<WorkspaceRowItem>(json), DecodingError);
    }
}

TEST(WorkspaceRowItem, InitialiserNormalisesTypeOnly)
{
    const WorkspaceRowItem todo("a", "  TODO ", std::nullopt, std::nullopt, WorkspaceRowItem::TodoPayload { true }, std::nullopt);
    EXPECT_EQ(todo.type, "todo");
    // An empty type stays empty here too and isn't replaced by "key_value"; the text still comes
    // from the key-value payload.
    const WorkspaceRowItem empty("a", "", WorkspaceRowItem::KeyValuePayload { "k" }, std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(empty.type, "");
    EXPECT_EQ(empty.value(), "k");
    EXPECT_NE(todo, WorkspaceRowItem("a", "todo"));
}

TEST(WorkspaceLinkPayload, ReadsDefaultsAndWritesEveryMember)
{
    // Links read camelCase keys. rich_text and row_items are unknown to them, so even the row with
    // a numeric label does no harm, and a null source falls back to remote.
    const auto link = decoded<WorkspaceLinkPayload>(R"({"url":"https://a.b","source":null,"rich_text":"x","row_items":[{"label":1}]})");
    EXPECT_EQ(link, (WorkspaceLinkPayload { .url = "https://a.b" }));
    EXPECT_EQ(compact(link.toJSON()),
        R"({"source":"remote","url":"https://a.b","note":"","richText":"","rowItems":[],"availableFields":[],"hiddenRowItems":[],"images":[],"currentImageIndex":0,"availableImages":[],"isTemplate":false})");

    // The index is kept as given: -5 with two images is neither clamped nor refused, so code that
    // uses it has to check the range itself.
    const auto indexed = decoded<WorkspaceLinkPayload>(R"({"url":"u","source":"local","images":["a","b"],"currentImageIndex":-5})");
    EXPECT_EQ(indexed.source, WorkspaceLinkSource::local);
    EXPECT_EQ(indexed.currentImageIndex, -5);
    EXPECT_EQ(WorkspaceLinkPayload::fromJSON(indexed.toJSON()), indexed);

    // Source names are matched by exact case, one bad row fails the whole link, and url must be
    // present and not null.
    for (const char* json : { R"({"url":"u","source":"Remote"})", R"({"url":"u","hiddenRowItems":[{"value":"x"}]})",
             R"({"url":"u","currentImageIndex":"1"})", R"({"note":"n"})", R"({"url":null})" }) {
        SCOPED_TRACE(json);
        EXPECT_THROW(decoded<WorkspaceLinkPayload>(json), DecodingError);
    }
    // A url alone is not enough for a video; the one decoded further down also gives sourceType.
    EXPECT_THROW(decoded<WorkspaceVideoPayload>(R"({"url":"u"})"), DecodingError);
    EXPECT_EQ(compact(decoded<WorkspaceImagePayload>(R"({"url":"u","summary":null})").toJSON()), R"({"url":"u"})");
}

TEST(WorkspaceRichTextPayload, ReadsOnlyFontSize)
{
    EXPECT_EQ(decoded<WorkspaceRichTextPayload>(R"({"markdown":"# A","font_size":18})").fontSize, 18.0);
    // Both camelCase keys are ignored without an error, so the size stays unset. Empty markdown is
    // fine, while missing or null markdown fails below.
    EXPECT_FALSE(decoded<WorkspaceRichTextPayload>(R"({"markdown":"","fontSize":18,"fontScale":2})").fontSize);
    EXPECT_EQ(compact(decoded<WorkspaceRichTextPayload>(R"({"markdown":"m"})").toJSON()), R"({"markdown":"m"})");
    for (const char* json : { R"({})", R"({"markdown":null})", R"({"markdown":"m","font_size":"18"})" })
        EXPECT_THROW(decoded<WorkspaceRichTextPayload>(json), DecodingError) << json;
}

TEST(WorkspaceChatPayload, ReadsFlatOrNestedMessagesLeniently)
{
    struct Case {
        const char* json;
        size_t messageCount;
        std::optional<bool> isInvisible;
    };
    // Top-level messages win whenever they decode as present, even when empty or malformed, and
    // the nested chat is then not consulted for isInvisible either. A list with one bad message is
    // dropped whole: a good one followed by one without text gives 0, not 1. A bad nested list
    // discards the entire nested chat, including its isInvisible. A null list at the top counts as
    // missing, so the two nested messages are used.
    const Case cases[] = {
        { R"({"summary":"s"})", 0, std::nullopt },
        { R"({"messages":[],"chat":{"messages":[{"role":"user","text":"hi"}]}})", 0, std::nullopt },
        { R"({"messages":[{"role":"user","text":"a"},{"role":"user"}]})", 0, std::nullopt },
        { R"({"messages":null,"chat":{"title":"t","messages":[{"id":"1","role":"user","kind":"message","text":"a"},{"role":"assistant","text":"b"}]}})", 2, std::nullopt },
        { R"({"isInvisible":false,"chat":{"isInvisible":true}})", 0, false },
        { R"({"chat":{"isInvisible":true}})", 0, true },
        { R"({"messages":[{"role":"user","text":"a"}],"chat":{"isInvisible":true}})", 1, std::nullopt },
        { R"({"chat":{"messages":[{"role":"user","text":1}],"isInvisible":true}})", 0, std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto chat = decoded<WorkspaceChatPayload>(c.json);
        EXPECT_EQ(chat.messages.size(), c.messageCount);
        EXPECT_EQ(chat.isInvisible, c.isInvisible);
    }
    // Nested input is written back in the flat form, and the message's unknown run member is lost.
    const auto nested = decoded<WorkspaceChatPayload>(R"({"chat":{"messages":[{"role":"assistant","text":"b","run":{}}]}})");
    EXPECT_EQ(compact(nested.toJSON()), R"({"messages":[{"role":"assistant","text":"b"}]})");
    // The leniency covers the messages, not the other members: a summary or isInvisible of the
    // wrong type still throws.
    EXPECT_THROW(decoded<WorkspaceChatPayload>(R"({"summary":3})"), DecodingError);
    EXPECT_THROW(decoded<WorkspaceChatPayload>(R"({"isInvisible":"yes"})"), DecodingError);
    EXPECT_NE(nested, (WorkspaceChatPayload { .messages = { { "user", "b" } } }));
}

TEST(WorkspaceHTMLPayload, FillsDefaultsAndWritesThemOut)
{
    // Null stands for a missing value here, so remote assets end up allowed. Anyone who wants them
    // off has to store an explicit false.
    const auto html = decoded<WorkspaceHTMLPayload>(R"({"html":"<p>","allow_remote_assets":null})");
    EXPECT_EQ(compact(html.toJSON()), R"({"html":"<p>","css":"","js":"","allow_remote_assets":true,"public_functions":[]})");

    // Both functions carry the id "f" and both are kept, so ids are not made unique on decoding.
    // The second has no parameters, which shows that the list may be left out.
    const auto withFunctions = decoded<WorkspaceHTMLPayload>(R"({"html":"h","allow_remote_assets":false,"public_functions":[
        {"id":"f","name":"F","js_function":"run","parameters":[{"name":"n","type":"integer","format":"ordinal_index"}]},
        {"id":"f","name":"G","js_function":"go"}]})");
    EXPECT_FALSE(withFunctions.allowRemoteAssets);
    ASSERT_EQ(withFunctions.publicFunctions.size(), 2u);
    const auto& parameter = withFunctions.publicFunctions[0].parameters.at(0);
    // The text doesn't mention required; true is the default.
    EXPECT_TRUE(parameter.required);
    EXPECT_EQ(parameter.format, WorkspaceHTMLPublicFunctionParameterFormat::ordinalIndex);
    EXPECT_EQ(compact(parameter.toJSON()),
        R"({"name":"n","description":"","type":"integer","required":true,"aliases":[],"value_options":[],"format":"ordinal_index"})");
    EXPECT_EQ(WorkspaceHTMLPayload::fromJSON(withFunctions.toJSON()), withFunctions);

    // Type and format names must match exactly, so "ordinalIndex" fails where "ordinal_index"
    // works. A string "false" is refused for the asset flag, although null was accepted for it.
    const char* failing[] = {
        R"({"html":"h","public_functions":[{"id":"f","name":"F"}]})",
        R"({"html":"h","public_functions":[{"id":"f","name":"F","js_function":"r","parameters":[{"name":"n","type":"date"}]}]})",
        R"({"html":"h","public_functions":[{"id":"f","name":"F","js_function":"r","parameters":[{"name":"n","type":"string","format":"ordinalIndex"}]}]})",
        R"({"html":"h","public_functions":[{"id":"f","name":"F","js_function":"r","parameters":[{"name":"n","type":"string","value_options":[1]}]}]})",
        R"({"html":"h","css":1})",
        R"({"html":"h","allow_remote_assets":"false"})",
    };
    for (const char* json : failing)
        EXPECT_THROW(decoded<WorkspaceHTMLPayload>(json), DecodingError) << json;
}

TEST(WorkspaceFolderPayload, ReadsAlternativeKeysInPrecedence)
{
    const auto plain = decoded<WorkspaceFolderPayload>(R"({"layout":"grid"})");
    EXPECT_EQ(compact(plain.toJSON()), R"({"layout":"grid","node_role":"folder","group_kind":"regular","slide_layout_mode":"adaptive"})");

    struct Case {
        const char* json;
        const char* nodeRole;
        std::optional<int64_t> gridColumns;
        const char* groupKind;
    };
    // Snake case is tried first and a missing or null key falls through to the alternative:
    // grid_columns 3 beats gridColumnCount 5, and 5 is used when it stands alone. The group kind
    // is different. A slideTemplateId makes it "slide" unless group_kind says otherwise, and
    // groupKind is not read at all, so that row stays "regular".
    const Case cases[] = {
        { R"({"layout":"l","nodeRole":"group"})", "group", std::nullopt, "regular" },
        { R"({"layout":"l","node_role":null,"nodeRole":"group"})", "group", std::nullopt, "regular" },
        { R"({"layout":"l","grid_columns":3,"gridColumnCount":5})", "folder", 3, "regular" },
        { R"({"layout":"l","gridColumnCount":5})", "folder", 5, "regular" },
        { R"({"layout":"l","slideTemplateId":"t"})", "folder", std::nullopt, "slide" },
        { R"({"layout":"l","slideTemplateId":"t","group_kind":"regular"})", "folder", std::nullopt, "regular" },
        { R"({"layout":"l","groupKind":"slide"})", "folder", std::nullopt, "regular" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto folder = decoded<WorkspaceFolderPayload>(c.json);
        EXPECT_EQ(folder.nodeRole, c.nodeRole);
        EXPECT_EQ(folder.gridColumns, c.gridColumns);
        EXPECT_EQ(folder.groupKind, c.groupKind);
    }
    // Whichever spelling was read, the value is written under grid_columns, so saving moves a
    // folder over to that key.
    EXPECT_EQ(*decoded<WorkspaceFolderPayload>(R"({"layout":"l","gridColumnCount":5})").toJSON()["grid_columns"], AnyCodableValue(5));
    EXPECT_TRUE(decoded<WorkspaceFolderPayload>(R"({"layout":"l","is_dropbox":true})").toJSON()["is_dropbox"]);
    // A preferred key with the wrong type is an error and doesn't fall through: the string "3"
    // fails even though gridColumns holds a valid 3.
    for (const char* json : { R"({"node_role":"group"})", R"({"layout":"l","grid_columns":"3","gridColumns":3})",
             R"({"layout":"l","grid_columns":2.5})", R"({"layout":"l","node_role":1})" }) {
        EXPECT_THROW(decoded<WorkspaceFolderPayload>(json), DecodingError) << json;
    }
}

TEST(WorkspaceTableAndBrowserPayloads, ReadStrictly)
{
    // There is one column but the row has two cells. Widths are not compared on decoding, so code
    // that walks a table can't assume that they agree.
    const auto table = decoded<WorkspaceTablePayload>(R"({"columns":["a"],"rows":[["1","2"]],"showsRowHeaders":false})");
    EXPECT_EQ(WorkspaceTablePayload::fromJSON(table.toJSON()), table);
    for (const char* json : { R"({"columns":["a"],"rows":[]})", R"({"columns":["a"],"rows":[[1]],"showsRowHeaders":true})",
             R"({"columns":["a"],"rows":["x"],"showsRowHeaders":true})" }) {
        EXPECT_THROW(decoded<WorkspaceTablePayload>(json), DecodingError) << json;
    }
    EXPECT_EQ(compact(decoded<WorkspaceBrowserPayload>(R"({"current_url":"https://a","page_title":null})").toJSON()),
        R"({"current_url":"https://a"})");
    // The camelCase spelling isn't recognised, so the required current_url counts as missing.
    EXPECT_THROW(decoded<WorkspaceBrowserPayload>(R"({"currentURL":"https://a"})"), DecodingError);
}

TEST(WorkspaceCardPayload, TheFirstKindNamePresentDecides)
{
    // The table stands first in the text and lacks its rows, yet the link is chosen. The kinds are
    // tried in a fixed order, not in text order, and the body of a kind that isn't chosen is not
    // decoded.
    const auto link = decoded<WorkspaceCardPayload>(R"({"table":{"columns":[]},"link":{"url":"u"}})");
    EXPECT_EQ(link.type(), WorkspaceCardType::link);

    // A type member has no say in this decoder and isn't written back; the key richText decides.
    const auto richText = decoded<WorkspaceCardPayload>(R"({"type":"table","richText":{"markdown":"m"}})");
    EXPECT_EQ(richText.type(), WorkspaceCardType::richText);
    EXPECT_EQ(compact(richText.toJSON()), R"({"richText":{"markdown":"m"}})");

    // A kind key counts as present even when its value is null, so the decode fails there and
    // doesn't move on to the valid table.
    EXPECT_THROW(decoded<WorkspaceCardPayload>(R"({"richText":null,"table":{"columns":[],"rows":[],"showsRowHeaders":true}})"), DecodingError);
    for (const char* json : { "{}", R"({"text":{"markdown":"m"}})" }) {
        try {
            decoded<WorkspaceCardPayload>(json);
            ADD_FAILURE() << json;
        } catch (const DecodingError& error) {
            EXPECT_STREQ(error.what(), "Unknown payload type.");
            EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
        }
    }
    const auto folder = decoded<WorkspaceCardPayload>(R"({"folder":{"layout":"l","summary":"S"}})");
    EXPECT_EQ(folder.summary(), "S");
    EXPECT_FALSE(decoded<WorkspaceCardPayload>(R"({"video":{"url":"u","sourceType":"local"}})").summary());
}

const char* const cardID = "2F1C3B7A-8E4D-4C21-9A6B-0D5E7F9A1B2C";

// The members follow a comma, so they must not be empty.
std::string cardJSON(std::string_view members)
{
    return R"({"id":")" + std::string(cardID) + R"(",)" + std::string(members) + "}";
}

TEST(WorkspaceCard, CodesEveryKindAndChecksItsOwnMembers)
{
    const WorkspaceCardPayload payloads[] = {
        WorkspaceLinkPayload { .url = "https://a", .rowItems = { WorkspaceRowItem("k", "v") } },
        WorkspaceImagePayload { .url = "img.png", .summary = "i" },
        WorkspaceChatPayload { .messages = { { "user", "hi" } }, .isInvisible = true },
        WorkspaceRichTextPayload { .summary = "s", .markdown = "# T", .fontSize = 15.5 },
        WorkspaceHTMLPayload { .html = "<b>", .publicFunctions = { { .id = "f", .name = "F", .jsFunction = "f" } } },
        WorkspaceBrowserPayload { .currentURL = "https://b", .lastError = "e" },
        WorkspaceFolderPayload { .layout = "grid", .nodeRole = "group", .gridColumns = 3, .groupKind = "slide", .isDropbox = true, .slideLayoutMode = "free", .slideVersion = 2 },
        WorkspaceTablePayload { .columns = { "a" }, .rows = { { "1", "2" } }, .showsRowHeaders = true },
        WorkspaceVideoPayload { .url = "v.mp4", .sourceType = "remoteFile" },
    };
    std::unordered_set<WorkspaceCard> distinct;
    for (const auto& payload : payloads) {
        // Type and summary are taken from the payload to build a consistent card. The decoder
        // doesn't enforce that match, as the mismatched card below shows.
        const WorkspaceCard card { .id = *Uuid::fromString(cardID), .title = "T", .type = payload.type(), .summary = payload.summary(), .payload = payload };
        SCOPED_TRACE(rawValue(card.type));
        const auto read = decodeJSON<WorkspaceCard>(card.toJSON().serialized());
        EXPECT_EQ(read, card);
        distinct.insert(read);
    }
    // Id and title are the same throughout, so nine entries mean that equality tells the cards
    // apart by their remaining members.
    EXPECT_EQ(distinct.size(), 9u);

    // The stored type and the payload kind may disagree, and both are kept as read. Code that
    // needs the real content should go by the payload.
    const auto card = decoded<WorkspaceCard>(cardJSON(R"("parentID":null,"title":"","type":"table","isLoading":true,"payload":{"link":{"url":"u"}})"));
    EXPECT_EQ(card.type, WorkspaceCardType::table);
    EXPECT_EQ(card.payload.type(), WorkspaceCardType::link);
    EXPECT_FALSE(card.toJSON()["parentID"]);

    // Type names have to match exactly; the accepted spelling is richText, the same as the payload
    // key.
    for (const char* type : { "item", "rich_text", "RichText" }) {
        const std::string json = cardJSON(std::string(R"("title":"","type":")") + type + R"(","isLoading":false,"payload":{"link":{"url":"u"}})");
        EXPECT_THROW(decoded<WorkspaceCard>(json), DecodingError) << type;
    }
    // Apart from the missing isLoading this card is well formed, so that member is required.
    EXPECT_THROW(decoded<WorkspaceCard>(cardJSON(R"("title":"","type":"link","payload":{"link":{"url":"u"}})")), DecodingError);
    try {
        decoded<WorkspaceCard>(cardJSON(R"("title":"","type":"link","isLoading":false,"payload":{})"));
        ADD_FAILURE();
    } catch (const DecodingError& error) {
        // The message is the same as for a bare payload, so the coding path is what tells a reader
        // where in the card the fault lies.
        EXPECT_EQ(error.codingPathText(), "payload");
        EXPECT_STREQ(error.what(), "Unknown payload type.");
    }
}

} // namespace
