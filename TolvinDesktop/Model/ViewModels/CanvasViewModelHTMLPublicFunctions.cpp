// Calling a public function of HTML cards from a card action: one call per target card, in
// the card's live page, then the page's persisted state read back into the card.
#include "Model/Kit/CanvasNotifications.hpp"
#include "Model/Services/HTMLCard/HTMLCardRuntimeRegistry.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"

#include "Platform/JsonWriter.hpp"
#include "Platform/Log.hpp"

#include <algorithm>

namespace tolvin::desktop {

namespace {

const Logger& log()
{
    static const Logger logger { "com.tolvin.desktop", "CanvasViewModel" };
    return logger;
}

void logFailure(const Uuid& cardId, std::string_view description)
{
    log().error("html_public_function_invocation_failed",
        { { "message", "HTML public function invocation failed for card " + cardId.uppercaseString() + ": " + std::string(description) } });
}

// The invocation's arguments as one compact JSON object (the first of two equal names
// wins); none when a value cannot be written as JSON (a NaN, an infinity).
std::optional<std::string> argumentsJSON(const std::vector<ActionComposerResolvedArgument>& arguments)
{
    // JsonObject::set is called only for a name that `names` has not held yet, so a later
    // duplicate cannot replace the value already in the object.
    JsonObject object;
    std::set<std::string> names;
    for (const auto& argument : arguments)
        if (names.insert(argument.name).second)
            object.set(argument.name, argument.value);
    try {
        return AnyCodableValue(std::move(object)).serialized(JsonWriteOptions {});
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

// A registry given to the model comes first; without one the shared registry serves, so the page
// reached here is the one other users of that registry see.
HTMLCardRuntimeRegistry& CanvasViewModel::htmlCardRuntimeRegistry() const
{
    return m_htmlRuntimeRegistry ? *m_htmlRuntimeRegistry : HTMLCardRuntimeRegistry::shared();
}

// Builds a self-calling async function that looks the handler up by name and awaits it.
// argumentsJSON is pasted in as source text, so it has to be complete, valid JSON; the function
// name goes in as an escaped literal instead.
std::string CanvasViewModel::htmlPublicFunctionInvocationScript(const std::string& jsFunction, const std::string& argumentsJSON)
{
    // For the function name reset, the key is "reset" with its quotes, and displayName is the bare
    // reset, which fits inside the quoted error message below.
    const std::string key = HTMLCardRuntimeRegistry::javaScriptStringLiteral(jsFunction);
    // The literal without its quotes is the same text escaped for a double-quoted string.
    const std::string displayName = key.substr(1, key.size() - 2);
    // Both checks throw inside the async function, so a missing registry or handler rejects the
    // same promise that a failure in the handler would. The final await keeps that promise open
    // until an asynchronous handler has finished.
    return "(async function () {\n"
           "  const registry = window.TolvinPublicFunctions;\n"
           "  if (!registry || typeof registry !== \"object\") {\n"
           "    throw new Error(\"window.TolvinPublicFunctions is unavailable.\");\n"
           "  }\n"
           "  const handler = registry["
        + key
        + "];\n"
          "  if (typeof handler !== \"function\") {\n"
          "    throw new Error(\"Public function "
        + displayName
        + " is not defined.\");\n"
          "  }\n"
          "  const args = "
        + argumentsJSON
        + ";\n"
          "  return await handler(args);\n"
          "})();";
}

void CanvasViewModel::invokeHTMLPublicFunction(const ActionInputSubmission::LocalActionInvocation& invocation, const std::vector<Uuid>& targets)
{
    if (!std::holds_alternative<CardActionExecution::HTMLPublicFunction>(invocation.action.execution.value))
        return;
    // Encoded once for all targets. A failed encoding does not stop the loop: the empty value is
    // passed on, and each started task logs it for its own card.
    const auto json = argumentsJSON(invocation.arguments);
    if (targets.empty() || !m_taskScheduler)
        return;
    // Targets are handled independently: one that is gone, is not an HTML card or does not offer
    // the function is passed over without a log entry, and the rest still run.
    for (const Uuid& id : targets) {
        const CanvasCard* found = card(id);
        if (!found || found->card.kind != CardKind::html)
            continue;
        const auto functions = found->card.htmlPublicFunctions();
        // The function is looked up on each card by its normalized id, so one action can lead to
        // differently named JavaScript functions on different cards.
        const auto function = std::ranges::find_if(functions, [&](const auto& candidate) {
            return "html-public:" + CardAction::normalizedHTMLFunctionID(candidate.id) == invocation.action.semanticKey;
        });
        if (function == functions.end())
            continue;
        // A side below 40 is raised to 40: a card measured 0 by 300 asks for a page of 40 by 300.
        const Size preferred { std::max(found->actualWidth, 40.0), std::max(found->actualHeight, 40.0) };
        m_taskScheduler->start(runHTMLPublicFunction(id, found->card, projectURL(), preferred, *function, json));
    }
}

// The parameters are taken by value because they live on in the coroutine across its suspensions,
// when the caller's loop variables are gone.
Task<void> CanvasViewModel::runHTMLPublicFunction(Uuid cardId, CardData captured, std::filesystem::path projectURL, Size preferredSize,
    HTMLCardPublicFunction function, std::optional<std::string> json)
{
    // The card may have changed or left the board before the task runs: its present data is
    // preferred, and the captured copy stands in when it is gone. `data` is a copy, so nothing
    // below reads through the pointer after a suspension.
    const CanvasCard* current = card(cardId);
    const CardData data = current ? current->card : std::move(captured);
    if (!json) {
        logFailure(cardId, "Public function arguments could not be encoded to JSON.");
        co_return;
    }
    HTMLCardRuntimeRegistry& registry = htmlCardRuntimeRegistry();
    const Size size { std::max(preferredSize.width, 1.0), std::max(preferredSize.height, 1.0) };
    const auto view = registry.webView(cardId, data, projectURL, size);
    if (!view) {
        logFailure(cardId, "The web engine is not available.");
        co_return;
    }
    // The wait is given one second, written in nanoseconds. Its outcome is not looked at; if the
    // page still has no function registry, the script's own check reports it.
    auto waiting = registry.waitForRuntimeReadyIfNeeded(cardId, std::chrono::nanoseconds(1'000'000'000));
    co_await std::move(waiting);

    std::optional<std::string> failure;
    try {
        // The value the handler returns is dropped; what the call changes comes back through the
        // persisted state read below.
        auto evaluation = HTMLCardRuntimeRegistry::evaluateJavaScriptAwaitingPromise(htmlPublicFunctionInvocationScript(function.jsFunction, *json), view);
        co_await std::move(evaluation);
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (failure) {
        logFailure(cardId, *failure);
        co_return;
    }
    std::optional<std::string> state;
    try {
        // Read only after the handler's promise has settled, so changes it made while running
        // asynchronously are included.
        auto reading = HTMLCardRuntimeRegistry::currentPersistedStateJSON(view);
        std::optional<std::string> read = co_await std::move(reading);
        state = std::move(read);
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (failure) {
        logFailure(cardId, *failure);
        co_return;
    }
    // Reached only when both the call and the read succeeded. The notification is posted before
    // the card takes the new state, and a read that gave no state is passed on as none.
    m_notificationCenter.post(CanvasNotifications::htmlCardRuntimeDidUpdate, nullptr, { { CanvasNotifications::Key::cardId, cardId } });
    updateHTMLPersistedState(cardId, std::move(state));
}

} // namespace tolvin::desktop
