/*
 * Feeds text to OutputLineSplitter in pieces and collects the lines it reports. Only a line feed
 * ends a line; carriage returns and NUL bytes stay in it as data. An unfinished last line is held
 * back until the end is announced, by finish() or by an empty chunk to the handler.
 */
#include "Platform/OutputLineSplitter.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tolvin;

namespace {

using Lines = std::vector<std::string>;

Lines splitInChunks(const std::vector<std::string>& chunks)
{
    Lines lines;
    OutputLineSplitter splitter([&](std::string_view line) { lines.emplace_back(line); });
    for (const auto& chunk : chunks)
        splitter.append(chunk);
    splitter.finish();
    return lines;
}

TEST(OutputLineSplitterTest, LinesDoNotDependOnWhereChunksBreak)
{
    const std::string text = "first\r\nsecond\rline\n\nlast";
    const Lines expected { "first\r", "second\rline", "", "last" };
    // Two cut points give each way to split the text into three chunks, including empty ones,
    // which append() must not take for the end.
    for (size_t first = 0; first <= text.size(); ++first) {
        for (size_t second = first; second <= text.size(); ++second) {
            const std::vector<std::string> chunks { text.substr(0, first), text.substr(first, second - first),
                text.substr(second) };
            EXPECT_EQ(splitInChunks(chunks), expected) << "breaks at " << first << " and " << second;
        }
    }
}

TEST(OutputLineSplitterTest, FinalLineOnlyWhenBytesFollowTheLastLineFeed)
{
    // The explicit lengths keep the NUL byte, where a plain literal would stop.
    const std::vector<std::pair<std::string, Lines>> cases {
        { "", {} },
        { "\n", { "" } },
        { "one\n", { "one" } },
        { "one\ntwo", { "one", "two" } },
        { "one\n\r", { "one", "\r" } },
        { std::string("a\0b\n", 4), { std::string("a\0b", 3) } },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(splitInChunks({ text }), expected) << text;
}

TEST(OutputLineSplitterTest, HandlerFinishesOnTheEmptyEndOfStreamChunk)
{
    Lines lines;
    const auto handler = OutputLineSplitter::handler([&](std::string_view line) { lines.emplace_back(line); });
    handler("par");
    handler("tial\nrest");
    EXPECT_EQ(lines, Lines { "partial" });
    handler({});
    EXPECT_EQ(lines, (Lines { "partial", "rest" }));
}

} // namespace
