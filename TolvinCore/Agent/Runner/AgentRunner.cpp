/*
 * Drives a planner model and a set of tools in a loop until there is a message for the user. Each
 * pass asks for a JSON plan, retrying with the reason when an attempt fails, then either ends with
 * the plan's answer or question or executes its tool calls and folds the compacted observations
 * into the state behind the next prompt. AgentRunner holds the parts that runs share, while a Run
 * on the stack holds what changes during one run. Read tools are lent before tool specs are
 * loaded, and raw observations are used before compaction consumes them. Every ending goes through
 * finalize, which records the outcome.
 */
#include "Agent/Runner/AgentRunner.hpp"

#include "Agent/AgentError.hpp"
#include "Agent/AgentToolCoding.hpp"
#include "Agent/Runner/AgentPlanRules.hpp"
#include "Agent/Runner/AgentRunnerEventChannel.hpp"
#include "Agent/Runner/AgentRunnerLog.hpp"
#include "Agent/Runner/NoProgressDetection.hpp"
#include "Agent/Runner/ObservationCompaction.hpp"
#include "Agent/Runner/PlannerImageSources.hpp"
#include "Agent/Runner/PlannerPromptBuilder.hpp"
#include "Agent/Runner/PlannerScratchpad.hpp"
#include "Agent/Runner/PlannerSystemPrompt.hpp"
#include "Agent/Runner/RunScopedToolLease.hpp"
#include "Agent/Runner/ToolCallExecution.hpp"
#include "Agent/Runner/ToolOutputReading.hpp"
#include "Agent/Tools/RunState/ReadConversationMemoryTool.hpp"
#include "Agent/Tools/RunState/ReadConversationStateTool.hpp"
#include "Agent/Tools/RunState/ReadObservationArtifactTool.hpp"
#include "Agent/Tools/RunState/ReadProjectCheckpointStateTool.hpp"
#include "Agent/Tools/RunState/ReadTaskStateTool.hpp"
#include "Platform/DateFormatting.hpp"

#include <algorithm>
#include <atomic>
#include <limits>
#include <map>
#include <set>

namespace tolvin {

namespace {

constexpr size_t recentConversationRunCount = 4;
constexpr int64_t maxCheckpointEntriesPerProject = 120;
constexpr std::string_view toolDetailsToolName = "tool_details";

// Planner attempts per step: the retries plus one, and never fewer than one.
int64_t plannerAttempts(int64_t maxPlannerRetries)
{
    // Clamping first makes a negative setting mean one attempt: -5 gives 1, 0 gives 1 and 2 gives
    // 3. The largest int64_t is returned as it is, because adding one to it would be signed
    // overflow.
    const auto retries = std::max<int64_t>(maxPlannerRetries, 0);
    return retries == std::numeric_limits<int64_t>::max() ? retries : retries + 1;
}

} // namespace

// One run: its working state, its step loop and its endings. Lives on the stack of
// AgentRunner::run; the read tools it lends go back when it is destroyed.
class AgentRunner::Run {
public:
    Run(const AgentRunner& runner, Request request, std::stop_token stopToken);

    AgentResult execute();

private:
    using RunMemory = AgentConversationMemoryStore::RunMemory;

    void lendReadTools();
    void loadRunContext();
    std::optional<AgentResult> runStep();
    // Folds one step's observations into the run's state. An empty return means the step index has
    // moved on and the loop should plan again; a result ends the run.
    std::optional<AgentResult> afterCalls(const AgentPlan& plan, const ToolCallExecution::PreparedCalls& prepared,
        std::vector<AgentObservation> observations);

    AgentPlan planWithRetries();
    AgentPlan runPlanner(int64_t attempt, const std::optional<std::string>& feedback);

    AgentResult answerEnding(const AgentPlan& plan);
    AgentResult questionEnding(const AgentPlan& plan);
    AgentResult finalizeWithApology(std::string_view reason, std::optional<double> confidence);
    AgentResult finalize(AgentOutcome outcome, std::string message, std::optional<double> confidence);

    void emit(AgentRunnerEvent event) const { m_runner.m_events->emit(std::move(event)); }
    Date now() const { return m_runner.m_now(); }
    bool hasConversationMemory() const { return m_request.conversationMemoryStore && m_request.conversationID; }
    void advanceStep();

