/*
 * Deletes a set of cards from the open board and reports, for each requested id, whether that
 * worked. A request is decoded from JSON, each id is sorted into deletable or refused, and the
 * deletable ones go to the board in a single call. A mutation session is opened before the board
 * changes and finished after it, and the envelope it yields feeds the persistence check, the
 * outcome and the checkpoint reference of the response. That check can still turn a card first
 * reported as deleted into an error, so the totals are taken last.
 */
#include "Model/Agent/Tools/WorkspaceDeleteCardsTool.hpp"

#include "Model/ViewModels/CanvasViewModel.hpp"

#include "Agent/AgentError.hpp"
#include "Agent/AgentToolCoding.hpp"
#include "Agent/Workspace/Contracts/WorkspaceRuntimeToolContracts.hpp"

#include <algorithm>

namespace tolvin::desktop {

namespace {

using Reporter = WorkspaceMutationCheckpointReporter;

// A card named again in one request is deleted once, and counted once.
constexpr std::string_view repeatedMessage = "card_id repeats an earlier one of this request; the card is deleted once.";
// Replaces the success text of a card that the persistence check lists as missing its expected
// removal.
constexpr std::string_view stillPresentMessage = "Delete command completed, but the card is still present on disk.";

} // namespace

AnyCodableValue WorkspaceDeleteCardsTool::Request::toJSON() const
{
    return JsonKeyedWriter().encode("card_ids", cardIds).finish();
}

WorkspaceDeleteCardsTool::Request WorkspaceDeleteCardsTool::Request::fromJSON(const AnyCodableValue& json)
{
    // The ids stay plain strings here, so a malformed one gets its own error entry later instead
    // of failing the whole request.
    return { JsonKeyedReader(json).decode<std::vector<std::string>>("card_ids") };
}

AnyCodableValue WorkspaceDeleteCardsTool::DeleteResult::toJSON() const
{
    return JsonKeyedWriter().encode("card_id", cardId).encode("status", status).encode("message", message).finish();
}

WorkspaceDeleteCardsTool::DeleteResult WorkspaceDeleteCardsTool::DeleteResult::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    // The values are filled by position and all three are strings, so a swapped pair would still
    // compile.
    return { reader.decode<std::string>("card_id"), reader.decode<std::string>("status"), reader.decode<std::string>("message") };
}

AnyCodableValue WorkspaceDeleteCardsTool::Response::toJSON() const
{
    return JsonKeyedWriter()
        .encode("results", results)
        .encode("mutation", mutation)
        .encode("mutation_outcome", mutationOutcome)
        .encode("persistence", persistence)
        .encode("project_checkpoint_ref", projectCheckpointRef)
        .finish();
}

WorkspaceDeleteCardsTool::Response WorkspaceDeleteCardsTool::Response::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .results = reader.decode<std::vector<DeleteResult>>("results"),
        .mutation = reader.decode<AgentMutationSummary>("mutation"),
        .mutationOutcome = reader.decode<AgentMutationOutcome>("mutation_outcome"),
        .persistence = reader.decode<Reporter::PersistenceVerification>("persistence"),
        .projectCheckpointRef = reader.decode<WorkspaceProjectMutationCheckpointRefEnvelope>("project_checkpoint_ref"),
    };
}

WorkspaceDeleteCardsTool::WorkspaceDeleteCardsTool(CanvasViewModel& viewModel, std::optional<std::set<Uuid>> allowedCardIds)
    : m_spec(WorkspaceRuntimeToolContracts::deleteCardsSpec())
    , m_viewModel(viewModel)
    , m_allowedCardIds(std::move(allowedCardIds))
{
}

// Nothing is awaited, so the whole deletion runs in one go once the task starts.
Task<AnyCodableValue> WorkspaceDeleteCardsTool::run(AnyCodableValue input, AgentToolContext)
{
    co_return execute(input).toJSON();
}

