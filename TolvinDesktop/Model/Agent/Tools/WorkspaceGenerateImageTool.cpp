#include "Model/Agent/Tools/WorkspaceGenerateImageTool.hpp"

#include "Model/Agent/Tools/WorkspaceCreateCardTool.hpp"
#include "Model/Kit/Awaiters.hpp"
#include "Model/Kit/TaskGroup.hpp"

#include "Agent/AgentError.hpp"
#include "Agent/Tools/GenerateImageCards/GenerateImageCardsFlow.hpp"

#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tolvin::desktop {

using Flow = GenerateImageCardsFlow;

// The keys of one tool object: the answers stored for replay and the runs under way with
// the calls waiting for them. Main thread only, so a look-up and the registration of a
// new run are one uninterrupted step: at most one run per key, and every later call for
// the key joins it or replays its answer.
class WorkspaceGenerateImageTool::ReplayStore {
public:
    struct Outcome {
        std::optional<AnyCodableValue> value {};
        std::exception_ptr error {};
    };
    struct InFlight {
        std::vector<std::function<void(Outcome)>> waiters {};
    };
    struct Visit {
        std::optional<AnyCodableValue> cached {};
        std::shared_ptr<InFlight> inFlight {};
        bool joined = false;
    };

    Visit visit(const std::string& key)
    {
        if (auto cached = m_cached.find(key); cached != m_cached.end())
            return { .cached = cached->second };
        if (auto running = m_inFlight.find(key); running != m_inFlight.end())
            return { .inFlight = running->second, .joined = true };
        auto entry = std::make_shared<InFlight>();
        m_inFlight.emplace(key, entry);
        return { .inFlight = std::move(entry) };
    }

    // The run of `key` ended: a successful answer is stored for good (never replaced), any
    // other outcome leaves the key free for a new run; the waiters learn the outcome.
    void complete(const std::string& key, const std::shared_ptr<InFlight>& entry, const Outcome& outcome)
    {
        if (auto running = m_inFlight.find(key); running != m_inFlight.end() && running->second == entry)
            m_inFlight.erase(running);
        if (outcome.value && Flow::shouldCache(*outcome.value))
            m_cached.emplace(key, *outcome.value);
        for (auto& waiter : std::exchange(entry->waiters, {}))
            waiter(outcome);
    }

private:
    std::map<std::string, AnyCodableValue> m_cached;
    std::map<std::string, std::shared_ptr<InFlight>> m_inFlight;
};

namespace {

using Store = WorkspaceGenerateImageTool::ReplayStore;

// Generation on a thread of its own (it blocks on the network), then the cards on the
// board through create_cards.
Task<AnyCodableValue> generateAndCreate(std::shared_ptr<AgentTool> imageTool, std::shared_ptr<WorkspaceCreateCardTool> createCardTool,
    AnyCodableValue generationInput, Flow::WrapperOptions wrapper, AgentToolContext context, std::string operationKey)
{
    auto generation = onOwnThread([imageTool, generationInput, context](std::stop_token stop) { return imageTool->run(generationInput, context, stop); });
    AnyCodableValue generated = co_await generation;
    auto cards = Flow::cardsToCreate(generated, wrapper, operationKey);
    if (auto* response = std::get_if<AnyCodableValue>(&cards))
        co_return std::move(*response);
    AnyCodableValue createInput = JsonObject { { "cards", std::move(std::get<JsonArray>(cards)) } };
    AnyCodableValue created = co_await createCardTool->run(std::move(createInput), context);
    co_return Flow::responseForCreatedCards(generated, created, operationKey);
}

// The run behind a key, started on its own rather than as part of the first call: it
// ends, and is recorded, whatever becomes of the calls waiting for it.
Task<void> runForKey(std::shared_ptr<AgentTool> imageTool, std::shared_ptr<WorkspaceCreateCardTool> createCardTool, std::shared_ptr<Store> store,
    std::shared_ptr<Store::InFlight> entry, AnyCodableValue generationInput, Flow::WrapperOptions wrapper, AgentToolContext context,
    std::string operationKey)
{
    Store::Outcome outcome;
    try {
        auto value = co_await generateAndCreate(std::move(imageTool), std::move(createCardTool), std::move(generationInput), std::move(wrapper),
            std::move(context), operationKey);
        outcome.value = std::move(value);
    } catch (...) {
        outcome.error = std::current_exception();
    }
    store->complete(operationKey, entry, outcome);
}

} // namespace

WorkspaceGenerateImageTool::WorkspaceGenerateImageTool(AgentToolSpec spec, std::shared_ptr<AgentTool> imageTool,
    std::shared_ptr<WorkspaceCreateCardTool> createCardTool)
    : m_spec(std::move(spec))
    , m_imageTool(std::move(imageTool))
    , m_createCardTool(std::move(createCardTool))
    , m_replayStore(std::make_shared<ReplayStore>())
{
}

WorkspaceGenerateImageTool::WorkspaceGenerateImageTool(std::shared_ptr<AgentTool> imageTool, std::shared_ptr<WorkspaceCreateCardTool> createCardTool)
    : WorkspaceGenerateImageTool(Flow::spec(imageTool->spec()), imageTool, std::move(createCardTool))
{
}

WorkspaceGenerateImageTool::~WorkspaceGenerateImageTool() = default;

Task<AnyCodableValue> WorkspaceGenerateImageTool::run(AnyCodableValue input, AgentToolContext context)
{
    const JsonObject* object = input.objectValue();
    if (!object)
        throw AgentError::invalidPlan("generate_image expects an object input.");
    Flow::WrapperOptions wrapper = Flow::parseWrapperOptions(
        *object, [](const AnyCodableValue& placement) { return createcards::Placement::fromJSON(placement).toJSON(); });
    AnyCodableValue generationInput = Flow::generationInput(*object);
    const std::string operationKey = wrapper.idempotencyKey.value_or(Flow::derivedOperationKey(input));

    // Plain locals only across the suspensions below (GCC 12 coroutines).
    std::shared_ptr<ReplayStore> store = m_replayStore;
    std::shared_ptr<ReplayStore::InFlight> entry;
    bool joined = false;
    {
        ReplayStore::Visit visit = store->visit(operationKey);
        if (visit.cached)
            co_return Flow::replayedOutput(*visit.cached, operationKey);
        entry = std::move(visit.inFlight);
        joined = visit.joined;
    }
    if (!joined) {
        TaskScheduler& scheduler = co_await currentScheduler();
        scheduler.start(runForKey(m_imageTool, m_createCardTool, store, entry, std::move(generationInput), std::move(wrapper), context, operationKey));
    }
    // The entry outlives the wait (this frame holds it); the callable captures only its
    // address, and is a local, as GCC 12 destroys a co_await operand's captured owners twice.
    ReplayStore::InFlight* waitingOn = entry.get();
    auto join = [waitingOn](std::function<void(ReplayStore::Outcome)> done) { waitingOn->waiters.push_back(std::move(done)); };
    ReplayStore::Outcome outcome = co_await completionOf<ReplayStore::Outcome>(std::move(join));
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    if (joined)
        co_return Flow::replayedOutput(*outcome.value, operationKey);
    co_return std::move(*outcome.value);
}

} // namespace tolvin::desktop