    const AgentRunner& m_runner;
    const AgentRunnerConfiguration& m_config;
    const Request m_request;
    const std::stop_token m_stopToken;
    // Members initialise in declaration order, and m_runState is built from the request, the run
    // id and the start time, so those three must stay declared above it.
    const Uuid m_runID;
    const Date m_startedAt;
    const std::shared_ptr<AgentRunStateStore> m_runState;
    const std::shared_ptr<AgentObservationArtifactStore> m_artifacts;
    RunScopedToolLease m_readTools;

    std::vector<RunMemory> m_recentConversationRuns;
    // Specs by tool name: this map starts with the whole registry, while m_knownToolDetails holds
    // just the specs shown in full to the planner. A decoded tool_details output updates both.
    std::map<std::string, AgentToolSpec> m_toolSpecsByName;
    std::map<std::string, AgentToolSpec> m_knownToolDetails;

    int64_t m_stepIndex = 0;
    // The step index for thinking text that tools report from other threads.
    const std::shared_ptr<std::atomic<int64_t>> m_currentStepIndex = std::make_shared<std::atomic<int64_t>>(0);
    int64_t m_toolCallsExecuted = 0;
    int64_t m_consecutiveToolErrorSteps = 0;
    int64_t m_consecutiveNoProgressSteps = 0;
    int64_t m_expansionLevel = 0;
    // Set by a step with a failed call and cleared by a step without one. Until then it goes into
    // every planner attempt of the following step.
    std::optional<std::string> m_pendingToolErrorFeedback;
    // Counts from 1, unlike the attempt number passed to runPlanner, which counts from 0.
    int64_t m_acceptedAttempt = 0;

