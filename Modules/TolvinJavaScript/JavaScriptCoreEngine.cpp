// The JavaScriptCore binding behind JavaScriptEngine, built as the TolvinJavaScript module.

#include "JavaScriptCoreAPI.hpp"
#include "Pipeline/JavaScriptEngine.hpp"

#include <memory>
#include <optional>
#include <string>
#include <type_traits>

namespace tolvin {
namespace {

// Runs a script in a fresh JavaScriptCore virtual machine and sorts what happened into one
// outcome. evaluate creates a context group, arms its time limit, creates a context in it, defines
// the globals from their JSON, runs the script, then tests for timeout, exception, missing value
// and null, in that order. The unique_ptr aliases own the C handles, so an early return releases
// them too, the context before its group. A timeout reaches evaluate through a local flag whose
// address the limit callback receives.
struct ContextGroupRelease {
    void operator()(JSContextGroupRef group) const { JSContextGroupRelease(group); }
};
using ContextGroup = std::unique_ptr<std::remove_pointer_t<JSContextGroupRef>, ContextGroupRelease>;

struct GlobalContextRelease {
    void operator()(JSGlobalContextRef context) const { JSGlobalContextRelease(context); }
};
using GlobalContext = std::unique_ptr<std::remove_pointer_t<JSGlobalContextRef>, GlobalContextRelease>;

struct StringRelease {
    void operator()(JSStringRef string) const { JSStringRelease(string); }
};
using String = std::unique_ptr<std::remove_pointer_t<JSStringRef>, StringRelease>;

String makeString(const std::string& text)
{
    return String(JSStringCreateWithUTF8CString(text.c_str()));
}

// The whole string, embedded NUL characters included.
std::string utf8(JSStringRef string)
{
    std::string text(JSStringGetMaximumUTF8CStringSize(string), '\0');
    // The maximum size allows for the widest encoding and the terminating NUL, so the copy is not
    // cut short.
    const size_t written = JSStringGetUTF8CString(string, text.data(), text.size());
    // The count includes the terminating NUL.
    text.resize(written > 0 ? written - 1 : 0);
    return text;
}

std::optional<std::string> stringForm(JSContextRef context, JSValueRef value)
{
    JSValueRef exception = nullptr;
    const String string(JSValueToStringCopy(context, value, &exception));
    if (!string || exception)
        return std::nullopt;
    return utf8(string.get());
}

void defineGlobal(JSContextRef context, const JavaScriptEngine::Global& global)
{
    const auto json = makeString(global.json);
    JSValueRef value = JSValueMakeFromJSONString(context, json.get());
    // Text that is not valid JSON yields no value. The global is still defined, as null, so a
    // script that reads it does not hit a ReferenceError.
    if (!value)
        value = JSValueMakeNull(context);
    const auto name = makeString(global.name);
    JSObjectSetProperty(context, JSContextGetGlobalObject(context), name.get(), value, 0, nullptr);
}

bool stopWhenLimitPasses(JSContextRef, void* data)
{
    *static_cast<bool*>(data) = true;
    // True tells JavaScriptCore to end the script; false would let it run on.
    return true;
}

class JavaScriptCoreEngine final : public JavaScriptEngine {
public:
    Evaluation evaluate(std::string_view source, const std::vector<Global>& globals, std::chrono::milliseconds timeLimit) const override
    {
        // A group is a virtual machine of its own: nothing is shared between evaluations.
        const ContextGroup group(JSContextGroupCreate());
        if (!group)
            return { Evaluation::Outcome::contextCreationFailed };
        bool hasTimedOut = false;
        const double seconds = std::chrono::duration<double>(timeLimit).count();
        JSContextGroupSetExecutionTimeLimit(group.get(), seconds, stopWhenLimitPasses, &hasTimedOut);
        const GlobalContext context(JSGlobalContextCreateInGroup(group.get(), nullptr));
        if (!context)
            return { Evaluation::Outcome::contextCreationFailed };

        for (const auto& global : globals)
            defineGlobal(context.get(), global);

        // The view need not end in a NUL, which the C call requires, hence the copy.
        const auto script = makeString(std::string(source));
        JSValueRef exception = nullptr;
        JSValueRef value = JSEvaluateScript(context.get(), script.get(), nullptr, nullptr, 1, &exception);
        // Tested before the exception, because a terminated script reports one as well and would
        // otherwise pass for a script error.
        if (hasTimedOut)
            return { Evaluation::Outcome::timedOut };
        if (exception)
            return { Evaluation::Outcome::exception, stringForm(context.get(), exception).value_or("Unknown error") };
        if (!value)
            return { Evaluation::Outcome::noValue };
        // Told apart before conversion, which would turn null into the text "null", the same as a
        // script returning that string.
        if (JSValueIsUndefined(context.get(), value) || JSValueIsNull(context.get(), value))
            return { Evaluation::Outcome::undefinedOrNull };
        return { Evaluation::Outcome::value, stringForm(context.get(), value).value_or("") };
    }
};

} // namespace
} // namespace tolvin

extern "C" __attribute__((visibility("default"))) const tolvin::JavaScriptEngine* tolvinJavaScriptEngine()
{
    static const tolvin::JavaScriptCoreEngine engine;
    return &engine;
}
