/*
 * Turns a JSON list of card sizes into resizes on the live canvas model and reports on each card
 * and on the batch. `execute` decodes the request, opens a checkpoint session, hands the items to
 * `resize` one after another, saves once if a card changed, then closes the session and builds the
 * response from the collected results. An item that cannot be applied becomes an "error" result,
 * so the items after it still run, while a missing model or an empty list throws before the model
 * is touched. The toJSON and fromJSON pairs must keep using the same keys.
 */
#include "Model/Agent/Tools/WorkspaceResizeCardsTool.hpp"

#include "Model/Agent/Tools/HTMLCardSizingContract.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"

#include "Agent/AgentError.hpp"
#include "Agent/AgentToolCoding.hpp"
#include "Agent/Workspace/Contracts/WorkspaceRuntimeToolContracts.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

namespace {

using Reporter = WorkspaceMutationCheckpointReporter;
using ResizeMode = WorkspaceResizeCardsTool::ResizeMode;

// The names are part of the JSON result. `none` shares the final return, which also covers a value
// outside the enumerators.
std::string modeName(ResizeMode mode)
{
    switch (mode) {
    case ResizeMode::free:
        return "free";
    case ResizeMode::aspectLocked:
        return "aspect_locked";
    case ResizeMode::none:
        break;
    }
    return "none";
}

// Leaves `changed` false and the card type and applied size empty, so `execute` counts the item
// neither as succeeded nor as changed. Callers that know more about the card fill in those fields
// afterwards.
WorkspaceResizeCardsTool::ResizeResult refused(const std::string& cardId, std::string message)
{
    return { .cardId = cardId, .status = "error", .message = std::move(message), .resizeMode = "none" };
}

Size sizeOf(const CanvasCard& card)
{
    return { card.actualWidth, card.actualHeight };
}

} // namespace

AnyCodableValue WorkspaceResizeCardsTool::Request::ResizeSpec::toJSON() const
{
    return JsonKeyedWriter().encode("card_id", cardId).encode("width", width).encode("height", height).finish();
}

WorkspaceResizeCardsTool::Request::ResizeSpec WorkspaceResizeCardsTool::Request::ResizeSpec::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return { reader.decode<std::string>("card_id"), reader.decode<double>("width"), reader.decode<double>("height") };
}

AnyCodableValue WorkspaceResizeCardsTool::Request::toJSON() const
{
    return JsonKeyedWriter().encode("resizes", resizes).finish();
}

WorkspaceResizeCardsTool::Request WorkspaceResizeCardsTool::Request::fromJSON(const AnyCodableValue& json)
{
    return { JsonKeyedReader(json).decode<std::vector<ResizeSpec>>("resizes") };
}

// The optional fields go through encodeIfPresent and are read back with decodeIfPresent, because a
// refusal made before the card is found has no type or size to give.
AnyCodableValue WorkspaceResizeCardsTool::ResizeResult::toJSON() const
{
    return JsonKeyedWriter()
        .encode("card_id", cardId)
        .encode("status", status)
        .encode("message", message)
        .encode("changed", changed)
        .encodeIfPresent("card_type", cardType)
        .encode("resize_mode", resizeMode)
        .encodeIfPresent("applied_width", appliedWidth)
        .encodeIfPresent("applied_height", appliedHeight)
        .finish();
}

WorkspaceResizeCardsTool::ResizeResult WorkspaceResizeCardsTool::ResizeResult::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .cardId = reader.decode<std::string>("card_id"),
        .status = reader.decode<std::string>("status"),
        .message = reader.decode<std::string>("message"),
        .changed = reader.decode<bool>("changed"),
        .cardType = reader.decodeIfPresent<std::string>("card_type"),
        .resizeMode = reader.decode<std::string>("resize_mode"),
        .appliedWidth = reader.decodeIfPresent<double>("applied_width"),
        .appliedHeight = reader.decodeIfPresent<double>("applied_height"),
    };
}

AnyCodableValue WorkspaceResizeCardsTool::Response::toJSON() const
{
    return JsonKeyedWriter()
        .encode("results", results)
        .encode("mutation", mutation)
        .encode("mutation_outcome", mutationOutcome)
        .encode("project_checkpoint_ref", projectCheckpointRef)
        .finish();
}

