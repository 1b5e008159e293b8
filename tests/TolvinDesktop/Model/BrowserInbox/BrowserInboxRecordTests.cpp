// Inbox item records, their files and the key that recognises two deliveries of a capture.
#include "BrowserInboxTestSupport.hpp"

#include "Model/Services/BrowserInbox/BrowserInboxDiskStore.hpp"
#include "Model/Services/BrowserInbox/BrowserInboxItemRecord.hpp"

#include <gmock/gmock.h>

namespace tolvin::desktop::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

// Pads n to the twelve digits of the last group, so 7 ends in 000000000007. The buffer holds 36
// characters and the terminator. A negative n would put a minus sign in the text, which is no
// valid id, and the result is dereferenced unchecked.
Uuid idOf(int n)
{
    char text[37];
    std::snprintf(text, sizeof text, "00000000-0000-0000-0000-%012d", n);
    return *Uuid::fromString(text);
}

// For literals known to parse, since the result is dereferenced unchecked. The calls here all
// write the fraction out.
Date at(std::string_view iso)
{
    return *DateTime::parseISO8601Fractional(iso);
}

// Compares the exact bytes, so key order, escaped slashes and the lack of spaces are all part of
// the format. The fraction is cut off and not rounded: 05.750 is written as 05, where rounding
// would give 06.
TEST(BrowserInboxRecord, FileBytesAreCompactSortedAndWholeSeconds)
{
    BrowserInboxItemRecord record;
    record.id = idOf(7);
    record.capturedAt = at("2026-01-02T03:04:05.750Z");
    record.payload.url = "https://example.com/a/b";
    record.payload.title = "T/1";
    record.payload.capturedAt = at("2026-01-02T03:04:05.750Z");
    record.previewState = BrowserInboxPreviewState::failed;
    record.failureDescription = "Invalid URL.";
    const std::string bytes = record.fileBytes();
    EXPECT_EQ(bytes,
        R"({"capturedAt":"2026-01-02T03:04:05Z","failureDescription":"Invalid URL.","id":"00000000-0000-0000-0000-000000000007",)"
        R"("payload":{"capturedAt":"2026-01-02T03:04:05Z","title":"T\/1","url":"https:\/\/example.com\/a\/b"},"previewState":"failed"})");

    const auto read = BrowserInboxItemRecord::fromFileBytes(bytes);
    EXPECT_EQ(read.capturedAt, at("2026-01-02T03:04:05.000Z"));
    EXPECT_EQ(read.failureDescription, "Invalid URL.");
    EXPECT_FALSE(read.previewCard);
    // The key is computed from the time as read back.
    EXPECT_TRUE(read.eventDeduplicationKey().starts_with("capturedAt=1767323045.000|")) << read.eventDeduplicationKey();

    // A card goes in as its own object, between "payload" and "previewState".
    record.failureDescription = std::nullopt;
    record.previewCard = BrowserInboxPreviewBuilder::placeholderCard(record.payload);
    const std::string withCard = record.fileBytes();
    // An absent value leaves its key out altogether; it is not written as null.
    EXPECT_EQ(withCard.find("failureDescription"), std::string::npos);
    EXPECT_LT(withCard.find(R"("payload":)"), withCard.find(R"("previewCard":{)"));
    EXPECT_EQ(BrowserInboxItemRecord::fromFileBytes(withCard).previewCard, record.previewCard);
}

// Each JSON object differs from the good one in a single point: no id, a fractional second, an
// unknown state, no payload. A failure can thus be put down to that one difference. The good
// record also shows that previewCard and failureDescription may be missing.
TEST(BrowserInboxRecord, RejectsFilesMissingKeysOrWithBadValues)
{
    const std::string good = R"({"capturedAt":"2026-01-02T03:04:05Z","id":"00000000-0000-0000-0000-000000000001","payload":{"url":"https://e.com"},"previewState":"ready"})";
    EXPECT_NO_THROW(BrowserInboxItemRecord::fromFileBytes(good));
    for (const std::string bad : {
             R"({"capturedAt":"2026-01-02T03:04:05Z","payload":{"url":"https://e.com"},"previewState":"ready"})",
             R"({"capturedAt":"2026-01-02T03:04:05.5Z","id":"00000000-0000-0000-0000-000000000001","payload":{"url":"https://e.com"},"previewState":"ready"})",
             R"({"capturedAt":"2026-01-02T03:04:05Z","id":"00000000-0000-0000-0000-000000000001","payload":{"url":"https://e.com"},"previewState":"done"})",
             R"({"capturedAt":"2026-01-02T03:04:05Z","id":"00000000-0000-0000-0000-000000000001","previewState":"ready"})",
             "not json",
         })
        EXPECT_THROW(BrowserInboxItemRecord::fromFileBytes(bad), std::exception) << bad;
}

