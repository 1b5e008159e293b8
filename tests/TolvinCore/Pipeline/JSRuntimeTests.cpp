/*
 * Evaluates small scripts through JSRuntime and checks the text, the integer or the typed error
 * that comes back. A script can receive an input value and a file registry, which it sees as the
 * globals input and files. Evaluations share no script state, but the time limit is a static
 * setting of JSRuntime, so the test that changes it restores it through a scope object.
 */
#include "Pipeline/InMemoryFileRegistry.hpp"
#include "Pipeline/JSRuntime.hpp"
#include "support/LogCapture.hpp"

#include <gtest/gtest.h>

using namespace tolvin;
using tolvin::testing::LogCapture;

namespace {

// Folds both outcomes into one string so that a test can compare either with a literal. The prefix
// marks a failure; a script that returned text beginning with the same prefix would look alike, so
// errorKind is the stricter check.
std::string textOf(const JSRuntime::Result& result)
{
    if (auto* error = std::get_if<JSError>(&result))
        return std::string("error: ") + error->what();
    return std::get<std::string>(result);
}

// Gives no value when the script succeeded, so comparing the result with a kind also fails for an
// unexpected success.
std::optional<JSError::Kind> errorKind(const JSRuntime::Result& result)
{
    if (auto* error = std::get_if<JSError>(&result))
        return error->kind();
    return std::nullopt;
}

// Sets the time limit for one scope. The old limit is read in the initialiser, before the
// constructor's body replaces it, and the destructor puts it back even if the test leaves early.
class ScopedTimeLimit {
public:
    explicit ScopedTimeLimit(std::chrono::milliseconds limit) : m_previous(JSRuntime::timeLimit()) { JSRuntime::setTimeLimit(limit); }
    ~ScopedTimeLimit() { JSRuntime::setTimeLimit(m_previous); }

private:
    std::chrono::milliseconds m_previous;
};

} // namespace