WorkspaceResizeCardsTool::Response WorkspaceResizeCardsTool::Response::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .results = reader.decode<std::vector<ResizeResult>>("results"),
        .mutation = reader.decode<AgentMutationSummary>("mutation"),
        .mutationOutcome = reader.decode<AgentMutationOutcome>("mutation_outcome"),
        .projectCheckpointRef = reader.decode<WorkspaceProjectMutationCheckpointRefEnvelope>("project_checkpoint_ref"),
    };
}

// No set means no limit, while an empty set refuses every card. The view model is held through a
// reference object whose `get` may return null, so it is checked at each run and not here.
WorkspaceResizeCardsTool::WorkspaceResizeCardsTool(CanvasViewModel& viewModel, std::optional<std::set<Uuid>> allowedCardIds)
    : m_spec(WorkspaceRuntimeToolContracts::resizeCardsSpec())
    , m_viewModel(viewModel)
    , m_allowedCardIds(std::move(allowedCardIds))
{
}

// `input` is taken by value, so the coroutine owns it for as long as the task lives.
Task<AnyCodableValue> WorkspaceResizeCardsTool::run(AnyCodableValue input, AgentToolContext)
{
    co_return execute(input).toJSON();
}

// A folder that is neither a group nor laid out falls through to `free`. Refusal is expressed by
// the empty optional; this method does not return `ResizeMode::none`.
std::optional<ResizeMode> WorkspaceResizeCardsTool::resizeMode(const CanvasCard& card)
{
    if (card.card.kind == CardKind::folder) {
        if (card.card.folderNodeRole() == FolderNodeRole::group || card.card.folderLayout() != FolderLayout::freeform)
            return std::nullopt;
    }
    if (card.card.kind == CardKind::link || card.card.kind == CardKind::image)
        return ResizeMode::aspectLocked;
    return ResizeMode::free;
}

// With a current size of 400 × 200 the ratio is 2. A request for 300 × 200 gives the candidates
// 300 × 150, which is 50 off in height, and 400 × 200, which is 100 off in width, so 300 × 150
// wins.
Size WorkspaceResizeCardsTool::aspectLockedSize(Size requested, Size current)
{
    // The two floors keep the divisions here and below away from zero. A very narrow card loses
    // its exact shape by this: 50 × 1000 has a ratio of 0.05 but is treated as 0.1.
    const double ratio = std::max(current.width / (current.height < 1 ? 1.0 : current.height), 0.1);
    const Size keepingWidth { requested.width, requested.width / ratio };
    const Size keepingHeight { requested.height * ratio, requested.height };
    // Each candidate differs from the request on one side only.
    const double widthDistance = std::abs(keepingWidth.height - requested.height);
    const double heightDistance = std::abs(keepingHeight.width - requested.width);
    return widthDistance <= heightDistance ? keepingWidth : keepingHeight;
}

// The checks run from the id text to the card itself, and each returns before the model is
// changed. Scope is tested before the lookup, so an id outside it gets the same answer whether or
// not such a card exists.
WorkspaceResizeCardsTool::ResizeResult WorkspaceResizeCardsTool::resize(CanvasViewModel& model, const Request::ResizeSpec& item) const
{
    const auto id = Uuid::fromString(item.cardId);
    if (!id)
        return refused(item.cardId, "Invalid card_id UUID.");
    if (m_allowedCardIds && !m_allowedCardIds->contains(*id))
        return refused(item.cardId, "Card not in allowed scope.");
    // `isfinite` rejects NaN and infinity, which would otherwise spread through the ratio
    // arithmetic; zero and negative sides fail the other two tests.
    if (!std::isfinite(item.width) || !std::isfinite(item.height) || !(item.width > 0) || !(item.height > 0))
        return refused(item.cardId, "width and height must be finite numbers > 0.");
    const CanvasCard* found = model.card(*id);
    if (!found)
        return refused(item.cardId, "Card not found.");

    // Type and size are copied out now because they are needed after the resize, when `found` is
    // no longer read.
    const std::string kind(rawValue(found->card.kind));
    const Size before = sizeOf(*found);
    const auto mode = resizeMode(*found);
    if (!mode) {
        // Unlike the earlier refusals this one knows the card, so it reports the type and the size
        // the card keeps.
        ResizeResult result = refused(item.cardId, "Card type is not resizable.");
        result.cardType = kind;
        result.appliedWidth = before.width;
        result.appliedHeight = before.height;
        return result;
    }
    // A free card gets the request as it stands. The other two branches fit it to the size before
    // the resize; images have their own model call, which leaves links for the last branch.
    const Size requested { item.width, item.height };
    if (*mode == ResizeMode::free)
        model.resizeCard(*id, requested, false);
    else if (found->card.kind == CardKind::image)
        model.resizeImageCard(*id, aspectLockedSize(requested, before), false);
    else
        model.resizeCard(*id, aspectLockedSize(requested, before), false);

    // Looked up again so that the result reports the size the model ended up with, which need not
    // be the one requested.
    const CanvasCard* resized = model.card(*id);
    if (!resized)
        return { .cardId = item.cardId, .status = "error", .message = "Card disappeared after resize.", .cardType = kind, .resizeMode = modeName(*mode) };
    // The lock is built from the size the model now holds, not from the request, with each side at
    // least 1: an actual height of 0.4 is locked as 1. The card is then fetched once more, since
    // its data was just updated.
    if (resized->card.kind == CardKind::html) {
        const Size locked { std::max(resized->actualWidth, 1.0), std::max(resized->actualHeight, 1.0) };
        model.updateCard(*id, [&](CardData& card) { card.setHtmlCSS(HTMLCardSizingContract::appendingSizeLock(card.htmlCSS(), locked)); });
        resized = model.card(*id);
    }
    const Size after = sizeOf(*resized);
    // Going from 300 to 300.4 counts as no change, to 300.6 as a change. Either way the status is
    // "ok", and only `changed` and the message differ.
    const bool changed = std::abs(after.width - before.width) > 0.5 || std::abs(after.height - before.height) > 0.5;
    return {
        .cardId = item.cardId,
        .status = "ok",
        .message = changed ? "Resized card." : "No size change required.",
        .changed = changed,
        .cardType = std::string(rawValue(resized->card.kind)),
        .resizeMode = modeName(*mode),
        .appliedWidth = after.width,
        .appliedHeight = after.height,
    };
}

