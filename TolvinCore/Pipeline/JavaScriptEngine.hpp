// What the pipeline's script runtime needs of a JavaScript engine: one script evaluated in
// a fresh context, with a few globals given as JSON, under a time limit.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

// Implemented by the TolvinJavaScript module over JavaScriptCore, which the core library
// loads on first use (JavaScriptEngineLoader), so that programs which never run a script
// never load the engine. Holds no state: every evaluation has a virtual machine and a
// context of its own, so calls may overlap from any threads.
class JavaScriptEngine {
public:
    struct Global {
        std::string name;
        // JSON text of the value; a text the engine cannot read becomes the null value.
        std::string json;
    };

    struct Evaluation {
        enum class Outcome {
            // `text` is the value's string form.
            value,
            // The script gave undefined or null.
            undefinedOrNull,
            // `text` is the string form of the exception, "Unknown error" when it has none.
            exception,
            // The script ran past its time limit and was stopped.
            timedOut,
            // The engine gave no value and reported no exception.
            noValue,
            contextCreationFailed,
        };
        Outcome outcome = Outcome::noValue;
        std::string text {};
    };

    virtual ~JavaScriptEngine() = default;

    virtual Evaluation evaluate(std::string_view source, const std::vector<Global>& globals, std::chrono::milliseconds timeLimit) const = 0;
};

// The module's one export: extern "C" const JavaScriptEngine* tolvinJavaScriptEngine(),
// an engine that lives as long as the module.
inline constexpr std::string_view javaScriptEngineEntrySymbol = "tolvinJavaScriptEngine";

} // namespace tolvin