TEST(JSRuntime, ResultsComeBackInTheirJavaScriptStringForm)
{
    struct Case {
        const char* script;
        std::optional<AnyCodableValue> input;
        const char* expected;
    };
    // An empty input reaches the script as null. The number 3000000000 does not fit in 32 bits, so
    // the answer 3000000001 shows that integers are not narrowed on the way in. An object result
    // becomes its plain string form, and a script that wants JSON has to call JSON.stringify
    // itself.
    const Case cases[] {
        { "return 1 + 2", {}, "3" },
        { "return 2.5", {}, "2.5" },
        { "return 1 < 2", {}, "true" },
        { "return 'text'", {}, "text" },
        { "return { a: 1 }", {}, "[object Object]" },
        { "return JSON.stringify({ a: 1 })", {}, R"({"a":1})" },
        { "return input === null", {}, "true" },
        { "return input.n + 1", AnyCodableValue(JsonObject { { "n", int64_t(3000000000) } }), "3000000001" },
        { "return input.length", AnyCodableValue("four"), "4" },
        { "return input[1].x", AnyCodableValue(JsonArray { 1, JsonObject { { "x", 2.5 } } }), "2.5" },
        // The wrapper ends the script's last line, so a trailing comment is harmless.
        { "return 7 // done", {}, "7" },
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(textOf(JSRuntime::evaluate(testCase.script, testCase.input, nullptr)), testCase.expected) << testCase.script;
}

TEST(JSRuntime, FailuresAreTypedErrors)
{
    // A script that ends without return and one that returns null are both treated as having no
    // value.
    EXPECT_EQ(errorKind(JSRuntime::evaluate("const x = 1 + 2;", std::nullopt, nullptr)), JSError::Kind::noReturnValue);
    EXPECT_EQ(textOf(JSRuntime::evaluate("return null", std::nullopt, nullptr)), "error: Script did not return a value");

    const auto thrown = JSRuntime::evaluate("throw new Error('boom')", std::nullopt, nullptr);
    EXPECT_EQ(errorKind(thrown), JSError::Kind::executionError);
    EXPECT_EQ(textOf(thrown), "error: JavaScript error: Error: boom");

    // Without a registry there is no `files` global at all.
    EXPECT_EQ(errorKind(JSRuntime::evaluate("return files", std::nullopt, nullptr)), JSError::Kind::executionError);
    // A script that cannot be parsed reports the same kind of error as one that throws while
    // running.
    EXPECT_EQ(errorKind(JSRuntime::evaluate("return (", std::nullopt, nullptr)), JSError::Kind::executionError);
}

TEST(JSRuntime, FilesAreParsedOnlyWhenTheyHoldAnObjectOrArray)
{
    // The stored contents are all text. "42" is valid JSON too, but it must stay a string because
    // it is neither an object nor an array. In the first check, x is the number 2, and adding the
    // text of b gives "2hello".
    InMemoryFileRegistry registry;
    registry.set("a", R"({"x": 2})");
    registry.set("b", "hello");
    registry.set("c", "42");
    registry.set("d", "[1, 2, 3]");
    EXPECT_EQ(textOf(JSRuntime::evaluate("return files.a.x + files.b", std::nullopt, &registry)), "2hello");
    EXPECT_EQ(textOf(JSRuntime::evaluate("return typeof files.c + ' ' + files['c']", std::nullopt, &registry)), "string 42");
    EXPECT_EQ(textOf(JSRuntime::evaluate("return files.d.length", std::nullopt, &registry)), "3");
}

TEST(JSRuntime, EveryEvaluationStartsFromAFreshContext)
{
    // The first call proves that the assignment to the global object works, without which the
    // second check would show nothing.
    EXPECT_EQ(textOf(JSRuntime::evaluate("globalThis.leaked = 1; return leaked", std::nullopt, nullptr)), "1");
    EXPECT_EQ(textOf(JSRuntime::evaluate("return typeof leaked", std::nullopt, nullptr)), "undefined");
}

TEST(JSRuntime, IntegerResults)
{
    // The capture has to exist before the scripts run, because the messages are looked up only
    // after the loop.
    const LogCapture log;
    struct Case {
        const char* script;
        std::optional<int64_t> expected;
    };
    // Fractions are cut towards zero, so 2.9 gives 2 and -2.9 gives -2. Numeric text may have a
    // sign, leading zeros or an exponent, but no leading space. 1e19 is above the 64-bit maximum
    // and gives no value, while that maximum itself, passed as text, must come through exactly,
    // which a double could not do.
    const Case cases[] {
        { "return 1 + 2", 3 },
        { "return 2.9", 2 },
        { "return -2.9", -2 },
        { "return '+7'", 7 },
        { "return '-0012'", -12 },
        { "return '1e3'", 1000 },
        { "return 'abc'", std::nullopt },
        { "return ' 3'", std::nullopt },
        { "return 1 / 0", std::nullopt },
        { "return 1e19", std::nullopt },
        { "return '9223372036854775807'", INT64_MAX },
        { "throw 1", std::nullopt },
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(JSRuntime::evaluateToInt(testCase.script, std::nullopt, nullptr), testCase.expected) << testCase.script;
    // The caller gets only an empty optional for a failure; the reason is found in the log.
    EXPECT_TRUE(log.contains("Could not convert 'abc' to Int"));
    EXPECT_TRUE(log.contains("Could not convert 'Infinity' to Int"));
    EXPECT_TRUE(log.contains("Error: JavaScript error: 1"));
}

TEST(JSRuntime, ARunawayScriptIsStopped)
{
    const ScopedTimeLimit limit(std::chrono::milliseconds(100));
    const auto result = JSRuntime::evaluate("while (true) { }", std::nullopt, nullptr);
    EXPECT_EQ(errorKind(result), JSError::Kind::executionError);
    EXPECT_EQ(textOf(result), "error: JavaScript error: Script stopped after running for 0.1 seconds");
    // The short limit is still in force here, so this shows that stopping one script does not
    // affect the next.
    EXPECT_EQ(textOf(JSRuntime::evaluate("return 'next'", std::nullopt, nullptr)), "next");
}

TEST(JSRuntime, FieldBindingsResolve)
{
    InMemoryFileRegistry registry;
    registry.set("k", "content");
    // A registry binding names its file; it does not read it.
    EXPECT_EQ(resolve(FieldBinding::registry("k"), std::nullopt, &registry), "k");
    // The script joins the file's text and the input, "content" and "!", into one string.
    EXPECT_EQ(resolve(FieldBinding::script("return files.k + input"), AnyCodableValue("!"), &registry), "content!");
    // A script without a value resolves to nothing instead of raising an error.
    EXPECT_EQ(resolve(FieldBinding::script("return undefined"), std::nullopt, &registry), std::nullopt);
}