// Without a request id the key is made of the time, the address without tracking parameters and
// fragment, and the remaining fields. A request id that is not blank replaces all of that, trimmed
// and in lower case.
TEST(BrowserInboxRecord, DeduplicationKeys)
{
    // A quarter of a second after the epoch, which appears in the key as 0.250.
    const Date quarter = Date {} + std::chrono::milliseconds(250);
    BrowserIngestionPayload bare;
    bare.url = "https://e.com/p?utm_source=x&id=1#frag";
    EXPECT_EQ(browserInboxEventDeduplicationKey(bare, quarter), "capturedAt=0.250|url=https://e.com/p?id=1|mode=|source=|title=|selection=|task=");

    struct Case {
        const char* name;
        std::function<void(BrowserIngestionPayload&)> first;
        std::function<void(BrowserIngestionPayload&)> second;
        bool same;
    };
    const std::vector<Case> cases {
        { "request ids by case and blanks", [](auto& p) { p.requestId = " AbC-1 "; }, [](auto& p) { p.requestId = "abc-1\n"; }, true },
        { "a blank request id counts as none", [](auto& p) { p.requestId = "  "; }, [](auto& p) { p.title = "x"; }, false },
        { "modes by case and blanks", [](auto& p) { p.mode = " Page "; }, [](auto& p) { p.mode = "page"; }, true },
        { "sources by case", [](auto& p) { p.sourceApplication = "Firefox"; }, [](auto& p) { p.sourceApplication = " firefox"; }, true },
        { "titles keep their case", [](auto& p) { p.title = "A"; }, [](auto& p) { p.title = "a"; }, false },
        { "html takes no part", [](auto& p) { p.html = "<p>1</p>"; }, [](auto& p) { p.html = "<p>2</p>"; }, true },
    };
    for (const auto& test : cases) {
        // Both payloads start from the same base and use the same time, so the two changes alone
        // decide whether the keys match.
        BrowserIngestionPayload a = bare, b = bare;
        test.first(a);
        test.second(b);
        EXPECT_EQ(browserInboxEventDeduplicationKey(a, quarter) == browserInboxEventDeduplicationKey(b, quarter), test.same) << test.name;
    }
    BrowserIngestionPayload requested = bare;
    requested.requestId = " AbC-1 ";
    EXPECT_EQ(browserInboxEventDeduplicationKey(requested, quarter), "request:abc-1");
}

// The title falls back in steps: the trimmed title, then the address without its tracking
// parameters, then "Untitled Link" when both are blank.
TEST(BrowserInboxRecord, DerivedTexts)
{
    BrowserInboxItemRecord record;
    record.payload.url = "  ";
    record.payload.title = " ";
    EXPECT_EQ(record.routingDebugTitle(), "Untitled Link");
    record.payload.url = "https://news.example.org/a?utm_medium=m";
    EXPECT_EQ(record.displayDomain(), "news.example.org");
    EXPECT_EQ(record.routingDebugTitle(), "https://news.example.org/a");
    record.payload.title = " Title ";
    EXPECT_EQ(record.routingDebugTitle(), "Title");
    // A preview card of another kind gives its own (empty) domain.
    record.previewCard = CardData::create(CardKind::richText, "Doc");
    EXPECT_EQ(record.displayDomain(), record.previewCard->displayDomain());
}

// Covers what is on disk between runs. Items 1 and 2 share a time and come back as 2, 1, after the
// newer item 3. Saving item 3 again replaces its file, so it is listed once, with the later
// description.
TEST(BrowserInboxRecord, DiskStoreLoadsNewestFirstAndDropsCorruptFiles)
{
    tolvin::testing::TestFolder folder;
    const fs::path inbox = folder.path() / "v1";
    BrowserInboxDiskStore disk(inbox, nullptr);
    // Loading from a folder that does not exist yet gives an empty list and creates the folder.
    EXPECT_TRUE(disk.loadAllNow().empty());
    EXPECT_TRUE(fs::is_directory(inbox));

    const auto item = [](int id, std::string_view time) {
        BrowserInboxItemRecord record;
        record.id = idOf(id);
        record.capturedAt = at(time);
        record.payload.url = "https://e.com/" + std::to_string(id);
        record.previewState = BrowserInboxPreviewState::ready;
        return record;
    };
    disk.saveNow(item(1, "2026-01-01T00:00:00.000Z"));
    disk.saveNow(item(2, "2026-01-01T00:00:00.000Z"));
    disk.saveNow(item(3, "2026-01-02T00:00:00.000Z"));
    auto second = item(3, "2026-01-02T00:00:00.000Z");
    second.failureDescription = "second";
    disk.saveNow(second);
    // A .json file that cannot be read as a record is deleted during loading. The file ending in
    // .JSON is not looked at, so it survives although its content is no record either.
    folder.write("v1/00000000-0000-0000-0000-000000000009.json", "{broken");
    folder.write("v1/00000000-0000-0000-0000-000000000008.JSON", "kept as it is");
    // Removing an id that has no file must pass without an error.
    disk.removeNow(idOf(42));

    std::vector<Uuid> ids;
    for (const auto& record : disk.loadAllNow())
        ids.push_back(record.id);
    EXPECT_THAT(ids, ElementsAre(idOf(3), idOf(2), idOf(1)));
    EXPECT_EQ(disk.loadAllNow().front().failureDescription, "second");
    EXPECT_FALSE(fs::exists(inbox / "00000000-0000-0000-0000-000000000009.json"));
    EXPECT_TRUE(fs::exists(inbox / "00000000-0000-0000-0000-000000000008.JSON"));
}

} // namespace
} // namespace tolvin::desktop::testing
