// JSON forms of the toolkit's records: content requests and type options, content
// payloads, metadata, search chunks and search options.
#include "Agent/Workspace/Toolkit/WorkspaceCardContentPayload.hpp"
#include "Agent/Workspace/Toolkit/WorkspaceCardContentRequest.hpp"
#include "Agent/Workspace/Toolkit/WorkspaceCardMetadataPayload.hpp"
#include "Agent/Workspace/Toolkit/WorkspaceCardSearchChunk.hpp"
#include "Platform/JsonCoding.hpp"

#include <gtest/gtest.h>

using namespace tolvin;

namespace {

// With all three flags off the text is one line without spaces, and members keep the order toJSON
// adds them in: expectations below have mode before item, which sorting would swap.
std::string compact(const AnyCodableValue& value)
{
    return value.serialized({ false, false, false });
}

// Hands back the error a decode throws, so that a test can look at its kind, path and text. An
// exception of another type is not caught here and reaches the test.
template<typename T>
DecodingError decodingError(std::string_view json)
{
    try {
        (void)decodeJSON<T>(json);
    } catch (const DecodingError& error) {
        return error;
    }
    // The fatal googletest macros can't be used in a function that returns a value, so this
    // records the failure and the test goes on with the error below.
    ADD_FAILURE() << "decoded: " << json;
    return DecodingError::dataCorrupted("none");
}

TEST(WorkspaceCardContentRequest, DecodesExactlyTheListedKeys)
{
    const auto plain = decodeJSON<WorkspaceCardContentRequest>(R"({"mode":"type_specific"})");
    EXPECT_EQ(plain.mode, WorkspaceCardContentMode::typeSpecific);
    EXPECT_FALSE(plain.maxChars);
    EXPECT_FALSE(plain.typeOptions);

    // Unknown keys are ignored on reading, so they are gone when the request is written back.
    const auto summary = decodeJSON<WorkspaceCardContentRequest>(R"({"mode":"summary","extra":1})");
    EXPECT_EQ(compact(summary.toJSON()), R"({"mode":"summary"})");

    // The nested key is snake case in JSON, so rowRange is just an unknown key: the table decodes
    // without a range and no error is raised.
    const auto camel = decodeJSON<WorkspaceCardTypeOptions>(R"({"table":{"rowRange":{"start":2}}})");
    ASSERT_TRUE(camel.table);
    EXPECT_FALSE(camel.table->rowRange);

    // A range may have one bound only: without start the first member stays unset and 5 lands in
    // the second. A null message_range leaves the whole range unset.
    const auto chat = decodeJSON<WorkspaceCardTypeOptions>(R"({"chat":{"message_range":{"end":5}}})");
    EXPECT_EQ(chat.chat->messageRange, (WorkspaceCardRange { std::nullopt, 5 }));
    EXPECT_FALSE(decodeJSON<WorkspaceCardTypeOptions>(R"({"chat":{"message_range":null}})").chat->messageRange);

    const auto item = decodeJSON<WorkspaceCardContentRequest>(R"({"mode":"type_specific","type_options":{"item":{"fields":["images"]}}})");
    // The JSON key is item but the field is link; item() gives the same value under the JSON name.
    EXPECT_EQ(item.typeOptions->item()->fields, std::vector<std::string> { "images" });
    EXPECT_EQ(item.typeOptions->item(), item.typeOptions->link);
}

TEST(WorkspaceCardContentRequest, RefusesBadInput)
{
    // path is the dotted route of keys from the request down to the one that failed, a missing key
    // included, so it shows which nested record raised the error.
    struct Case {
        const char* json;
        DecodingError::Kind kind;
        const char* path;
    };
    // Absent required keys give keyNotFound, unknown mode texts give dataCorrupted, and the text
    // "10" for a number gives typeMismatch. The first mode case fails because the JSON text is
    // type_specific, not the enumerator's name.
    const Case cases[] = {
        { R"({})", DecodingError::Kind::keyNotFound, "mode" },
        { R"({"mode":"typeSpecific"})", DecodingError::Kind::dataCorrupted, "mode" },
        { R"({"mode":"full","type_options":{"table":{"row_filter":{"column":"Status"}}}})", DecodingError::Kind::keyNotFound,
            "type_options.table.row_filter.match" },
        { R"({"mode":"full","type_options":{"table":{"row_filter":{"column":"A","match":"x","mode":"startsWith"}}}})",
            DecodingError::Kind::dataCorrupted, "type_options.table.row_filter.mode" },
        { R"({"mode":"full","type_options":{"table":{"cell":{"column_name":"Price"}}}})", DecodingError::Kind::keyNotFound,
            "type_options.table.cell.row_index" },
        { R"({"mode":"full","type_options":{"table":{"max_rows":"10"}}})", DecodingError::Kind::typeMismatch, "type_options.table.max_rows" },
        { R"({"mode":"full","type_options":{"table":{"find":{"mode":"contains"}}}})", DecodingError::Kind::keyNotFound,
            "type_options.table.find.match" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto error = decodingError<WorkspaceCardContentRequest>(c.json);
        EXPECT_EQ(error.kind(), c.kind);
        EXPECT_EQ(error.codingPathText(), c.path);
    }
}

TEST(WorkspaceCardTypeOptions, RefusesTheLinkKeyWhateverItHolds)
{
    // The first text has a null link beside an item and is still refused, so the check must go by
    // the key being there; treating null as absent would let it through.
    for (const char* json : { R"({"item":{"fields":["url"]},"link":null})", R"({"link":{"fields":["images"]}})" }) {
        const auto error = decodingError<WorkspaceCardTypeOptions>(json);
        EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
        EXPECT_EQ(error.codingPathText(), "link");
        EXPECT_STREQ(error.what(), "Use `type_options.item` for UI/link cards; `type_options.link` is not part of the tool schema.");
    }
}

TEST(WorkspaceCardTypeOptions, WritesOnlyPresentMembersAndLinkAsItem)
{
    EXPECT_EQ(compact(WorkspaceCardTypeOptions {}.toJSON()), "{}");
    // The set but empty list is kept as []. The record has to be written under item, because the
    // decoder refuses link and the output could not be read back.
    const WorkspaceCardTypeOptions linkOnly { .link = WorkspaceCardLinkOptions { .fields = std::vector<std::string> {} } };
    EXPECT_EQ(compact(linkOnly.toJSON()), R"({"item":{"fields":[]}})");
    const WorkspaceCardTypeOptions tableOnly { .table = WorkspaceCardTableOptions { .maxRows = 3 } };
    EXPECT_EQ(compact(tableOnly.toJSON()), R"({"table":{"max_rows":3}})");

    // Absent and empty differ.
    EXPECT_NE(WorkspaceCardLinkOptions {}, WorkspaceCardLinkOptions { .fields = std::vector<std::string> {} });
    // Unequal values may in general share a hash, so this asks for more than the line above: the
    // hash must take in whether the list is set.
    EXPECT_NE(hashValue(WorkspaceCardLinkOptions {}), hashValue(WorkspaceCardLinkOptions { .fields = std::vector<std::string> {} }));

    const auto full = decodeJSON<WorkspaceCardTypeOptions>(
        R"({"table":{"row_range":{"start":1,"end":3},"column_names":["ID"],"row_filter":{"column":"Status","match":"Open","mode":"starts_with","case_sensitive":true},)"
        R"("cell":{"row_index":4,"column_name":"Status"},"find":{"match":"x","max_matches":2},"include_headers":false},)"
        R"("rich_text":{"line_range":{"start":2},"max_lines":4},"html":{"fields":["css"],"source_range":{"start":0,"end":10},"max_chars":5},)"
        R"("image":{"fields":["url"]},"folder":{"fields":[]}})");
    // Going through text and back catches a key that is written under one name and read under
    // another, since its member would come back unset.
    EXPECT_EQ(decodeJSON<WorkspaceCardTypeOptions>(compact(full.toJSON())), full);
    // Checked by value as well, because the round trip would also hold if reader and writer agreed
    // on the wrong mode.
    EXPECT_EQ(full.table->rowFilter->mode, WorkspaceCardTableRowFilter::MatchMode::startsWith);
}

TEST(WorkspaceCardContentPayload, WritesItsViewsWithTheirKeys)
{
    EXPECT_EQ(compact(WorkspaceCardContentPayload { .mode = WorkspaceCardContentMode::full, .text = "abc" }.toJSON()),
        R"({"mode":"full","text":"abc"})");

    const WorkspaceCardContentPayload link {
        .mode = WorkspaceCardContentMode::typeSpecific,
        .link = WorkspaceLinkContent { .url = "https://a.example", .hiddenFields = std::vector<WorkspaceRowItem> {} },
    };
    // text is unset and left out, while hiddenFields is set to an empty list and so is written as
    // [].
    EXPECT_EQ(compact(link.toJSON()), R"({"mode":"type_specific","item":{"url":"https://a.example","hidden_fields":[]}})");
    EXPECT_EQ(link.item(), link.link);

    // Unlike the type options, a payload accepts a link key without an error but ignores it, so
    // the member stays unset.
    const auto summary = decodeJSON<WorkspaceCardContentPayload>(R"({"mode":"summary","link":{"url":"x"}})");
    EXPECT_FALSE(summary.link);
    EXPECT_EQ(decodingError<WorkspaceCardContentPayload>(R"({"mode":"everything"})").kind(), DecodingError::Kind::dataCorrupted);

    // The members are start, end, total length, truncated and next start. whole covers 0 to 10 of
    // 10 and has no next start; partial stops at 4 of 10, and its next start equals its end, so a
    // following window would begin where this one stopped.
    const WorkspaceHTMLSourceWindow whole { 0, 10, 10, false, std::nullopt };
    const WorkspaceHTMLSourceWindow partial { 0, 4, 10, true, 4 };
    EXPECT_EQ(compact(whole.toJSON()), R"({"start":0,"end":10,"total_length":10,"truncated":false})");
    EXPECT_EQ(compact(partial.toJSON()), R"({"start":0,"end":4,"total_length":10,"truncated":true,"next_start":4})");
    // truncated is required even though an end of 4 against a total of 10 would allow working it
    // out.
    EXPECT_EQ(decodingError<WorkspaceHTMLSourceWindow>(R"({"start":0,"end":4,"total_length":10})").codingPathText(), "truncated");

    // Columns, rows and the header flag are written even for a default table. matches appears once
    // it is set, even if empty, which keeps an empty match list apart from none at all.
    EXPECT_EQ(compact(WorkspaceTableContent {}.toJSON()), R"({"columns":[],"rows":[],"shows_row_headers":false})");
    EXPECT_EQ(compact(WorkspaceTableContent { .matches = std::vector<WorkspaceTableCellMatch> {} }.toJSON()),
        R"({"columns":[],"rows":[],"shows_row_headers":false,"matches":[]})");

    // fromString gives an optional, and dereferencing it is valid only because the literal is a
    // well-formed UUID. It is read in lower case and written in upper case.
    const WorkspaceFolderContent folder { .childIDs = std::vector<Uuid> { *Uuid::fromString("2f1c3b7a-8e4d-4c21-9a6b-0d5e7f9a1b2c") } };
    EXPECT_EQ(compact(folder.toJSON()), R"({"child_ids":["2F1C3B7A-8E4D-4C21-9A6B-0D5E7F9A1B2C"]})");
    EXPECT_NE((WorkspaceTableCellMatch { 1, 1, std::nullopt, "" }), (WorkspaceTableCellMatch { 1, 1, "", "" }));
}

TEST(WorkspaceCardMetadataPayload, UsesItemAndRichtextKeys)
{
    EXPECT_EQ(compact(WorkspaceCardMetadataPayload {}.toJSON()), "{}");
    // These keys can't be derived from the member names: linkUrl becomes item_url, and richText
    // becomes richtext without an underscore inside.
    const WorkspaceCardMetadataPayload metadata { .linkUrl = "u", .richTextLength = 3, .richTextCurrentFontSize = 14.5 };
    EXPECT_EQ(compact(metadata.toJSON()), R"({"item_url":"u","richtext_length":3,"richtext_current_font_size":14.5})");
    EXPECT_EQ(WorkspaceCardMetadataPayload::fromJSON(metadata.toJSON()), metadata);
    // The spelling with the extra underscore is an unknown key, so decoding succeeds with nothing
    // set.
    EXPECT_EQ(decodeJSON<WorkspaceCardMetadataPayload>(R"({"rich_text_length":3})"), WorkspaceCardMetadataPayload {});
}

TEST(WorkspaceCardSearchOptions, KeysAreTheMemberNames)
{
    // Unlike the content request's keys, these are camel case in JSON too.
    EXPECT_EQ(compact(WorkspaceCardSearchOptions::boardSearch().toJSON()),
        R"({"maxTableRows":50,"maxTableColumns":10,"maxRichTextLines":80,"maxChatMessages":30,"maxChunkChars":800})");
    EXPECT_EQ(decodingError<WorkspaceCardSearchOptions>(R"({"maxTableRows":50,"maxTableColumns":10,"maxRichTextLines":80,"maxChatMessages":30})")
                  .codingPathText(),
        "maxChunkChars");
    // Snake-case keys don't count as the limits, so the decode reports a missing key instead of
    // falling back to the boardSearch values.
    EXPECT_EQ(decodingError<WorkspaceCardSearchOptions>(
                  R"({"max_table_rows":50,"max_table_columns":10,"max_rich_text_lines":80,"max_chat_messages":30,"max_chunk_chars":800})")
                  .kind(),
        DecodingError::Kind::keyNotFound);
    EXPECT_EQ(decodeJSON<WorkspaceCardSearchChunk>(R"({"label":"Title","text":"x"})"), (WorkspaceCardSearchChunk { "Title", "x" }));
}

} // namespace
