/*
 * Covers the JSON form of a browser capture: which texts decode, what the errors say, how a
 * payload is written back and when two payloads are equal. Most tests go from JSON to the payload
 * and back, and an absent member has to stay apart from an empty one on the way. Dates keep their
 * full fraction and are written in UTC. The last test leaves JSON aside and checks the address and
 * host derived from the url member.
 */
#include "Data/Capture/BrowserIngestionPayload.hpp"

#include "Platform/CodingError.hpp"

#include <gtest/gtest.h>

#include <chrono>

using namespace tolvin;

namespace {

BrowserIngestionPayload decode(const std::string& json)
{
    return BrowserIngestionPayload::fromJSONText(json);
}

// Leaves slashes unescaped, so the expected texts can show addresses as they are and not as
// "https:\/\/".
std::string compact(const AnyCodableValue& value)
{
    return value.serialized({ .escapeSlashes = false });
}

} // namespace

TEST(BrowserIngestionPayload, DecodeAcceptsAndRejectsByTheFormat)
{
    struct Case {
        std::string json;
        // Empty when the payload decodes; else text the error's description holds.
        std::string rejection;
    };
    // A null counts as absent for the optional members shown, but url is required and refuses it.
    // Unknown keys are ignored, also inside the selection. The ids have to be whole numbers in the
    // signed 64-bit range, so 9223372036854775808, one above the maximum, fails. A date needs a
    // time and a zone; a fraction of a second is optional.
    const Case cases[] = {
        { R"({"url":"https://a.example/"})", "" },
        { R"({"url":"https://a.example/","tabId":null,"title":null,"selection":null})", "" },
        { R"({"url":"https://a.example/","capturedAt":"2024-05-01T09:30:00.123456Z"})", "" },
        { R"({"url":"https://a.example/","capturedAt":"2024-05-01T09:30:00Z"})", "" },
        { R"({"url":"https://a.example/","capturedAt":"2024-05-01T11:30:00+02:00"})", "" },
        { R"({"url":"https://a.example/","tabId":12,"windowId":-3,"images":[]})", "" },
        { R"({"url":"https://a.example/","extra":{"x":1},"selection":{"text":"t","other":5}})", "" },
        { R"({"title":"no address"})", "url" },
        { R"({"url":null})", "url" },
        { R"({"url":42})", "Expected to decode String" },
        { R"({"url":"https://a.example/","tabId":"12"})", "Expected to decode Int" },
        { R"({"url":"https://a.example/","tabId":1.5})", "Expected to decode Int" },
        { R"({"url":"https://a.example/","windowId":9223372036854775808})", "Expected to decode Int" },
        { R"({"url":"https://a.example/","images":["a",7]})", "Expected to decode String" },
        { R"({"url":"https://a.example/","selection":"text"})", "Expected to decode Dictionary" },
        { R"({"url":"https://a.example/","selection":{"html":1}})", "Expected to decode String" },
        { R"({"url":"https://a.example/","capturedAt":1714555800})", "Expected to decode String" },
        { R"({"url":"https://a.example/","capturedAt":"2024-05-01"})", "Cannot decode date: 2024-05-01" },
        { R"({"url":"https://a.example/","capturedAt":"2024-05-01T09:30:00"})", "Cannot decode date: 2024-05-01T09:30:00" },
        { R"({"url":"https://a.example/","capturedAt":"2024-05-01T09:30:00.5"})", "Cannot decode date: 2024-05-01T09:30:00.5" },
        { R"([{"url":"https://a.example/"}])", "Expected to decode Dictionary" },
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.json);
        if (testCase.rejection.empty()) {
            EXPECT_NO_THROW(decode(testCase.json));
            continue;
        }
        try {
            decode(testCase.json);
            // Reached when decode returns without throwing. ADD_FAILURE records the failure
            // without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "decoded";
        } catch (const DecodingError& error) {
            // Description and path are searched together, because an expected text such as "url"
            // may stand in either of them.
            EXPECT_NE((error.debugDescription() + " " + error.codingPathText()).find(testCase.rejection), std::string::npos)
                << error.debugDescription() << " at " << error.codingPathText();
        }
    }
    // Text that can't be read as JSON raises the same error type as a wrong member. The first is
    // cut short; the second holds the byte 0xff, which never occurs in valid UTF-8.
    EXPECT_THROW(decode(R"({"url":)"), DecodingError);
    EXPECT_THROW(decode("{\"url\":\"\xff\"}"), DecodingError);
}

TEST(BrowserIngestionPayload, DateErrorIsDataCorruptedAtCapturedAt)
{
    try {
        decode(R"({"url":"u","capturedAt":"yesterday"})");
        FAIL();
    } catch (const DecodingError& error) {
        // The member is present and is a string, so this is neither a missing key nor a wrong
        // type: its content is what can't be read.
        EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
        EXPECT_EQ(error.debugDescription(), "Cannot decode date: yesterday");
        EXPECT_EQ(error.codingPathText(), "capturedAt");
    }
}

TEST(BrowserIngestionPayload, OnlyURLRoundTripsToOneKey)
{
    const auto payload = decode(R"({"url":"https://a.example/page"})");
    // Comparing with a payload that sets url alone shows that the other members came out absent.
    EXPECT_EQ(payload, BrowserIngestionPayload { .url = "https://a.example/page" });
    // Absent members leave out their keys; they are not written as null.
    EXPECT_EQ(compact(payload.toJSON()), R"({"url":"https://a.example/page"})");
}

TEST(BrowserIngestionPayload, FullPayloadWritesKeysInOrderAndReadsBackEqual)
{
    using namespace std::chrono;
    // Nine digits reach down to nanoseconds. A double counting seconds since 1970 moves in steps
    // of about 0.24 microseconds at this date, so it couldn't carry them through the round trip.
    const Date captured = DateTime::parseISO8601Fractional("2024-05-01T09:30:00.123456789Z").value();
    // The values sit at the edges: an empty title that must still be written, a selection with
    // text but no html, and ids at both ends of the 64-bit range. As a double, INT64_MAX would
    // round to 9223372036854775808 and fail to read back.
    const BrowserIngestionPayload payload {
        .url = "https://a.example/p#top",
        .requestId = "0f8e9d3c-1111-4222-8333-444455556666",
        .title = "",
        .html = "<html><body>é</body></html>",
        .taskPrompt = "summarise",
        .images = std::vector<std::string> { "https://a.example/1.jpg", "https://a.example/2.jpg" },
        .selection = BrowserIngestionPayload::Selection { .text = "picked" },
        .capturedAt = captured,
        .mode = "selection",
        .tabId = INT64_MIN,
        .windowId = INT64_MAX,
        .sourceApplication = "Chromium",
        .version = "1.2.3",
        .userAgent = "UA",
    };
    const std::string json = compact(payload.toJSON());
    EXPECT_EQ(json,
        R"({"url":"https://a.example/p#top","requestId":"0f8e9d3c-1111-4222-8333-444455556666","title":"",)"
        R"("html":"<html><body>é</body></html>","taskPrompt":"summarise",)"
        R"("images":["https://a.example/1.jpg","https://a.example/2.jpg"],"selection":{"text":"picked"},)"
        R"("capturedAt":"2024-05-01T09:30:00.123456789Z","mode":"selection","tabId":-9223372036854775808,)"
        R"("windowId":9223372036854775807,"sourceApplication":"Chromium","version":"1.2.3","userAgent":"UA"})");
    const auto decoded = decode(json);
    EXPECT_EQ(decoded, payload);
    // Equal payloads must hash equally, or a hashed container would miss the decoded copy.
    EXPECT_EQ(hashValue(decoded), hashValue(payload));
}

TEST(BrowserIngestionPayload, CapturedAtWrittenInTheShortestExactForm)
{
    // Trailing zeros go, and a fraction of nothing but zeros goes with its point: ".120" becomes
    // ".12" and ".000" disappears. Other zones are converted, so 11:30 at +02:00 is written as
    // 09:30Z.
    const struct {
        const char* read;
        const char* written;
    } cases[] = {
        { "2024-05-01T09:30:00Z", "2024-05-01T09:30:00Z" },
        { "2024-05-01T09:30:00.000Z", "2024-05-01T09:30:00Z" },
        { "2024-05-01T09:30:00.5Z", "2024-05-01T09:30:00.5Z" },
        { "2024-05-01T09:30:00.120Z", "2024-05-01T09:30:00.12Z" },
        { "2024-05-01T11:30:00.000001+02:00", "2024-05-01T09:30:00.000001Z" },
    };
    for (const auto& testCase : cases) {
        const auto payload = decode(std::string(R"({"url":"u","capturedAt":")") + testCase.read + "\"}");
        EXPECT_EQ(*payload.toJSON()["capturedAt"]->stringValue(), testCase.written);
        // The shorter form may lose nothing, so reading it back has to give an equal payload.
        EXPECT_EQ(decode(compact(payload.toJSON())), payload) << testCase.read;
    }
}

TEST(BrowserIngestionPayload, EqualityAndHashTellAbsentFromEmpty)
{
    const BrowserIngestionPayload base { .url = "https://a.example/" };
    struct Pair {
        const char* name;
        BrowserIngestionPayload a;
        BrowserIngestionPayload b;
        bool equal;
    };
    // Changes a copy and leaves base untouched, so that a pair differs in just the member under
    // test.
    auto with = [&](auto change) {
        BrowserIngestionPayload copy = base;
        change(copy);
        return copy;
    };
    // Titles compare by canonical equivalence and not by bytes: a composed "é" equals "e" followed
    // by a combining accent. Dates compare as instants, so 10:30 at +01:00 equals 09:30Z. The
    // order of images counts, and the same text in another member of the selection makes a
    // different payload.
    const Pair pairs[] = {
        { "empty selection vs none", with([](auto& p) { p.selection = BrowserIngestionPayload::Selection {}; }), base, false },
        { "empty title vs none", with([](auto& p) { p.title = ""; }), base, false },
        { "empty image list vs none", with([](auto& p) { p.images = std::vector<std::string> {}; }), base, false },
        { "image order", with([](auto& p) { p.images = std::vector<std::string> { "a", "b" }; }),
            with([](auto& p) { p.images = std::vector<std::string> { "b", "a" }; }), false },
        { "tab ids", with([](auto& p) { p.tabId = 1; }), with([](auto& p) { p.tabId = 2; }), false },
        { "canonically equal titles", with([](auto& p) { p.title = "caf\u00E9"; }), with([](auto& p) { p.title = "cafe\u0301"; }), true },
        { "same instant, other zone", decode(R"({"url":"https://a.example/","capturedAt":"2024-05-01T09:30:00Z"})"),
            decode(R"({"url":"https://a.example/","capturedAt":"2024-05-01T10:30:00.000+01:00"})"), true },
        { "selection text vs html", with([](auto& p) { p.selection = BrowserIngestionPayload::Selection { .text = "x" }; }),
            with([](auto& p) { p.selection = BrowserIngestionPayload::Selection { .html = "x" }; }), false },
    };
    for (const auto& pair : pairs) {
        EXPECT_EQ(pair.a == pair.b, pair.equal) << pair.name;
        // Equal values with equal hashes are a rule that containers depend on. Different hashes
        // for unequal values are no such rule, since collisions are allowed; the check holds for
        // these fixed pairs, and a change to the hash could upset it.
        if (pair.equal)
            EXPECT_EQ(hashValue(pair.a), hashValue(pair.b)) << pair.name;
        else
            EXPECT_NE(hashValue(pair.a), hashValue(pair.b)) << pair.name;
    }
    // An empty selection object is a selection with nothing in it. It stays present after decoding
    // and is written back as {}.
    const auto selected = decode(R"({"url":"https://a.example/","selection":{}})");
    ASSERT_TRUE(selected.selection);
    EXPECT_FALSE(selected.selection->text);
    EXPECT_FALSE(selected.selection->html);
    EXPECT_EQ(compact(selected.toJSON()), R"({"url":"https://a.example/","selection":{}})");
}

TEST(BrowserIngestionPayload, NormalizedURLAndHost)
{
    // Tracking parameters and the fragment are removed while id=3 stays, and the question mark
    // goes once no parameter is left. The host keeps its capital letters. Text without a host is
    // returned unchanged.
    const struct {
        const char* url;
        const char* normalized;
        std::optional<std::string> host;
    } cases[] = {
        { "https://News.Example.com/a?utm_source=x&id=3&fbclid=y#frag", "https://News.Example.com/a?id=3", "News.Example.com" },
        { "https://example.com/a?utm_medium=m", "https://example.com/a", "example.com" },
        { "not a url", "not a url", std::nullopt },
        { "/relative/only", "/relative/only", std::nullopt },
    };
    for (const auto& testCase : cases) {
        const BrowserIngestionPayload payload { .url = testCase.url };
        EXPECT_EQ(payload.normalizedURL(), testCase.normalized);
        EXPECT_EQ(payload.host(), testCase.host) << testCase.url;
    }
}