// Throws only for a request that cannot be handled as a whole; a problem with a single id becomes
// an entry in the results, which keep the order and the text of the request.
WorkspaceDeleteCardsTool::Response WorkspaceDeleteCardsTool::execute(const AnyCodableValue& input)
{
    if (!m_viewModel.get())
        throw AgentError::invalidPlan("delete_cards unavailable (missing canvas view model).");
    const Request request = decode<Request>(input);
    if (request.cardIds.empty())
        throw AgentError::invalidPlan("delete_cards requires non-empty card_ids.");

    std::optional<Reporter::Session> session;
    if (CanvasViewModel* model = m_viewModel.get())
        session = Reporter::begin(*model, "delete_cards", request.cardIds);

    std::vector<DeleteResult> results;
    std::set<Uuid> deletion;
    for (const auto& text : request.cardIds) {
        const auto id = Uuid::fromString(text);
        CanvasViewModel* model = m_viewModel.get();
        if (!id)
            results.push_back({ text, "error", "Invalid card_id." });
        else if (m_allowedCardIds && !m_allowedCardIds->contains(*id))
            results.push_back({ text, "error", "Card not in allowed scope." });
        else if (deletion.contains(*id))
            results.push_back({ text, "error", std::string(repeatedMessage) });
        else if (model && model->card(*id))
            results.push_back({ text, "ok", "Deleted card." }), deletion.insert(*id);
        else
            results.push_back({ text, "error", "Card not found." });
    }

    // A chat card is hidden rather than removed: on disk it is updated, not gone, and
    // still counts as deleted.
    std::set<Uuid> hiddenChats;
    // This value stands if the view model is gone, so the reporting below still has an envelope to
    // work with.
    WorkspaceProjectMutationCheckpointEnvelope envelope = WorkspaceProjectMutationCheckpointEnvelope::unavailable("Canvas view model unavailable.");
    if (CanvasViewModel* model = m_viewModel.get()) {
        if (!deletion.empty())
            model->deleteCardsWithHistory(deletion);
        // The board is read again after the deletion, because only then does a chat show whether
        // it was hidden or removed.
        for (const auto& id : deletion) {
            const CanvasCard* card = model->card(id);
            if (card && card->card.kind == CardKind::chat && card->card.isInvisibleChat())
                hiddenChats.insert(id);
        }
        // Finishing has to follow the deletion; it also runs when no id qualified.
        envelope = Reporter::finish(session, *model);
    }

    std::vector<std::string> removedIDs;
    for (const auto& result : results) {
        // Only an id that parsed can be "ok", so the optional always holds a value when it is
        // dereferenced.
        if (result.status == "ok" && !hiddenChats.contains(*Uuid::fromString(result.cardId)))
            removedIDs.push_back(result.cardId);
    }
    auto persistence = Reporter::persistenceVerification(removedIDs, WorkspaceProjectMutationCardDiff::ChangeType::removed, envelope);
    // An unverified check proves nothing either way, so the results then stand as they are.
    if (persistence.status != "unverified") {
        for (auto& result : results) {
            if (result.status == "ok" && std::ranges::find(persistence.missingCardIDs, result.cardId) != persistence.missingCardIDs.end())
                result = { result.cardId, "error", std::string(stillPresentMessage) };
        }
    }

    // Counted after the corrections above. With four ids, one deleted, the same one repeated, one
    // malformed and one hidden chat, four were requested and two succeeded.
    const auto succeeded = static_cast<int64_t>(std::ranges::count(results, std::string("ok"), &DeleteResult::status));
    const AgentMutationSummary mutation = Reporter::summary(static_cast<int64_t>(request.cardIds.size()), succeeded, succeeded);
    // Copied out before the results are moved into the response, since the outcome is computed
    // after that move.
    std::vector<Reporter::MutationResultEntry> entries;
    for (const auto& result : results)
        entries.push_back({ result.cardId, result.status == "ok" });
    return {
        .results = std::move(results),
        .mutation = mutation,
        .mutationOutcome = Reporter::mutationOutcome(mutation, envelope, request.cardIds, entries),
        .persistence = std::move(persistence),
        .projectCheckpointRef = Reporter::checkpointRef(envelope),
    };
}

} // namespace tolvin::desktop
