#include "LLM/LLMTextHelpers.hpp"

#include <gtest/gtest.h>

using namespace tolvin;

TEST(LLMTextHelpersTest, LogSnippetKeepsTheLimitAndMarksACut)
{
    const std::string atLimit(llmLogSnippetLimit, 'a');
    EXPECT_EQ(logSnippet(atLimit), atLimit);
    const std::string snippet = logSnippet(atLimit + "b");
    EXPECT_EQ(snippet, atLimit + "…");
    // Characters, not bytes: "é" written as two code points is one character.
    EXPECT_EQ(logSnippet("e\u0301e\u0301e\u0301", 2), "e\u0301e\u0301…");
    EXPECT_EQ(logSnippet("e\u0301e\u0301", 2), "e\u0301e\u0301");
}

TEST(LLMTextHelpersTest, FirstJSONObjectScansStringsAndNesting)
{
    struct Case {
        const char* text;
        std::optional<std::string> object;
    };
    const Case cases[] = {
        { R"(Here: {"a": "}", "b": "say \"hi\" }", "c": {"d": 1}} and {"later": 2})", R"({"a": "}", "b": "say \"hi\" }", "c": {"d": 1}})" },
        { "} stray {\"x\": 1}", "{\"x\": 1}" },
        { "cut off {\"x\": {\"y\": 1}", std::nullopt },
        // The inch mark opens a string, so the object after it is inside it.
        { "A 5\" screen {\"size\": 5}", std::nullopt },
        { "Sure!\n```json\n{\"ok\": true}\n```\nMore prose.", "{\"ok\": true}" },
        { "[{\"first\": 1}, {\"second\": 2}]", "{\"first\": 1}" },
        // A quote with a combining mark is another character and opens no string.
        { "\"\u0301 {\"x\": 1}", "{\"x\": 1}" },
        { "no braces", std::nullopt },
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(extractFirstJSONObject(testCase.text), testCase.object) << testCase.text;
}
