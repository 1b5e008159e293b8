/*
 * Checks the clean-up that takes tool payloads, JSON objects with a known tool name and an "ok"
 * member, out of the assistant text a user sees. A table of cases runs each input through the
 * sanitizer and the two detection functions, so their answers must fit together. Further tests
 * call the sanitizer from several threads, push more texts through it than its cache limit, and
 * give it very long inputs.
 */
#include "Agent/GuidanceTransportEnvelope.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <thread>
#include <vector>

using namespace tolvin;

namespace {

const std::string askUser = R"({"tool":"ask_user","ok":true})";
// Spaced differently and with an extra member, so recognition can't rest on the exact text of a
// payload.
const std::string proposeOptions = R"({"tool" : "propose_options", "ok" : true, "message_id" : "m1"})";

struct SanitizeCase {
    // Also becomes the test name, so it must be unique and made of letters, digits or underscores.
    const char* name;
    std::string input;
    std::string expected;
    bool hasPayload;
};

// GoogleTest finds this through the argument's namespace, so it has to stay beside SanitizeCase;
// it makes a failure show the case name.
void PrintTo(const SanitizeCase& example, std::ostream* out)
{
    *out << example.name;
}

class SanitizeTest : public ::testing::TestWithParam<SanitizeCase> { };

TEST_P(SanitizeTest, RemovesPayloadsAndTidies)
{
    const auto& example = GetParam();
    EXPECT_EQ(GuidanceTransportEnvelope::sanitizeVisibleAssistantText(example.input), example.expected);
    EXPECT_EQ(GuidanceTransportEnvelope::containsPayload(example.input), example.hasPayload);
    // Empty output alone isn't enough: the blank input of "Empty" leaves nothing visible, yet it
    // held no payload and so isn't transport text.
    EXPECT_EQ(GuidanceTransportEnvelope::isTransportOnlyText(example.input), example.hasPayload && example.expected.empty());
}

// A fence goes with its payload only if it holds nothing else. Leftover words such as "ok, status:
// ack!" vanish only after a payload was removed and if no real word is among them, so "ok Thanks"
// stays whole. A payload nested in another object is left alone. Fenced code keeps its inner
// blanks, while prose around it is tidied.
INSTANTIATE_TEST_SUITE_P(GuidanceTransportEnvelope, SanitizeTest,
    ::testing::Values(
        SanitizeCase { "PlainProse", "Plain  sentence   here.", "Plain sentence here.", false },
        SanitizeCase { "OnlyPayload", "  " + askUser + "\n", "", true },
        SanitizeCase { "NullOkStillCounts", R"({"tool":"invoke_html_public_function","ok":null})", "", true },
        SanitizeCase { "PayloadInsideProse", "Before " + askUser + " after", "Before after", true },
        SanitizeCase { "FencedPayloadBlock", "```json\n" + proposeOptions + "\n```\nPick one below.", "Pick one below.", true },
        SanitizeCase { "FenceWithOtherText", "```json\n" + askUser + "\nkeep me\n```", "```json\n\nkeep me\n```", true },
        SanitizeCase { "OtherTool", R"({"tool":"create_cards","ok":true})", R"({"tool":"create_cards","ok":true})", false },
        SanitizeCase { "WithoutOk", R"({"tool":"ask_user"})", R"({"tool":"ask_user"})", false },
        SanitizeCase { "NestedPayload", R"(x {"outer":{"tool":"ask_user","ok":true}})", R"(x {"outer":{"tool":"ask_user","ok":true}})", false },
        SanitizeCase { "ChatterAfterPayload", askUser + "\nok, status: ack!", "", true },
        SanitizeCase { "ChatterWithoutPayload", "ok, status: ack!", "ok, status: ack!", false },
        SanitizeCase { "RealWordAfterPayload", askUser + " ok Thanks", "ok Thanks", true },
        SanitizeCase { "BraceAndQuoteInString", R"({"tool":"ask_user","ok":true,"message":"a } b \" c"} tail)", "tail", true },
        SanitizeCase { "StrayClosingBrace", "oops } " + askUser + " done", "oops } done", true },
        SanitizeCase { "QuotedProseHidesBraces", R"(He said "{" then )" + askUser, R"(He said "{" then)", true },
        SanitizeCase { "TwoPayloads", askUser + " middle " + proposeOptions, "middle", true },
        SanitizeCase { "LineEnds", "a  \r\nb\r\rc\n\n\n\n\n\nd", "a\nb\n\nc\n\nd", false },
        SanitizeCase { "FencedCodeKeepsLayout", "Here:  \n```python\ndef f():\n    return  1   \n\n\n\n```\n\n\n\nDone", "Here:\n```python\ndef f():\n    return  1   \n\n\n\n```\n\nDone", false },
        SanitizeCase { "CodeAroundRemovedPayload", "```\nx  = 1\n```\n" + askUser, "```\nx  = 1\n```", true },
        SanitizeCase { "Empty", " \n\t", "", false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GuidanceTransportEnvelope, RepeatedAndConcurrentCallsAgree)
{
    const std::string text = "Intro  " + askUser + "  outro";
    // Sized before the threads start, so each thread writes its own element and the vector never
    // reallocates under them.
    std::vector<std::string> results(8);
    std::vector<std::thread> threads;
    // The index is captured by value because the loop changes it while threads run.
    for (size_t index = 0; index < results.size(); ++index)
        threads.emplace_back([&, index] { results[index] = GuidanceTransportEnvelope::sanitizeVisibleAssistantText(text); });
    for (auto& thread : threads)
        thread.join();
    for (const auto& result : results)
        EXPECT_EQ(result, "Intro outro");
    EXPECT_EQ(GuidanceTransportEnvelope::sanitizeVisibleAssistantText(text), "Intro outro");
}

TEST(GuidanceTransportEnvelope, CacheEvictionKeepsResultsCorrect)
{
    // Ten more distinct texts than the limit, so the cache can't simply hold them all.
    for (size_t index = 0; index < GuidanceTransportEnvelope::cacheLimit + 10; ++index) {
        const auto word = "w" + std::to_string(index);
        ASSERT_EQ(GuidanceTransportEnvelope::sanitizeVisibleAssistantText(word + "  " + askUser), word);
    }
    // The first text again: whether it is still stored or must be worked out anew, the answer has
    // to be the same.
    EXPECT_EQ(GuidanceTransportEnvelope::sanitizeVisibleAssistantText("w0  " + askUser), "w0");
}

TEST(GuidanceTransportEnvelope, LongWordsAndBlankRunsCostLinearTime)
{
    // Searched by giving back one character at a time, an unclosed fence before a long
    // word and a long run of blanks without a line break each took time quadratic in their
    // length (about a minute here), far past what a regular-expression search may take.
    const std::string word(50'000, 'x');
    EXPECT_EQ(GuidanceTransportEnvelope::sanitizeVisibleAssistantText("```" + word + " " + askUser), "```" + word);
    const std::string blanks = "a" + std::string(50'000, ' ') + "\tb  \t\nc";
    // The long run of spaces shrinks to one, the tab before "b" stays, and the blanks ahead of the
    // line break go.
    EXPECT_EQ(GuidanceTransportEnvelope::sanitizeVisibleAssistantText(blanks), "a \tb\nc");
}

} // namespace
