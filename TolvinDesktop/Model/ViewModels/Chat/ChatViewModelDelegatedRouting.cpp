// Which agent runs a delegated task: one structured LLM call (the "MessagesStructured"
// pipeline with the primary provider) picks Codex ("codex_spark") or Claude Code
// ("sonnet_4_6"); the pick then moves to the other agent only when the preferred one is
// not usable and the other is. A failed or unreadable answer starts from "codex_spark".
#include "Model/ViewModels/Chat/ChatViewModel.hpp"

#include "LLM/BackendProxyEndpoint.hpp"
#include "LLM/LLMProviderConfigLoader.hpp"
#include "Model/Kit/Awaiters.hpp"
#include "Model/Services/Analytics.hpp"
#include "Pipeline/Execution/Pipelines.hpp"
#include "Platform/Substrings.hpp"
#include "Platform/Unicode.hpp"

#include <map>
#include <variant>

namespace tolvin::desktop {

namespace {

// The two target names are spelled out here, in the response schema and in the raw values the
// decoder accepts. They have to agree: a name missing from the decoder's side turns a valid answer
// into a router failure.
constexpr std::string_view routerSystemPrompt[] = {
    "You route Tolvin delegated tasks to one of two external agent targets: \"codex_spark\" or \"sonnet_4_6\".",
    "Return ONLY JSON matching the schema.",
    "",
    "Choose \"codex_spark\" for:",
    "- internet research and report tasks",
    "- answering questions, summarizing, extracting facts, or giving explanations",
    "- simple board operations on one card or a small selection: add, edit, move, hide/show, rewrite, summarize",
    "- straightforward local mutations that do not require broad orchestration",
    "",
    "Choose \"sonnet_4_6\" for:",
    "- complex, multi-step tasks with several dependent phases",
    "- creating or editing presentations, decks, or slide-heavy artifacts",
    "- tasks likely to require scripts, generated files, compile/run/fix loops, or broad orchestration",
    "- large batch operations, especially when the scope is around 10 or more cards",
    "- broad board restructuring or other high-coordination workflows",
    "",
    "Default to \"codex_spark\" when uncertain. Do not escalate to \"sonnet_4_6\" just because the task sounds ambitious; it must clearly require multi-step orchestration.",
};

// Any kind other than a selection is reported as "board", both to the router and in the analytics
// properties.
std::string_view scopeKindName(const ChatScopeSnapshot& scope)
{
    return scope.kind == ChatScopeSnapshot::Kind::selection ? "selection" : "board";
}

// The router's answer: "model" one of the two targets, "rationale" a string when present.
DelegatedTaskRouteTarget decodeRouteDecision(const AnyCodableValue& value)
{
    // Null is passed along from step to step, so a value that is not an object, a missing key, a
    // model that is not a string and an unknown name all end in the same throw.
    const AnyCodableValue* model = value.kind() == AnyCodableValue::Kind::object ? value["model"] : nullptr;
    const std::string* text = model ? model->stringValue() : nullptr;
    const auto target = text ? fromRawValue<DelegatedTaskRouteTarget>(*text) : std::nullopt;
    if (!target)
        throw std::runtime_error("The router's answer has no valid \"model\".");
    // The value is known to be an object by now, since the model was read from it. Only the type
    // of the rationale is checked; its text is not used.
    if (const AnyCodableValue* rationale = value["rationale"]; rationale && !rationale->stringValue())
        throw std::runtime_error("The router's \"rationale\" is not a string.");
    return *target;
}

} // namespace

// Counts the scope's cards by kind. The ordered map sorts the entries by kind name, so the order
// of the cards does not change the text: kinds b, a, b give "a=1, b=2".
std::string ChatViewModel::delegatedTaskScopeKindSummary(const ChatScopeSnapshot& scope)
{
    if (scope.scopeCards.empty())
        return "none";
    std::map<std::string, int64_t> counts;
    for (const auto& card : scope.scopeCards)
        ++counts[std::string(rawValue(card->card.kind))];
    std::vector<std::string> entries;
    for (const auto& [kind, count] : counts)
        entries.push_back(kind + "=" + std::to_string(count));
    return substrings::joined(entries, ", ");
}

// Builds the two-message conversation for the router: the fixed rules as the system message, then
// the request with a short description of its scope. Card contents are not included, only the
// label, the count and the kinds.
std::string ChatViewModel::delegatedTaskRouterMessagesJSON(std::string_view text, const ChatScopeSnapshot& scope, DelegatedTaskSource source)
{
    std::vector<std::string> lines(std::begin(routerSystemPrompt), std::end(routerSystemPrompt));
    // The count comes from cardCount while the kinds are counted from scopeCards, so the two lines
    // agree only as far as the snapshot keeps those fields in step.
    const std::string user = "Route this delegated " + std::string(routerPhrase(source)) + " task.\n\nuser_request: " + std::string(text)
        + "\nscope_kind: " + std::string(scopeKindName(scope)) + "\nscope_label: " + scope.label
        + "\nscope_card_count: " + std::to_string(scope.cardCount) + "\nscope_card_kinds: " + delegatedTaskScopeKindSummary(scope);
    JsonArray messages;
    messages.push_back(AnyCodableValue(JsonObject { { "role", "system" }, { "content", substrings::joined(lines, "\n") } }));
    messages.push_back(AnyCodableValue(JsonObject { { "role", "user" }, { "content", user } }));
    try {
        // Serializing the values, instead of pasting strings together, escapes quotes and line
        // breaks in the request so they cannot break the JSON.
        return AnyCodableValue(std::move(messages)).serialized();
    } catch (const std::exception&) {
        return "[]";
    }
}

// Describes the shape that decodeRouteDecision accepts: a required model from the two targets and
// an optional string rationale. The decoder checks the answer again, so a change here needs the
// matching change there.
AnyCodableValue ChatViewModel::delegatedTaskRouterResponseSchema()
{
    JsonArray targets;
    targets.push_back("codex_spark");
    targets.push_back("sonnet_4_6");
    JsonArray required;
    required.push_back("model");
    return JsonObject {
        { "type", "object" },
        { "properties",
            JsonObject {
                { "model", JsonObject { { "type", "string" }, { "enum", std::move(targets) } } },
                { "rationale", JsonObject { { "type", "string" } } },
            } },
        { "required", std::move(required) },
        { "additionalProperties", false },
    };
}

// Decides from the configuration alone whether a router call is worth starting. When it returns
// false, the caller skips the pipeline and starts from "codex_spark".
bool ChatViewModel::delegatedTaskRouterCanUsePrimaryConfiguration()
{
    const auto provider = LLMProviderConfigLoader::loadCatalog().primaryProvider();
    if (!provider)
        return false;
    // A local provider passes before the URL and key checks, so it needs neither kind of key.
    if (provider->provider == LLMProvider::local)
        return true;
    // Each kind of endpoint is judged by its own key. For a URL accepted as the proxy, an API key
    // does not count: without a route key the result is false even if the API key is set.
    if (!BackendProxyEndpoint::isTrustedProxyURL(provider->baseURL))
        return provider->apiKey && !provider->apiKey->empty();
    return provider->proxyRouteKey && !unicode::trimmingWhitespace(*provider->proxyRouteKey).empty();
}

// Whichever way the target is found, it goes through resolvedDelegatedTaskExecutionSelection, so
// availability is weighed on every path. The parameters are taken by value because the coroutine
// can suspend and must not depend on the caller's arguments.
Task<DelegatedTaskExecutionSelection> ChatViewModel::delegatedTaskExecutionSelection(std::string text, ChatScopeSnapshot scope,
    DelegatedTaskSource source)
{
    // The override replaces the configuration check, the pipeline call and the analytics events,
    // but not the availability step.
    if (routeDelegatedTaskTargetOverride) {
        auto route = routeDelegatedTaskTargetOverride(text, scope, source);
        const auto target = co_await std::move(route);
        co_return co_await resolvedDelegatedTaskExecutionSelection(target);
    }
    if (!delegatedTaskRouterCanUsePrimaryConfiguration())
        co_return co_await resolvedDelegatedTaskExecutionSelection(DelegatedTaskRouteTarget::codexSpark);

    // The inputs are built before the hop to the worker and moved into the closure. It captures
    // nothing else, so the worker does not reach into this view model.
    Pipelines::Inputs inputs;
    inputs.emplace("messages", PipelineInputValue::string(delegatedTaskRouterMessagesJSON(text, scope, source)));
    // The dereference relies on the schema being a JSON object, which the schema function builds.
    inputs.emplace("schema", PipelineInputValue::json(*delegatedTaskRouterResponseSchema().objectValue()));
    // The pipeline blocks while the LLM answers: off the main loop. An error comes back as text.
    auto call = [inputs = std::move(inputs)]() -> std::variant<DelegatedTaskRouteTarget, std::string> {
        // Catching here makes a pipeline error, a missing output and a rejected answer arrive the
        // same way, as the string alternative, so one fallback below handles all three.
        try {
            const auto output = Pipelines::run(std::string(routerPipelineName), inputs).asJSON();
            if (!output)
                return std::string("No JSON output to decode");
            return decodeRouteDecision(*output);
        } catch (const std::exception& error) {
            return std::string(error.what());
        }
    };
    std::variant<DelegatedTaskRouteTarget, std::string> answer;
    // When m_routerWorker is set the call runs on that executor; otherwise onWorker runs it. Both
    // are awaited, so the code below starts with the answer in hand.
    if (m_routerWorker)
        answer = co_await onExecutor(*m_routerWorker, std::move(call));
    else
        answer = co_await onWorker(std::move(call));

    const AnalyticsProperties scopeProperties { { "scope_kind", std::string(scopeKindName(scope)) }, { "card_count", scope.cardCount } };
    if (const auto* target = std::get_if<DelegatedTaskRouteTarget>(&answer)) {
        // Resolved before the event is captured, so analytics can show the router's pick beside
        // what will run. With router_model "sonnet_4_6" and only Codex usable,
        // selected_claude_model is "none" and selected_codex_model is set.
        const auto selection = co_await resolvedDelegatedTaskExecutionSelection(*target);
        auto properties = scopeProperties;
        properties.emplace("source", std::string(rawValue(source)));
        properties.emplace("selected_mode", std::string(rawValue(selection.inputMode)));
        properties.emplace("selected_claude_model",
            selection.claudeModelProfile ? std::string(rawValue(*selection.claudeModelProfile)) : std::string("none"));
        properties.emplace("selected_codex_model",
            selection.codexModelProfile ? std::string(rawValue(*selection.codexModelProfile)) : std::string("none"));
        properties.emplace("router_model", std::string(rawValue(*target)));
        Analytics::capture("delegated_task_mode_routed", properties);
        co_return selection;
    }
    // The variant has two alternatives and the target was ruled out above, so reading the string
    // cannot throw.
    agentLogger.error("delegated_task_router_failed",
        { { "source", rawValue(source) }, { "fallback_model", "codex_spark" }, { "error", std::get<std::string>(answer) } });
    auto properties = scopeProperties;
    properties.emplace("source", std::string(rawValue(source)));
    properties.emplace("fallback_model", "codex_spark");
    Analytics::capture("delegated_task_mode_router_failed", properties);
    co_return co_await resolvedDelegatedTaskExecutionSelection(DelegatedTaskRouteTarget::codexSpark);
}

// Turns a target into a mode and model profile, checking the preferred agent first and the other
// only if that one is not usable. If neither is, the preferred one is still returned, so the
// caller gets a selection instead of an error.
Task<DelegatedTaskExecutionSelection> ChatViewModel::resolvedDelegatedTaskExecutionSelection(DelegatedTaskRouteTarget preferredTarget)
{
    const DelegatedTaskExecutionSelection claudeSonnet { ChatInputMode::claudeAgent, CoreClaudeAgentModelProfile::sonnet46, std::nullopt };
    const DelegatedTaskExecutionSelection claudeHaiku { ChatInputMode::claudeAgent, CoreClaudeAgentModelProfile::haiku45, std::nullopt };
    const DelegatedTaskExecutionSelection codexSpark { ChatInputMode::codexAgent, std::nullopt, CoreCodexAgentModelProfile::codexSpark };
    // A lambda coroutine reads its captures from the closure object, so the closure must outlive
    // the awaited task. Keeping both lambdas as named locals of this coroutine ensures that.
    const auto claudeUsable = [this]() -> Task<bool> {
        if (runClaudeAgentOverride)
            co_return true;
        // The refresh has to finish before the availability is read, or the answer would rest on
        // the earlier state. An override skips the probe and counts as usable.
        co_await refreshClaudeAvailability(false);
        co_return claudeAvailability() && claudeAvailabilityIsHealthy();
    };
    const auto codexUsable = [this]() -> Task<bool> {
        if (runCodexAgentOverride)
            co_return true;
        co_await refreshCodexAvailability(false);
        co_return codexAvailability() && codexAvailability()->code == CoreCodexAgentAvailabilityCode::healthy;
    };
    if (preferredTarget == DelegatedTaskRouteTarget::sonnet46) {
        if (co_await claudeUsable())
            co_return claudeSonnet;
        if (co_await codexUsable())
            co_return codexSpark;
        co_return claudeSonnet;
    }
    if (co_await codexUsable())
        co_return codexSpark;
    // The fallback from Codex uses the Haiku profile, not Sonnet; Sonnet is returned only when it
    // was the preferred target.
    if (co_await claudeUsable())
        co_return claudeHaiku;
    co_return codexSpark;
}

} // namespace tolvin::desktop