// Items are applied in request order. A card listed twice is resized twice, the second time
// starting from the size the first one left, and yields two results.
WorkspaceResizeCardsTool::Response WorkspaceResizeCardsTool::execute(const AnyCodableValue& input)
{
    if (!m_viewModel.get())
        throw AgentError::invalidPlan("resize_cards unavailable (missing canvas view model).");
    const Request request = decode<Request>(input);
    if (request.resizes.empty())
        throw AgentError::invalidPlan("resize_cards requires non-empty resizes[].");

    // The ids are kept as the request wrote them, including any that turn out to be invalid, so
    // the checkpoint and the outcome cover every requested item.
    std::vector<std::string> targets;
    for (const auto& item : request.resizes)
        targets.push_back(item.cardId);
    std::optional<Reporter::Session> session;
    std::vector<ResizeResult> results;
    if (CanvasViewModel* model = m_viewModel.get()) {
        // The session has to begin before the first resize and finish after the save, so that it
        // spans the whole batch.
        session = Reporter::begin(*model, "resize_cards", targets);
        for (const auto& item : request.resizes)
            results.push_back(resize(*model, item));
        // One save serves the whole batch, and a batch that changed no size does not save at all.
        if (std::ranges::any_of(results, &ResizeResult::changed))
            model->saveProject(true, true, HistoryPersistenceMode::synchronous);
    }
    // Stands when the view model is gone by this point; otherwise the finished session replaces
    // it.
    auto envelope = WorkspaceProjectMutationCheckpointEnvelope::unavailable("Canvas view model unavailable.");
    if (CanvasViewModel* model = m_viewModel.get())
        envelope = Reporter::finish(session, *model);

    // A card that already had the requested size counts as succeeded but not as changed. With one
    // card refused, one already fitting and one resized, the summary receives 3, 2 and 1.
    const auto succeeded = static_cast<int64_t>(std::ranges::count(results, std::string("ok"), &ResizeResult::status));
    const auto changedCount = static_cast<int64_t>(std::ranges::count(results, true, &ResizeResult::changed));
    const AgentMutationSummary mutation = Reporter::summary(static_cast<int64_t>(request.resizes.size()), succeeded, changedCount);
    // Must be filled before the return, where `results` is moved into the response ahead of the
    // call to `mutationOutcome`.
    std::vector<Reporter::MutationResultEntry> entries;
    for (const auto& result : results)
        entries.push_back({ result.cardId, result.changed });
    return {
        .results = std::move(results),
        .mutation = mutation,
        .mutationOutcome = Reporter::mutationOutcome(mutation, envelope, targets, entries),
        .projectCheckpointRef = Reporter::checkpointRef(envelope),
    };
}

} // namespace tolvin::desktop
