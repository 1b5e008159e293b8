/*
 * Feeds single lines of Codex CLI output to the parser and compares the events that come back. The
 * cases separate a line that is no event, which gives no value, from an event with missing or
 * mistyped members, which still gives one. An item event without a usable item becomes an unknown
 * event that keeps its type name. The last test holds the exit code to the range of its integer
 * type.
 */
#include "Codex/CoreCodexJSONEventParser.hpp"

#include <gtest/gtest.h>

using namespace tolvin;

namespace {

using Event = CoreCodexJSONEvent;

// Sets the type alone. The other members stay unset, so a comparison fails if the parser fills one
// that the line doesn't hold.
CoreCodexJSONItem item(std::string type)
{
    CoreCodexJSONItem result;
    result.type = std::move(type);
    return result;
}

} // namespace

TEST(CoreCodexJSONEventParser, GivesNothingForLinesThatAreNoEvents)
{
    const CoreCodexJSONEventParser parser;
    // Valid JSON is not enough: the array, the string and the number are no objects, and the type
    // has to be a string. The last line lacks its closing brace.
    for (const std::string_view line : { "", "   ", "Reading prompt from stdin...", "[1,2]", "\"text\"", "42", "{}", "{\"type\":3}",
             "{\"type\":null}", "{\"type\":\"turn.started\"" }) {
        EXPECT_FALSE(parser.parseLine(line)) << line;
    }
}

TEST(CoreCodexJSONEventParser, ReadsEachEventType)
{
    const CoreCodexJSONEventParser parser;
    auto command = item("command_execution");
    command.id = "item_1";
    command.command = "ls";
    // The line break at the end is expected back, since the parser doesn't trim the output.
    command.aggregatedOutput = "a\n";
    command.status = "completed";
    command.exitCode = 0;
    auto message = item("agent_message");
    message.text = "Hi";

    // A missing or mistyped thread ID gives an empty string, but a missing failure message gives
    // no value. An error may be an object with a message or a plain string. Within an item, a
    // numeric id is dropped without losing the item, and "message" stands in when "text" is no
    // string.
    const struct {
        std::string line;
        Event event;
    } cases[] = {
        { R"({"type":"thread.started","thread_id":"T1"})", Event::threadStarted("T1") },
        { R"({"type":"thread.started"})", Event::threadStarted("") },
        { R"({"type":"thread.started","thread_id":7})", Event::threadStarted("") },
        { R"({"type":"turn.started"})", Event::turnStarted() },
        { "  {\"type\":\"turn.completed\",\"usage\":{}}\r", Event::turnCompleted() },
        { R"({"type":"turn.failed","error":{"message":"boom"}})", Event::turnFailed("boom") },
        { R"({"type":"turn.failed","error":"plain"})", Event::turnFailed("plain") },
        { R"({"type":"turn.failed"})", Event::turnFailed(std::nullopt) },
        { R"({"type":"turn.failed","error":{"message":5}})", Event::turnFailed(std::nullopt) },
        { R"({"type":"error","message":"bad"})", Event::error("bad") },
        { R"({"type":"error","error":{"message":"nested"}})", Event::error("nested") },
        // A "message" member decides even when it holds no text.
        { R"({"type":"error","message":3,"error":"ignored"})", Event::error(std::nullopt) },
        { R"({"type":"item.completed","item":{"id":"item_1","type":"command_execution","command":"ls","aggregated_output":"a\n","status":"completed","exit_code":0}})",
            Event::itemCompleted(command) },
        { R"({"type":"item.started","item":{"type":"agent_message","text":"Hi","id":3}})", Event::itemStarted(message) },
        { R"({"type":"item.completed","item":{"type":"agent_message","text":1,"message":"Hi"}})", Event::itemCompleted(message) },
        { R"({"type":"item.completed"})", Event::unknown("item.completed") },
        { R"({"type":"item.started","item":{"text":"no type"}})", Event::unknown("item.started") },
        { R"({"type":"item.updated","item":{"type":"todo_list"}})", Event::unknown("item.updated") },
    };
    for (const auto& testCase : cases) {
        const auto event = parser.parseLine(testCase.line);
        ASSERT_TRUE(event) << testCase.line;
        EXPECT_EQ(*event, testCase.event) << testCase.line;
    }
}

TEST(CoreCodexJSONEventParser, ReadsExitCodesWithinTheSigned64BitRange)
{
    const CoreCodexJSONEventParser parser;
    // Fractions are cut towards zero, so -1.5 gives -1 and not -2. One above INT64_MAX gives no
    // value instead of wrapping or clamping, and a number in quotes is not converted.
    const struct {
        std::string exitCode;
        std::optional<int64_t> expected;
    } cases[] = {
        { "2", 2 },
        { "2.9", 2 },
        { "-1.5", -1 },
        { "\"2\"", std::nullopt },
        { "null", std::nullopt },
        { "9223372036854775807", INT64_MAX },
        { "9223372036854775808", std::nullopt },
        { "1e300", std::nullopt },
    };
    for (const auto& testCase : cases) {
        // The case text is inserted without quotes, so it decides the JSON type itself.
        const auto event = parser.parseLine(R"({"type":"item.completed","item":{"type":"command_execution","exit_code":)" + testCase.exitCode + "}}");
        // A rejected exit code must still leave the event and its item in place.
        ASSERT_TRUE(event && event->as<Event::ItemCompleted>()) << testCase.exitCode;
        EXPECT_EQ(event->as<Event::ItemCompleted>()->item.exitCode, testCase.expected) << testCase.exitCode;
    }
}
