// One create_cards execution: the checkpoint session opened, the batch built side by side,
// placed over as many turns of the loop as it takes (the board unchanged meanwhile), then
// added in one main-loop step as one undo step (cards added in request order,
// moved into their parents, stamped with the responsible agent, focused and grouped), the
// session closed and the answer assembled card by card. The board is read again at every
// step, so a board closed meanwhile is noticed rather than used.
#include "Model/Agent/Tools/WorkspaceCreateCardTool.hpp"

#include "Model/Kit/Awaiters.hpp"
#include "Model/Kit/CanvasNotifications.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"

#include "Agent/AgentError.hpp"
#include "Canvas/TolvinCardDeepLink.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <chrono>
#include <map>
#include <set>

namespace tolvin::desktop {

namespace fs = std::filesystem;

namespace {

using Reporter = WorkspaceMutationCheckpointReporter;
using CreateResult = createcards::CreateResult;

// The card id is left at its default, which keeps a failed card out of the created ids. The
// request index tells the caller which card of the request is meant.
CreateResult failedCard(size_t index, std::string message, std::vector<HTMLCardCompileDiagnostic> diagnostics = {})
{
    CreateResult result {
        .requestIndex = static_cast<int64_t>(index),
        .status = "error",
        .message = std::move(message),
    };
    // Left unset rather than set to an empty list, so "no diagnostics" reads as absent.
    if (!diagnostics.empty())
        result.diagnostics = std::move(diagnostics);
    return result;
}

// An image or video card showing a file of the project is bound to that file (unless
// another card holds it), as a card placed from the file would be.
void registerFilesystemBindingIfNeeded(const CardData& card, const Uuid& cardID, CanvasViewModel& model)
{
    // Kind and payload must agree before the address is taken. It points into the card's own
    // content, so it is valid only as long as the card data is.
    const std::string* address = nullptr;
    if (const auto* image = card.payload.as<ImageCardContent>(); image && card.kind == CardKind::image)
        address = &image->url;
    else if (const auto* video = card.payload.as<VideoCardContent>(); video && card.kind == CardKind::video)
        address = &video->url;
    if (!address)
        return;
    // An address that does not parse is passed over; the card stays created, just without a
    // binding.
    if (const auto url = Url::parse(*address))
        model.registerFilesystemBindingIfProjectFile(cardID, *url, card.kind);
}

// Starts with a space because it is appended to a finished sentence: "A." and "B." give " Warning:
// A. B.", and no warnings give nothing.
std::string warningSuffix(const std::vector<std::string>& warnings)
{
    if (warnings.empty())
        return "";
    std::string suffix = " Warning:";
    for (const auto& warning : warnings)
        suffix += " " + warning;
    return suffix;
}

void scrollToCenter(const CanvasCard& card, CanvasViewModel& viewModel)
{
    viewModel.notificationCenter().post(CanvasNotifications::scrollToPoint, nullptr,
        { { CanvasNotifications::Key::point, CanvasViewModel::centerForCard(card) } });
}

// A result must both claim success and name a card before its id is checked or reported as
// created.
bool isUsableResult(const CreateResult& result)
{
    return result.status == "ok" && !result.cardId.empty();
}

// The answer to a batch applied: each card checked against the closing checkpoint, the
// counts and the mutation's outcome.
AnyCodableValue answered(std::vector<CreateResult> results, const WorkspaceProjectMutationCheckpointEnvelope& envelope, int64_t attempted,
    std::optional<std::string> idempotencyKey)
{
    std::vector<std::string> okIDs;
    for (const auto& result : results) {
        if (isUsableResult(result))
            okIDs.push_back(result.cardId);
    }
    auto persistence = Reporter::persistenceVerification(okIDs, WorkspaceProjectMutationCardDiff::ChangeType::added, envelope);
    // When nothing could be verified the results stand as they are, so missing evidence does not
    // turn a created card into an error.
    if (persistence.status != "unverified") {
        for (auto& result : results) {
            if (isUsableResult(result) && std::ranges::find(persistence.missingCardIDs, result.cardId) != persistence.missingCardIDs.end()) {
                // The id stays in the result, so the entry still names its card, but with status
                // "error" it no longer passes isUsableResult and drops out of the created ids
                // below.
                result.status = "error";
                result.message = std::string(WorkspaceCreateCardTool::notPersistedMessage);
            }
        }
    }

    // Counted after the downgrade above. Of three cards requested, with one failing to build and
    // one not persisted, attempted is 3 and succeeded is 1.
    const auto succeeded = static_cast<int64_t>(std::ranges::count(results, std::string("ok"), &CreateResult::status));
    const AgentMutationSummary mutation = Reporter::summary(attempted, succeeded, succeeded);
    std::vector<std::string> targets;
    std::vector<Reporter::MutationResultEntry> entries;
    std::vector<std::string> createdIDs;
    for (const auto& result : results) {
        targets.push_back(result.cardId);
        entries.push_back({ result.cardId, result.status == "ok" });
        if (isUsableResult(result))
            createdIDs.push_back(result.cardId);
    }
    AgentMutationOutcome outcome = Reporter::mutationOutcome(mutation, envelope, targets, entries);
    std::vector<std::string> sideEffects;
    // Changed cards that this batch did not create are side effects. With A and B created and A, B
    // and folder F changed, only F is listed.
    const std::set<std::string> createdSet(createdIDs.begin(), createdIDs.end());
    for (const auto& id : outcome.changedCardIDs) {
        if (!createdSet.contains(id))
            sideEffects.push_back(id);
    }
    createcards::Response response {
        .createdCardIDs = std::move(createdIDs),
        .sideEffectCardIDs = std::move(sideEffects),
        .results = std::move(results),
        .mutation = mutation,
        .mutationOutcome = std::move(outcome),
        .persistence = std::move(persistence),
        .projectCheckpointRef = Reporter::checkpointRef(envelope),
        .idempotencyKey = std::move(idempotencyKey),
        .replayed = false,
    };
    return response.toJSON();
}

} // namespace

Task<AnyCodableValue> WorkspaceCreateCardTool::run(AnyCodableValue input, AgentToolContext context)
{
    if (!m_viewModel || !m_viewModel->get())
        throw AgentError::invalidPlan("create_cards unavailable (missing canvas view model).");
    createcards::Request request = createcards::decodeRequest(input);
    CanvasViewModel* model = m_viewModel->get();
    if (!model)
        throw AgentError::invalidPlan("create_cards unavailable (missing project URL).");
    fs::path projectURL = model->projectURL().lexically_normal();
    // Without an idempotency key the batch simply runs. With one, the undecoded input goes along
    // as well, which is why it is moved only on this path.
    if (!request.idempotencyKey) {
        auto output = co_await executeCreate(std::move(request), std::move(context), std::move(projectURL));
        co_return output;
    }
    auto output = co_await runWithReplay(std::move(request), std::move(input), std::move(context), std::move(projectURL));
    co_return output;
}

Task<AnyCodableValue> WorkspaceCreateCardTool::executeCreate(createcards::Request request, AgentToolContext, fs::path projectURL)
{
    // Both stay empty when the board is gone. The call still goes on, and its answer then carries
    // an unavailable checkpoint instead of an exception.
    std::optional<Reporter::Session> session;
    std::optional<Rect> bounds;
    if (CanvasViewModel* model = m_viewModel ? m_viewModel->get() : nullptr) {
        session = Reporter::begin(*model, "create_cards", {});
        bounds = canvasBounds;
    }
    // A bad auto-group request ends the call with the session left open.
    const AutoGroupRequest autoGroup = resolveAutoGroupRequest(request);

    std::vector<BatchEntry> batch;
    // An empty request skips the building but still closes the session and gets a full answer.
    if (!request.cards.empty()) {
        auto built = co_await buildCardDataBatch(request.cards, bounds, projectURL);
        batch = std::move(built);
    }

    // The references passed here point to locals and parameters of this coroutine, which stay
    // alive while it is suspended.
    std::vector<CreateResult> results = co_await applyBatch(request, batch, autoGroup, projectURL);
    // The canvas draws the new cards before the board is saved, in a turn of its own.
    if (!results.empty())
        co_await nextFrame();
    // Holds unless a board is found below. It is looked up again because the loop ran during the
    // waits above and the board may have closed.
    WorkspaceProjectMutationCheckpointEnvelope envelope = WorkspaceProjectMutationCheckpointEnvelope::unavailable("Canvas view model unavailable.");
    if (CanvasViewModel* model = m_viewModel ? m_viewModel->get() : nullptr) {
        auto finished = co_await Reporter::finishReadingOnWorker(std::move(session), *model);
        envelope = std::move(finished);
    }

    // Assembling the answer of a large batch takes a while, and needs nothing of the board.
    // The work in a local: GCC 12 destroys what a lambda temporary of a co_await
    // expression holds twice.
    auto assemble = [results = std::move(results), envelope = std::move(envelope), attempted = static_cast<int64_t>(request.cards.size()),
                        idempotencyKey = request.idempotencyKey]() mutable { return answered(std::move(results), envelope, attempted, idempotencyKey); };
    // The attempted count comes from the request and not from the results: if five cards were
    // asked for and the board closed, the results are empty, yet five are reported as attempted
    // and none as succeeded.
    AnyCodableValue answer = co_await onWorker(std::move(assemble));
    co_return answer;
}

// Expects the batch to run parallel to the request's cards. Returns one result per batch entry in
// request order, or an empty list if the board closes before anything is added; nothing is half
// applied in that case.
Task<std::vector<createcards::CreateResult>> WorkspaceCreateCardTool::applyBatch(const createcards::Request& request,
    const std::vector<BatchEntry>& batch, const AutoGroupRequest& autoGroup, const fs::path& projectURL)
{
    CanvasViewModel* model = m_viewModel ? m_viewModel->get() : nullptr;
    if (!model)
        co_return std::vector<CreateResult> {};

    // Every parent is resolved before any card is added, so no card of the batch can be
    // another's parent; those found are looked up again when the cards are added, as the
    // board may have changed while they were placed.
    std::vector<std::optional<ParentAssignmentResolution>> parents(request.cards.size());
    // Runs twice, before and after placing, and keeps a failure from the first run. This matters:
    // a card refused then was never placed, so clearing its failure would let the adding step read
    // an empty placement. A card that fails only in the second run has a placement that goes
    // unused.
    const auto resolveParents = [&](const CanvasViewModel& board) {
        for (size_t index = 0; index < request.cards.size(); ++index) {
            if (request.cards[index].parentId && !(parents[index] && parents[index]->failure))
                parents[index] = resolveParentAssignment(*request.cards[index].parentId, board.cards(), m_allowedCardIds);
        }
    };
    // The one test of whether an entry is skipped. Placing and adding both use it, and the loop
    // that assigns ids must skip exactly the same entries.
    const auto isRefused = [&](size_t index) {
        return std::holds_alternative<BuildError>(batch[index]) || (parents[index] && parents[index]->failure);
    };

    // Placed while the board stays as it is: what the user does meanwhile stays a step of
    // its own in the undo history.
    resolveParents(*model);
    std::vector<std::optional<CanvasViewModel::PlacedCard>> placed(batch.size());
    CanvasViewModel::CardPlacer placer(*model);
    auto turnStart = std::chrono::steady_clock::now();
    size_t placedInTurn = 0;
    for (size_t index = 0; index < batch.size(); ++index) {
        if (isRefused(index))
            continue;
        // A turn ends at the card count or the time budget, whichever comes first. After the wait
        // a card is placed without testing again, so each turn makes progress even if one card
        // alone exceeds the budget.
        if (placedInTurn == cardsPlacedPerTurn || std::chrono::steady_clock::now() - turnStart >= placementTurnBudget) {
            co_await nextFrame();
            // A pointer from before the wait may be stale, so the board is fetched anew. The cards
            // placed so far exist only in the local list and are dropped if it is gone.
            model = m_viewModel->get();
            if (!model)
                co_return std::vector<CreateResult> {};
            turnStart = std::chrono::steady_clock::now();
            placedInTurn = 0;
        }
        // The variant cannot hold an error here, since isRefused has skipped those entries.
        const auto& [outcome, placement] = std::get<std::pair<BuildOutcome, PlacementOutcome>>(batch[index]);
        placed[index] = placer.place(*model, outcome.cardData, placement.coordinates, placement.coordinates.has_value());
        ++placedInTurn;
    }
    // Nothing below waits, so the parents found now still hold when the cards are moved into them.
    resolveParents(*model);

    std::vector<CreateResult> results;
    std::vector<Uuid> created;
    std::map<std::optional<Uuid>, std::set<Uuid>> cardsByParent;
    bool someCardAskedForParent = false;
    bool someCardUsedCoordinates = false;
    const Url projectFileURL = Url::fromFilePath(projectURL);

    model->withHistoryTransaction("Create Cards", std::nullopt, HistoryMergeMode::none(), [&] {
        std::vector<CanvasViewModel::PlacedCard> adding;
        // Refused entries are left out, so this list can be shorter than the batch while keeping
        // its order.
        for (size_t index = 0; index < batch.size(); ++index) {
            if (!isRefused(index))
                adding.push_back(std::move(*placed[index]));
        }
        const std::vector<Uuid> added = model->addPlacedCards(std::move(adding));
        if (m_responsibleAgentChatId && !added.empty())
            model->assignResponsibleAgent(*m_responsibleAgentChatId, added);

        // Walks the new ids in step with the accepted entries. With entries 0 and 2 accepted and 1
        // refused, the ids are {a, c}; entry 0 takes a, entry 1 takes none, and entry 2 takes c.
        // This relies on one id coming back for each card, in order.
        auto nextId = added.begin();
        for (size_t index = 0; index < batch.size(); ++index) {
            // A build error is reported ahead of a bad parent. Both branches must continue before
            // nextId is advanced, or later cards would get each other's ids.
            if (const auto* error = std::get_if<BuildError>(&batch[index])) {
                results.push_back(failedCard(index, error->message, error->diagnostics));
                continue;
            }
            const auto& [outcome, placement] = std::get<std::pair<BuildOutcome, PlacementOutcome>>(batch[index]);
            someCardUsedCoordinates = someCardUsedCoordinates || placement.coordinates.has_value();
            const auto& parent = parents[index];
            if (parent && parent->failure) {
                results.push_back(failedCard(index, *parent->failure));
                continue;
            }
            const Uuid id = *nextId++;
            registerFilesystemBindingIfNeeded(outcome.cardData, id, *model);
            created.push_back(id);
            // A parent_id of "root" also enters here, with an empty parent as its key. It counts
            // as asking for a parent, so it rules out automatic grouping.
            if (parent) {
                cardsByParent[parent->parent].insert(id);
                someCardAskedForParent = true;
            }
            std::vector<std::string> warnings = outcome.warnings;
            std::optional<Size> applied;
            // The size is applied once the card is on the board, and the size that results is
            // compared with the one requested; a difference found by isClamped becomes a warning,
            // not a failure.
            if (outcome.requestedSize) {
                applied = applyRequestedSize(id, *outcome.requestedSize, *model);
                if (isClamped(*outcome.requestedSize, *applied))
                    warnings.emplace_back(sizeClampedWarning);
            }
            CreateResult result {
                .requestIndex = static_cast<int64_t>(index),
                .cardId = id.uppercaseString(),
                .deepLinkURL = TolvinCardDeepLink::urlString(projectFileURL, id),
                .status = "ok",
                .message = "Created card." + warningSuffix(warnings),
                .diagnostics = outcome.diagnostics,
            };
            if (placement.coordinates) {
                result.requestedCoordinates = CreateResult::Point { placement.coordinates->x, placement.coordinates->y };
                result.appliedCoordinates = result.requestedCoordinates;
            }
            if (outcome.requestedSize)
                result.requestedSize = CreateResult::Size { outcome.requestedSize->width, outcome.requestedSize->height };
            if (applied)
                result.appliedSize = CreateResult::Size { applied->width, applied->height };
            // Measured after the resize, because the centre depends on the size.
            if (const CanvasCard* card = model->card(id))
                result.inBoundsAfterCreate = contains(canvasBounds, CanvasViewModel::centerForCard(*card));
            results.push_back(std::move(result));
        }

        // Moving works on the selection, so the current selection is borrowed and put back
        // afterwards. Grouping by parent needs one move per parent: cards for F, F and the top
        // level take two moves, the top level first, as an empty optional sorts before a value.
        if (!cardsByParent.empty()) {
            const std::set<Uuid> selection = model->selectedCardIds();
            for (const auto& [parent, ids] : cardsByParent) {
                model->setSelectedCardIds(ids);
                model->moveSelectedCards(parent, false);
            }
            model->setSelectedCardIds(selection);
        }

        // Decided after the moves, since a group filled by this batch is no longer empty. The test
        // for no created cards also covers an explicit focus request and protects the front()
        // calls below. The return leaves only the transaction; the results are still handed back.
        if (!shouldFocusCreatedContent(request.focus, created, *model) || created.empty())
            return;
        if (created.size() == 1) {
            model->setSelectedCardIds({ created.front() });
            if (const CanvasCard* card = model->card(created.front()))
                scrollToCenter(*card, *model);
            return;
        }
        // One card with coordinates or a parent keeps the whole batch ungrouped, as a group would
        // override the place that was asked for.
        if (!someCardUsedCoordinates && !someCardAskedForParent) {
            const auto group = model->createAutoLayoutGroup("Group", std::set<Uuid>(created.begin(), created.end()),
                resolvedAutoGroupLayout(autoGroup.layout, created.size()), resolvedGridColumnCount(autoGroup.columns, created.size()),
                FolderAppearance::opaque, std::nullopt, created.front(), std::nullopt, std::nullopt);
            // If no group could be made, control falls through and the cards are selected
            // individually.
            if (group) {
                model->setSelectedCardIds({ *group });
                if (const CanvasCard* card = model->card(*group))
                    scrollToCenter(*card, *model);
                return;
            }
        }
        // Selects all the new cards but centres on the first of them only.
        model->setSelectedCardIds(std::set<Uuid>(created.begin(), created.end()));
        if (const CanvasCard* card = model->card(created.front()))
            scrollToCenter(*card, *model);
    });
    co_return results;
}

// Three outcomes: a parent id, a failure text, or neither, which means the top level of the board.
// The checks run from form to existence, kind and scope, and the first that fails gives the
// message.
WorkspaceCreateCardTool::ParentAssignmentResolution WorkspaceCreateCardTool::resolveParentAssignment(const std::string& rawValue,
    const CanvasCardList& cards, const std::optional<std::set<Uuid>>& allowedCardIds)
{
    const std::string trimmed = unicode::trimmingWhitespace(rawValue);
    const std::string lower = unicode::lowercased(trimmed);
    // The words match in any letter case and with surrounding space, so " Root " works. They
    // return before the scope check, so the top level is open even to a caller with a restricted
    // set of cards.
    if (lower.empty() || lower == "root" || lower == "board" || lower == "none" || lower == "null")
        return {};
    const auto id = Uuid::fromString(trimmed);
    if (!id)
        return { .failure = "parent_id must be a valid UUID, or one of: root, board, none." };
    const auto card = std::ranges::find_if(cards, [&](const auto& placed) { return placed->id == *id; });
    if (card == cards.end())
        return { .failure = "parent_id target not found." };
    if ((*card)->card.kind != CardKind::folder)
        return { .failure = "parent_id must reference a folder/group card." };
    // No set means no restriction, whereas an empty set refuses every folder.
    if (allowedCardIds && !allowedCardIds->contains(*id))
        return { .failure = "parent_id target not in allowed scope." };
    return { .parent = *id };
}

// An explicit wish wins in either direction. Otherwise a batch made up wholly of empty groups is
// left unfocused, while one other card is enough: an empty group plus a text card gives true.
bool WorkspaceCreateCardTool::shouldFocusCreatedContent(std::optional<bool> requestedFocus, const std::vector<Uuid>& createdIds,
    const CanvasViewModel& viewModel)
{
    if (requestedFocus)
        return *requestedFocus;
    if (createdIds.empty())
        return false;
    return !std::ranges::all_of(createdIds, [&](const Uuid& id) { return isEmptyGroupContainer(id, viewModel); });
}

// A card no longer on the board counts as not being an empty group, which leans towards focusing.
// Emptiness is found by scanning the board for a card that names this one as its parent.
bool WorkspaceCreateCardTool::isEmptyGroupContainer(const Uuid& cardId, const CanvasViewModel& viewModel)
{
    const CanvasCard* card = viewModel.card(cardId);
    if (!card || !card->card.isGroupNode())
        return false;
    return std::ranges::none_of(viewModel.cards(), [&](const auto& other) { return other->parentID == cardId; });
}

} // namespace tolvin::desktop
