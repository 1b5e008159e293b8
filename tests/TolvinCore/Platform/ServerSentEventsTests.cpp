/*
 * Feeds text to LineSplitter and ServerSentEventParser in pieces and checks that the cuts never
 * change the result. Each table entry goes through splits(), and every resulting list of pieces is
 * played into a fresh splitter or parser, because both carry state from one feed to the next.
 * Lines or events are gathered across the feeds and compared with a single expected list.
 */
#include "Platform/LineSplitter.hpp"
#include "Platform/ServerSentEvents.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

using namespace tolvin;

namespace {

// Every way of cutting `text` into two pieces, plus byte by byte, plus whole.
std::vector<std::vector<std::string_view>> splits(std::string_view text)
{
    // A text of n bytes gives n + 1 two-piece cuts and one byte-by-byte list. The cuts at 0 and n
    // are the whole text beside an empty piece, so empty feeds are covered too. The pieces are
    // views, so the text must outlive them.
    std::vector<std::vector<std::string_view>> result;
    for (size_t cut = 0; cut <= text.size(); ++cut)
        result.push_back({ text.substr(0, cut), text.substr(cut) });
    std::vector<std::string_view> bytes;
    for (size_t i = 0; i < text.size(); ++i)
        bytes.push_back(text.substr(i, 1));
    result.push_back(bytes);
    return result;
}

std::vector<std::string> splitLines(const std::vector<std::string_view>& pieces)
{
    // finish() comes after the last piece and hands over text that no line end closed. The marker
    // keeps such text apart from a real line: "c\rd" gives "c" and then "<unterminated>d".
    LineSplitter splitter;
    std::vector<std::string> lines;
    for (const auto piece : pieces) {
        for (auto& line : splitter.feed(piece))
            lines.push_back(std::move(line));
    }
    if (auto last = splitter.finish())
        lines.push_back("<unterminated>" + *last);
    return lines;
}

TEST(LineSplitter, LinesEndAtLineFeedCarriageReturnOrBothWhereverThePiecesBreak)
{
    struct Case {
        std::string_view text;
        std::vector<std::string> lines;
    };
    // CR LF counts as one line end, but CR CR as two. So "\n\r\r\n\n" reads as LF, CR, CR LF, LF
    // and gives four empty lines.
    const Case cases[] = {
        { "", {} },
        { "a\nb\r\nc\rd", { "a", "b", "c", "<unterminated>d" } },
        { "\r\n\r\n", { "", "" } },
        { "\n\r\r\n\n", { "", "", "", "" } },
        { "{\"a\":1}\n{\"b\":\"caf\xC3\xA9\"}\n", { "{\"a\":1}", "{\"b\":\"caf\xC3\xA9\"}" } },
    };
    for (const auto& testCase : cases) {
        for (const auto& pieces : splits(testCase.text)) {
            SCOPED_TRACE(::testing::PrintToString(pieces));
            EXPECT_EQ(splitLines(pieces), testCase.lines);
        }
    }
}

TEST(LineSplitter, EmptyPieceDoesNotForgetAPendingCarriageReturn)
{
    // The CR already ended "a", so the LF that arrives after the empty piece belongs to it. Were
    // the pending CR forgotten, an empty line would appear between "a" and "b".
    EXPECT_EQ(splitLines({ "a\r", "", "\nb\n" }), (std::vector<std::string> { "a", "b" }));
}

std::vector<ServerSentEvent> parseEvents(const std::vector<std::string_view>& pieces)
{
    // Nothing tells the parser that the stream has ended, so an event still waiting for its blank
    // line does not show up in the result.
    ServerSentEventParser parser;
    std::vector<ServerSentEvent> events;
    for (const auto piece : pieces) {
        for (auto& event : parser.feed(piece))
            events.push_back(std::move(event));
    }
    return events;
}

ServerSentEvent event(std::string data, std::string type = "message", std::string lastEventId = {})
{
    // Data comes first in the parameters because most cases need nothing else; the braces put the
    // type back in front, in the order of the struct's fields.
    return { std::move(type), std::move(data), std::move(lastEventId) };
}

TEST(ServerSentEventParser, EventsAreTheSameWhereverThePiecesBreak)
{
    struct Case {
        std::string_view name;
        std::string_view stream;
        std::vector<ServerSentEvent> events;
    };
    using namespace std::string_view_literals;
    // Three data lines "a", "b" and "" join to "a\nb\n". The NUL case needs the sv suffix, since a
    // view made from a plain literal would stop at the NUL. The byte-order marks stand in literals
    // of their own because a hex escape would otherwise swallow the "da" of "data".
    const Case cases[] = {
        { "one data line", "data: hello\n\n", { event("hello") } },
        { "data lines join with a line feed", "data:a\ndata: b\ndata\n\n", { event("a\nb\n") } },
        { "one leading space goes", "data:  two\n\n", { event(" two") } },
        { "every line end", "data: a\r\n\r\ndata: b\r\rdata: c\n\n", { event("a"), event("b"), event("c") } },
        { "type and id", "event: add\ndata: x\nid: 7\n\n", { event("x", "add", "7") } },
        { "type resets, id stays", "event: e\nid: 1\ndata: a\n\ndata: b\n\n", { event("a", "e", "1"), event("b", "message", "1") } },
        { "empty id clears", "id: 1\ndata: a\n\nid\ndata: b\n\n", { event("a", "message", "1"), event("b") } },
        { "id with NUL ignored", "id: 1\nid: 2\0\ndata: a\n\n"sv, { event("a", "message", "1") } },
        { "comments and unknown fields ignored", ": ping\nfoo: bar\ndata: x\n: more\n\n", { event("x") } },
        { "no data, no event; its type is dropped", "event: e\nretry: 5\n\ndata: a\n\n", { event("a") } },
        { "empty data line is an event", "data\n\ndata:\n\n", { event(""), event("") } },
        { "colon in the value stays", "data: {\"a\": \"b:c\"}\n\n", { event("{\"a\": \"b:c\"}") } },
        { "byte-order mark at the start skipped", "\xEF\xBB\xBF" "data: x\n\n", { event("x") } },
        { "second byte-order mark is part of the field name", "\xEF\xBB\xBF\xEF\xBB\xBF" "data: x\n\n", {} },
        { "byte-order mark prefix that is not one", "\xEF\xBB" "data: x\n\n", {} },
        { "unfinished event never dispatched", "data: a\n\ndata: b\n", { event("a") } },
        { "field names are case-sensitive", "Data: x\n\n", {} },
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        for (const auto& pieces : splits(testCase.stream)) {
            SCOPED_TRACE(::testing::PrintToString(pieces));
            EXPECT_EQ(parseEvents(pieces), testCase.events);
        }
    }
}

TEST(ServerSentEventParser, RetryTakesOnlyDigits)
{
    ServerSentEventParser parser;
    EXPECT_EQ(parser.reconnectionTime(), std::nullopt);
    parser.feed("retry: 3000\n");
    EXPECT_EQ(parser.reconnectionTime(), std::chrono::milliseconds(3000));
    // A trailing letter, a sign, an empty value and a number too large to hold are each ignored,
    // so the earlier 3000 stays in force.
    parser.feed("retry: 12x\nretry: -5\nretry:\nretry: 99999999999999999999999\n");
    EXPECT_EQ(parser.reconnectionTime(), std::chrono::milliseconds(3000));
    // The id is readable as soon as its line ends, even though no blank line has followed and no
    // event came out.
    EXPECT_TRUE(parser.feed("id: 9\n").empty());
    EXPECT_EQ(parser.lastEventId(), "9");
}

} // namespace