    std::vector<AgentObservation> m_observations;
    // Only the step just finished, replaced each time, whereas m_observations grows over the whole
    // run. The prompt builder receives both.
    std::vector<AgentObservation> m_latestStepObservations;
    std::vector<AgentStep> m_steps;
    PlannerScratchpad m_scratchpad;
    std::set<std::string> m_seenFingerprints;
    MutationBookkeeping m_mutations;
};

// The event channel copies m_now, so m_now must be declared, and therefore initialised, before
// m_events. The fallbacks are chosen here once, so later code can call both clock functions
// without testing for empty ones.
AgentRunner::AgentRunner(std::shared_ptr<const LLMChatClient> plannerClient, std::shared_ptr<AgentToolRegistry> toolRegistry,
    AgentRunnerConfiguration config, EventHandler eventHandler, Environment environment)
    : m_plannerClient(std::move(plannerClient))
    , m_toolRegistry(std::move(toolRegistry))
    , m_config(std::move(config))
    , m_now(environment.now ? std::move(environment.now) : std::function<Date()>([] { return std::chrono::system_clock::now(); }))
    , m_currentTimeZone(environment.currentTimeZone ? std::move(environment.currentTimeZone)
                                                    : std::function<std::string()>(DateFormatting::currentTimeZoneIdentifier))
    , m_events(std::make_shared<const AgentRunnerEventChannel>(std::move(eventHandler),
          environment.eventExecutor ? *environment.eventExecutor : Executor::main(), m_now))
{
}

AgentRunner::~AgentRunner() = default;

AgentResult AgentRunner::run(Request request, std::stop_token stopToken) const
{
    // A fresh Run for each call keeps counters, observations and feedback of overlapping runs
    // apart, which is what lets this method be const.
    Run run(*this, std::move(request), std::move(stopToken));
    return run.execute();
}

AgentRunner::Run::Run(const AgentRunner& runner, Request request, std::stop_token stopToken)
    : m_runner(runner)
    , m_config(runner.m_config)
    , m_request(std::move(request))
    , m_stopToken(std::move(stopToken))
    , m_runID(Uuid::random())
    , m_startedAt(runner.m_now())
    , m_runState(std::make_shared<AgentRunStateStore>(m_runID, m_request.query, m_request.history, m_request.queryImageSources, m_startedAt,
          runner.m_now))
    , m_artifacts(std::make_shared<AgentObservationArtifactStore>(m_config.maxObservationArtifacts, m_config.maxObservationArtifactChars, "obs_",
          runner.m_now))
    , m_readTools(*runner.m_toolRegistry)
{
}

AgentResult AgentRunner::Run::execute()
{
    AgentRunnerLog::query(m_request.query, m_request.history.size());
    emit({ .stage = AgentRunnerStage::started, .runID = m_runID, .message = "Agent run started." });
    try {
        lendReadTools();
        loadRunContext();
        // The index advances only at the end of afterCalls, the one path on which runStep returns
        // nothing, so the loop cannot repeat an index. With maxSteps 3 the steps are 0, 1 and 2;
        // with 0 or less the planner is never asked and the apology follows at once.
        while (m_stepIndex < m_config.maxSteps) {
            if (auto result = runStep())
                return std::move(*result);
        }
        return finalizeWithApology("Reached maximum planning steps before task completion.", std::nullopt);
    } catch (const std::exception& error) {
        // Only a fault outside the planner and the tools (which report theirs) gets here;
        // the run still ends with an answer.
        return finalizeWithApology("Unexpected failure: " + std::string(error.what()), std::nullopt);
    }
}

// Must run before loadRunContext, which takes its snapshot of the registry's specs once; tools
// lent later would be missing from the spec maps.
void AgentRunner::Run::lendReadTools()
{
    m_readTools.lend(std::make_shared<ReadConversationStateTool>(m_runState));
    m_readTools.lend(std::make_shared<ReadTaskStateTool>(m_runState));
    if (hasConversationMemory())
        m_readTools.lend(std::make_shared<ReadConversationMemoryTool>(m_request.conversationMemoryStore, *m_request.conversationID));
    if (const auto& project = m_config.plannerImageProjectURL) {
        auto checkpoints = std::make_shared<const WorkspaceProjectMutationCheckpointStore>(std::make_shared<const WorkspaceProjectSnapshotStore>(),
            maxCheckpointEntriesPerProject);
        m_readTools.lend(std::make_shared<ReadProjectCheckpointStateTool>(*project, std::move(checkpoints)));
    }
    // Shares the artifact store that afterCalls hands to compaction, so the planner can ask for
    // output that was parked there.
    m_readTools.lend(std::make_shared<ReadObservationArtifactTool>(m_artifacts));
}

void AgentRunner::Run::loadRunContext()
{
    if (hasConversationMemory()) {
        auto runs = m_request.conversationMemoryStore->runs(*m_request.conversationID);
        // Taking the smaller number keeps the start iterator inside the vector. Of 6 stored runs
        // the entries at 2 to 5 are kept; of 2 stored runs, both. The entries can be moved out
        // because runs is a local value.
        const auto kept = std::min(runs.size(), recentConversationRunCount);
        m_recentConversationRuns.assign(std::make_move_iterator(runs.end() - static_cast<std::ptrdiff_t>(kept)), std::make_move_iterator(runs.end()));
    }
    const auto specs = m_runner.m_toolRegistry->allSpecs();
    for (const auto& spec : specs)
        m_toolSpecsByName.insert_or_assign(spec.name, spec);
    // The configured core tools that are registered, each once.
    for (const auto& name : m_config.plannerPreloadedCoreToolNames) {
        // A configured name without a registered tool is skipped, so the list may name tools that
        // this run doesn't offer.
        if (auto spec = m_toolSpecsByName.find(name); spec != m_toolSpecsByName.end())
            m_knownToolDetails.insert_or_assign(name, spec->second);
    }
    // Added whether or not the configuration lists it, since its output is how afterCalls learns
    // further specs during the run.
    if (auto details = m_toolSpecsByName.find(std::string(toolDetailsToolName)); details != m_toolSpecsByName.end())
        m_knownToolDetails.insert_or_assign(details->first, details->second);
}

// Plans one step and acts on the decision. A returned result ends the run; an empty return comes
// only from afterCalls, after it has advanced the step index.
std::optional<AgentResult> AgentRunner::Run::runStep()
{
    AgentPlan plan;
    try {
        // planWithRetries turns the failure of its last attempt into an AgentError, which is
        // caught here. Other exception types pass on to the handler in execute.
        plan = planWithRetries();
    } catch (const AgentError& error) {
        return finalizeWithApology("Planner failed: " + std::string(error.what()), std::nullopt);
    }

    // Recorded before the tools run, while the pending feedback and expansion level are still the
    // ones this plan was made with; afterCalls may change both.
    m_runState->recordPlan(m_stepIndex, plan, m_acceptedAttempt, m_pendingToolErrorFeedback, m_expansionLevel);
    // Pushed before the tools run, because afterCalls attaches the observations to m_steps.back().
    // A plan that ends the run is therefore also among the result's steps.
    m_steps.push_back({ .index = m_stepIndex, .plan = plan });
    const auto firstTool = plan.toolCalls.empty() ? std::nullopt : std::optional(plan.toolCalls.front().name);
    emit({ .stage = AgentRunnerStage::planReady, .runID = m_runID, .stepIndex = m_stepIndex, .toolName = firstTool, .decision = plan.decision,
        .message = "Plan ready." });
    AgentRunnerLog::plan(m_stepIndex, plan);

    switch (plan.decision) {
    case AgentPlanDecision::answer: return answerEnding(plan);
    case AgentPlanDecision::askUser: return questionEnding(plan);
    case AgentPlanDecision::callTool: break;
    }
    if (plan.toolCalls.empty())
        return finalizeWithApology("Planner returned call_tool without tool_calls payload.", plan.confidence);

    const auto prepared = ToolCallExecution::prepare(plan.toolCalls, m_mutations);
    // The budget is checked for the plan as a whole before anything executes. With a limit of 10
    // and 8 calls done, a plan with 2 calls to execute goes ahead, while one with 3 ends the run
    // without starting any of them.
    if (m_config.maxToolCalls < m_toolCallsExecuted + static_cast<int64_t>(prepared.indicesToExecute.size()))
        return finalizeWithApology("Reached maximum tool calls before task completion.", plan.confidence);

    const ToolCallExecution execution({
        .registry = *m_runner.m_toolRegistry,
        .events = m_runner.m_events,
        .runID = m_runID,
        .stepIndex = m_stepIndex,
        .currentStepIndex = m_currentStepIndex,
        .stopToken = m_stopToken,
    });
    // Receives the call count as it was before this step; afterCalls adds this step's calls
    // afterwards.
    auto observations = execution.execute(plan, prepared, m_toolCallsExecuted, m_mutations);
    return afterCalls(plan, prepared, std::move(observations));
}

std::optional<AgentResult> AgentRunner::Run::afterCalls(const AgentPlan& plan, const ToolCallExecution::PreparedCalls& prepared,
    std::vector<AgentObservation> observations)
{
    std::vector<AgentObservation> failed;
    // One failed call is enough to make the whole step count as failed, even if its other calls
    // succeeded. The feedback is built from the raw observations, before compaction.
    std::copy_if(observations.begin(), observations.end(), std::back_inserter(failed), [](const auto& observation) { return observation.error.has_value(); });
    if (!failed.empty()) {
        const auto count = m_consecutiveToolErrorSteps + 1;
        auto feedback = ToolOutputReading::buildToolErrorFeedback(failed);
        // With maxToolErrorRetries 2, two failing steps in a row are tolerated and the third ends
        // the run; with 0 the first one does. This return comes before the observations are
        // stored, so the result holds the last step's plan without them.
        if (count > m_config.maxToolErrorRetries)
            return finalizeWithApology("Tool failures after " + std::to_string(m_config.maxToolErrorRetries) + " retries.", plan.confidence);
        m_pendingToolErrorFeedback = std::move(feedback);
        m_consecutiveToolErrorSteps = count;
    } else {
        m_pendingToolErrorFeedback.reset();
        m_consecutiveToolErrorSteps = 0;
    }

    // Has to read the raw output, before compaction below can replace a long one. Newly learned
    // specs reach the planner in the next step's prompt.
    for (const auto& observation : observations) {
        if (observation.toolName != toolDetailsToolName || !observation.output)
            continue;
        try {
            auto spec = decode<AgentToolSpec>(*observation.output);
            m_knownToolDetails.insert_or_assign(spec.name, spec);
            m_toolSpecsByName.insert_or_assign(spec.name, std::move(spec));
        } catch (const std::exception&) {
            // Documentation that does not read as a spec is simply not kept.
        }
    }

    std::vector<MutationBookkeeping::Call> calls;
    // Pairs each observation with the signature at the same index, so the two vectors must stay in
    // call order. The entries point into observations, which is why recordStep must finish before
    // the next loop moves those elements away.
    for (size_t index = 0; index < observations.size(); ++index)
        calls.push_back({ prepared.signatures[index], &observations[index] });
    const bool mutationAdvanced = m_mutations.recordStep(calls);

    std::vector<AgentObservation> compacted;
    // Leaves the raw observations moved from; everything below must use the compacted ones.
    for (auto& observation : observations)
        compacted.push_back(ObservationCompaction::compactForPlanner(std::move(observation), *m_artifacts, m_config.maxObservationChars));

    // Counts the calls chosen for execution, not the observations, so skipped repeats use up no
    // budget.
    m_toolCallsExecuted += static_cast<int64_t>(prepared.indicesToExecute.size());
    // The same compacted observations go to the result, the run state read by the lent tools, the
    // scratchpad and the current step, so that these agree on what happened.
    m_observations.insert(m_observations.end(), compacted.begin(), compacted.end());
    m_runState->recordObservations(m_stepIndex, compacted);
    for (const auto& observation : compacted)
        m_scratchpad.record(observation);
    m_steps.back().recordObservations(compacted);

    const auto progress = NoProgressDetection::stepNoProgressSummary(compacted, mutationAdvanced, m_seenFingerprints);
    // Any step with progress sets the count back to 0. The limit is inclusive here, unlike the one
    // for tool errors: with a maximum of 2, the second step in a row without progress ends the
    // run.
    m_consecutiveNoProgressSteps = progress.noProgress ? m_consecutiveNoProgressSteps + 1 : 0;
    if (m_consecutiveNoProgressSteps >= m_config.maxConsecutiveNoProgressSteps) {
        return finalizeWithApology("Unable to make progress after " + std::to_string(m_consecutiveNoProgressSteps) + " consecutive steps.",
            plan.confidence);
    }

    // Rises by one for each such plan and is never lowered during a run. With a maximum of 2 it
    // goes 0, 1, 2 and then stays at 2.
    if (plan.needMoreInfo)
        m_expansionLevel = std::min(m_config.maxExpansionLevel, m_expansionLevel + 1);
    // The last use of compacted, so it can be moved. It must come after the insert into
    // m_observations and the progress check, which still read it.
    m_latestStepObservations = std::move(compacted);
    advanceStep();
    return std::nullopt;
}

void AgentRunner::Run::advanceStep()
{
    ++m_stepIndex;
    // Keeps the shared copy equal to m_stepIndex; change the index only through this method, or
    // thinking text from tools would carry an old step.
    m_currentStepIndex->store(m_stepIndex);
}

// Asks the planner until a plan passes validation and returns that plan. A failed call and a
// rejected plan use up the same attempts, and the reason goes into the next prompt. If the last
// attempt fails too, its reason is thrown as an AgentError.
AgentPlan AgentRunner::Run::planWithRetries()
{
    const auto catalog = m_runner.m_toolRegistry->catalog();
    std::set<std::string> toolNames;
    std::map<std::string, AgentToolCatalogEntry> catalogByName;
    for (const auto& entry : catalog) {
        toolNames.insert(entry.name);
        catalogByName.insert_or_assign(entry.name, entry);
    }

    const auto attempts = plannerAttempts(m_config.maxPlannerRetries);
    std::optional<std::string> failure;
    for (int64_t attempt = 1; attempt <= attempts; ++attempt) {
        const auto planning = [&](std::string message) {
            emit({ .stage = AgentRunnerStage::planning, .runID = m_runID, .stepIndex = m_stepIndex, .attempt = attempt, .message = std::move(message) });
        };
        planning("Planning attempt " + std::to_string(attempt) + ".");
        // On the first attempt there is no failure yet, so only tool errors from the previous step
        // can contribute. Later attempts also carry the latest failure, which replaces the one
        // before it.
        const auto feedback = AgentPlanRules::combinedFeedback(failure, m_pendingToolErrorFeedback);
        const bool isLast = attempt == attempts;

        AgentPlan plan;
        try {
            plan = runPlanner(attempt - 1, feedback);
        } catch (const std::exception& error) {
            planning("Planner call failed, retrying.");
            if (isLast)
                throw AgentError::invalidPlan(error.what());
            failure = error.what();
            continue;
        }
        // A returned text is the reason for rejection; an empty optional means the plan is
        // accepted.
        if (auto rejection = AgentPlanRules::validate(plan, toolNames, catalogByName)) {
            planning("Planner output invalid, retrying.");
            if (isLast)
                throw AgentError::invalidPlan(*rejection);
            failure = std::move(rejection);
            continue;
        }
        m_acceptedAttempt = attempt;
        return plan;
    }
    // Not reached: the last attempt returns or throws.
    throw AgentError::invalidPlan("No planner attempt was made.");
}

// Makes one planner call and decodes the reply into a plan. Catalog, time zone and date are
// fetched again for each attempt. Exceptions are left to planWithRetries, which counts them as a
// failed attempt.
AgentPlan AgentRunner::Run::runPlanner(int64_t attempt, const std::optional<std::string>& feedback)
{
    const auto catalog = m_runner.m_toolRegistry->catalog();
    const auto timeZone = m_runner.m_currentTimeZone();
    const auto systemPrompt = PlannerSystemPrompt::build(m_config.plannerVisionEnabled, PlannerPromptBuilder::currentDateString(now(), timeZone));
    const auto schema = AgentPlanRules::plannerSchema();
    // The user prompt is not part of the key, so new observations or feedback don't change it,
    // while a different system prompt, schema or catalog can.
    const auto cacheKey = PlannerPromptBuilder::promptCacheKey(systemPrompt, schema, catalog,
        PlannerPromptBuilder::cacheNamespace(m_request.conversationID, m_runID));
    const auto scratchSummary = m_scratchpad.rendered();
    const auto userPrompt = PlannerPromptBuilder(m_config).userPrompt({
        .query = m_request.query,
        .history = m_request.history,
        .recentConversationRuns = m_recentConversationRuns,
        .conversationGuide = m_request.conversationGuide,
        .catalog = catalog,
        .knownToolDetails = m_knownToolDetails,
        .observations = m_observations,
        .latestStepObservations = m_latestStepObservations,
        .expansionLevel = m_expansionLevel,
        .feedback = feedback,
        .scratchSummary = scratchSummary,
        .attempt = attempt,
        .stepIndex = m_stepIndex,
        .now = now(),
        .timeZone = timeZone,
    });
    // With vision off the cap is 0, whatever number of attachments is configured.
    const auto imageCap = m_config.plannerVisionEnabled ? m_config.maxPlannerImageAttachments : 0;
    const auto images = PlannerImageSources(imageCap, m_config.plannerImageProjectURL)
                            .collect(m_request.queryImageSources, m_request.history, m_observations, m_toolSpecsByName, m_stepIndex);

    // The reply must follow the plan schema, and no response tools are offered: the planner names
    // its tool calls inside the JSON, and runStep executes them.
    ChatRequest request {
        .messages = { ChatMessage(ChatMessage::Role::system, systemPrompt) },
        .temperature = m_config.plannerTemperature,
        .maxTokens = m_config.plannerMaxTokens,
        .stream = false,
        .responseFormat = ChatRequest::ResponseFormat::jsonSchema("agent_plan", schema, true),
        .responseTools = {},
        .promptCacheKey = cacheKey,
        .reasoningEffort = "low",
    };
    // Without images the message is plain text. Otherwise the prompt is the first part and the
    // images follow in the order they were collected.
    if (images.empty()) {
        request.messages.emplace_back(ChatMessage::Role::user, userPrompt);
    } else {
        std::vector<ChatMessage::Part> parts { ChatMessage::TextPart { userPrompt } };
        for (const auto& image : images)
            parts.push_back(ChatMessage::ImageURLPart { image });
        request.messages.emplace_back(ChatMessage::Role::user, std::move(parts));
    }

    // Thinking text goes straight to the handler, unlogged; the runner may be gone by then.
    const std::weak_ptr<const AgentRunnerEventChannel> events = m_runner.m_events;
    // Captures values and a weak pointer, never this, because the Run lives on the stack and a
    // late chunk could otherwise reach a destroyed object.
    const auto onChunk = [events, runID = m_runID, step = m_stepIndex, attempt](const LLMStreamChunk& chunk) {
        // Other chunks are dropped, since they would show the user pieces of the raw JSON plan;
        // the plan is decoded from the complete response instead.
        if (chunk.text.empty() || chunk.kind != LLMStreamChunk::Kind::thinking)
            return;
        if (auto channel = events.lock()) {
            // Adding one brings the attempt back to the count from 1 that the planning events use.
            channel->deliver({ .stage = AgentRunnerStage::planning, .runID = runID, .stepIndex = step, .attempt = attempt + 1,
                .thinkingDelta = chunk.text });
        }
    };
    const auto response = m_runner.m_plannerClient->sendChatStream(request, onChunk, m_stopToken);
    return m_runner.m_plannerClient->decodeStructured<AgentPlan>(response);
}

AgentResult AgentRunner::Run::answerEnding(const AgentPlan& plan)
{
    auto message = plan.answer.value_or("");
    AgentRunnerLog::answer(m_stepIndex, message);
    emit({ .stage = AgentRunnerStage::answering, .runID = m_runID, .stepIndex = m_stepIndex, .decision = AgentPlanDecision::answer,
        .message = "Preparing answer." });
    // Posted before finalize writes the run state and conversation memory, so a handler on another
    // thread may see this event before those records exist.
    emit({ .stage = AgentRunnerStage::finished, .runID = m_runID, .stepIndex = m_stepIndex, .outcome = AgentOutcome::answer,
        .message = "Answer ready." });
    return finalize(AgentOutcome::answer, std::move(message), plan.confidence);
}

AgentResult AgentRunner::Run::questionEnding(const AgentPlan& plan)
{
    // A missing question becomes an empty message rather than an error; answerEnding treats a
    // missing answer the same way.
    auto question = plan.question.value_or("");
    AgentRunnerLog::askUser(m_stepIndex, question);
    emit({ .stage = AgentRunnerStage::answering, .runID = m_runID, .stepIndex = m_stepIndex, .decision = AgentPlanDecision::askUser,
        .message = "Preparing follow-up question." });
    emit({ .stage = AgentRunnerStage::finished, .runID = m_runID, .stepIndex = m_stepIndex, .outcome = AgentOutcome::askUser,
        .message = "Question ready." });
    return finalize(AgentOutcome::askUser, std::move(question), plan.confidence);
}

// Ends the run as an ordinary answer, so the outcome alone doesn't tell a fallback from a real
// reply. The confidence is that of the plan being carried out, or empty when no plan was accepted
// or the failure lay outside a plan.
AgentResult AgentRunner::Run::finalizeWithApology(std::string_view reason, std::optional<double> confidence)
{
    AgentRunnerLog::gracefulFallback(m_stepIndex, reason);
    emit({ .stage = AgentRunnerStage::answering, .runID = m_runID, .stepIndex = m_stepIndex, .decision = AgentPlanDecision::answer,
        .message = "Preparing fallback answer." });
    emit({ .stage = AgentRunnerStage::finished, .runID = m_runID, .stepIndex = m_stepIndex, .outcome = AgentOutcome::answer,
        .message = "Returned fallback answer." });
    // Whatever the reason, the user sees the same apology; the reason is in the log.
    return finalize(AgentOutcome::answer, std::string(apologyMessage), confidence);
}

AgentResult AgentRunner::Run::finalize(AgentOutcome outcome, std::string message, std::optional<double> confidence)
{
    // Steps and observations are copied into the result, so it stays valid after the Run is
    // destroyed.
    AgentResult result { .outcome = outcome, .message = std::move(message), .steps = m_steps, .observations = m_observations, .confidence = confidence };
    m_runState->recordOutcome(result.outcome, result.message);
    // Runs without both a store and a conversation id leave no memory behind. The result is
    // recorded complete, with the current time as the end of the run.
    if (hasConversationMemory())
        m_request.conversationMemoryStore->recordRun(*m_request.conversationID, m_runID, m_request.query, m_startedAt, now(), result);
    return result;
}

} // namespace tolvin
