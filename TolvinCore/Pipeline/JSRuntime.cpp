/*
 * Runs a script by wrapping it in a function, passing the input and files to the engine as JSON
 * text, and mapping the engine's outcome to a text or a JSError. evaluateToString builds on
 * evaluate and logs its error; evaluateToInt builds on evaluateToString and converts the text. The
 * time limit is the one piece of state that callers can change, and it is atomic so that threads
 * can read and set it without a lock.
 */
#include "Pipeline/JSRuntime.hpp"

#include "Pipeline/JavaScriptEngineLoader.hpp"
#include "Platform/CodingError.hpp"
#include "Platform/JsonCoding.hpp"
#include "Platform/Log.hpp"
#include "Platform/NumberText.hpp"

#include <atomic>
#include <cctype>
#include <cmath>

namespace tolvin {

namespace {

std::atomic<std::chrono::milliseconds::rep> timeLimitMilliseconds { 5000 };

const Logger& logger()
{
    static const Logger logger { "com.Tolvin.pipeline", "JSRuntime" };
    return logger;
}

// Compact JSON; a value that cannot be written (a non-finite number) crosses as null.
std::string jsonText(const AnyCodableValue& value)
{
    try {
        return value.serialized();
    } catch (const EncodingError&) {
        return "null";
    }
}

// Each file parsed when it holds a JSON object or array, else as its text.
AnyCodableValue filesObject(const FileRegistryProtocol& registry)
{
    JsonObject files;
    for (const auto& name : registry.allFileNames()) {
        auto content = registry.fileContent(name);
        // Listing and reading are separate registry calls, so a file may have gone in between; it
        // is then left out.
        if (!content)
            continue;
        // A bare JSON scalar stays text: a file holding 42 reaches the script as the string "42",
        // while one holding {"a": 1} arrives as an object.
        auto parsed = parseJSONIfValid(std::string_view(*content));
        if (parsed && (parsed->isObject() || parsed->isArray()))
            files.set(name, std::move(*parsed));
        else
            files.set(name, std::move(*content));
    }
    return files;
}

std::string wrapped(std::string_view script)
{
    // The function makes a top-level `return` legal. The line break before the closing brace
    // matters: without it, a script ending in a // comment would comment out the "})()" that
    // closes and calls the function.
    std::string source = "(function() {\n    ";
    source += script;
    source += "\n})()";
    return source;
}

std::string timeLimitText()
{
    return NumberText::shortestText(std::chrono::duration<double>(JSRuntime::timeLimit()).count());
}

JSRuntime::Result resultOf(const JavaScriptEngine::Evaluation& evaluation)
{
    using Outcome = JavaScriptEngine::Evaluation::Outcome;
    // There is no default label; contextCreationFailed leaves the switch and shares the final
    // return, so every path gives a result.
    switch (evaluation.outcome) {
    case Outcome::value: return evaluation.text;
    case Outcome::undefinedOrNull: return JSError::noReturnValue();
    case Outcome::exception: return JSError::executionError(evaluation.text);
    case Outcome::timedOut: return JSError::executionError("Script stopped after running for " + timeLimitText() + " seconds");
    case Outcome::noValue: return JSError::evaluationFailed();
    case Outcome::contextCreationFailed: break;
    }
    return JSError::contextCreationFailed();
}

void logError(const JSError& error)
{
    logger().error("script_failed", { { "message", std::string("Error: ") + error.what() } });
}

// Swift's Double(text): no surrounding white space.
std::optional<double> parseWholeDouble(std::string_view text)
{
    // The cast is needed because std::isspace is undefined for negative char values, which bytes
    // outside ASCII can be.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front())))
        return std::nullopt;
    return NumberText::parseDouble(text);
}

std::optional<int64_t> integerFromText(std::string_view text)
{
    // Whole numbers are tried first to stay exact: 9007199254740993 is 2^53 + 1 and would become
    // 9007199254740992 as a double.
    if (auto integer = NumberText::parseInteger(text))
        return integer;
    auto number = parseWholeDouble(text);
    // -2^63 is exact in a double; 2^63 is the first value past the range.
    if (!number || !std::isfinite(*number) || *number < -9223372036854775808.0 || *number >= 9223372036854775808.0)
        return std::nullopt;
    // Cuts toward zero, so 2.9 gives 2 and -2.9 gives -2. The range check has to come first, since
    // casting a double outside the range is undefined.
    return static_cast<int64_t>(std::trunc(*number));
}

} // namespace

JSRuntime::Result JSRuntime::evaluate(std::string_view script, const std::optional<AnyCodableValue>& input, const FileRegistryProtocol* fileRegistry)
{
    const auto* engine = JavaScriptEngineLoader::shared();
    if (!engine)
        return JSError::contextCreationFailed();
    // `input` is defined even without an input, so a script can test it for null. `files` is added
    // only with a registry.
    std::vector<JavaScriptEngine::Global> globals { { "input", input ? jsonText(*input) : "null" } };
    if (fileRegistry)
        globals.push_back({ "files", jsonText(filesObject(*fileRegistry)) });
    // The globals cross as JSON text, so a script that changes `files` or `input` changes its own
    // copy and not the registry.
    return resultOf(engine->evaluate(wrapped(script), globals, timeLimit()));
}

std::optional<std::string> JSRuntime::evaluateToString(std::string_view script, const std::optional<AnyCodableValue>& input,
    const FileRegistryProtocol* fileRegistry)
{
    auto result = evaluate(script, input, fileRegistry);
    if (auto* error = std::get_if<JSError>(&result)) {
        logError(*error);
        return std::nullopt;
    }
    return std::get<std::string>(std::move(result));
}

std::optional<int64_t> JSRuntime::evaluateToInt(std::string_view script, const std::optional<AnyCodableValue>& input,
    const FileRegistryProtocol* fileRegistry)
{
    // A failed evaluation is already logged by this call, so the return below adds no second
    // entry.
    auto text = evaluateToString(script, input, fileRegistry);
    if (!text)
        return std::nullopt;
    if (auto integer = integerFromText(*text))
        return integer;
    logger().error("script_result_not_integer", { { "message", "Could not convert '" + *text + "' to Int" } });
    return std::nullopt;
}

std::chrono::milliseconds JSRuntime::timeLimit()
{
    return std::chrono::milliseconds(timeLimitMilliseconds.load());
}

void JSRuntime::setTimeLimit(std::chrono::milliseconds limit)
{
    // Applies to evaluations that start later; one already running keeps the limit it was given.
    timeLimitMilliseconds.store(limit.count());
}

std::optional<std::string> resolve(const FieldBinding& binding, const std::optional<AnyCodableValue>& input,
    const FileRegistryProtocol* fileRegistry)
{
    if (auto id = binding.registryID())
        return id;
    // Reached only without a registry id, and relies on such a binding having script code, since
    // the optional is dereferenced unchecked.
    return JSRuntime::evaluateToString(*binding.scriptCode(), input, fileRegistry);
}

} // namespace tolvin
