/*
 * Turns a group_cards request into changes on the open canvas model and reports the group as it
 * then stands. execute decodes the input, opens a checkpoint session, lets perform pick one of the
 * four operations, closes the session with a save and builds the response from both results. The
 * operations read their fields through the helpers at the top, which throw on bad input, and end
 * in makeExecutionResult, which reads the group back from the model. The session has to open
 * before the operation runs, because it captures the state that the later one is compared with.
 */
#include "Model/Agent/Tools/WorkspaceGroupCardsTool.hpp"

#include "Model/Layout/CardConstraintSystem.hpp"
#include "Model/Layout/GroupLayoutShared.hpp"
#include "Model/Models/CardColors.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"

#include "Agent/AgentError.hpp"
#include "Agent/AgentToolCoding.hpp"
#include "Agent/Workspace/Contracts/WorkspaceRuntimeToolContracts.hpp"
#include "Platform/AsciiCase.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <unordered_set>

namespace tolvin::desktop {

namespace {

using Reporter = WorkspaceMutationCheckpointReporter;
using Operation = WorkspaceGroupCardsTool::Request::Operation;

constexpr std::string_view unavailableMessage = "group_cards unavailable (missing canvas view model).";
// Shared by the operations on an existing group, for a refused display mode as well as for a
// refused main change.
constexpr std::string_view notAGroupMessage = "group_id must reference an existing visual group.";

// Ends the run by exception, so the code after a check may rely on it, as resolveGroupID does when
// it dereferences the parsed id.
[[noreturn]] void refuse(const std::string& message) { throw AgentError::invalidPlan(message); }

// Absent and blank text both come out empty; a caller that must tell them apart has to test the
// optional itself.
std::string trimmed(const std::optional<std::string>& text) { return text ? unicode::trimmingWhitespace(*text) : std::string(); }

Uuid resolveGroupID(const std::optional<std::string>& text)
{
    const auto id = Uuid::fromString(trimmed(text));
    // A missing id and a malformed one get the same message.
    if (!text || !id)
        refuse("group_id must be a valid UUID.");
    return *id;
}

// In the order sent, each id once.
std::vector<Uuid> resolveCardIDs(const std::optional<std::vector<std::string>>& texts, Operation operation)
{
    // Only a missing list is refused here. An empty one passes, and the callers set their own
    // minimum: two ids for create_group, one for add_to_group.
    if (!texts)
        refuse("card_ids is required for group_cards." + std::string(rawValue(operation)) + ".");
    std::vector<Uuid> ids;
    for (const auto& text : *texts) {
        const auto id = Uuid::fromString(unicode::trimmingWhitespace(text));
        if (!id)
            refuse("card_ids must contain only valid UUID strings.");
        // Compares parsed ids, not texts, so one id sent in two letter cases counts once: A, B, a
        // gives A, B.
        if (std::ranges::find(ids, *id) == ids.end())
            ids.push_back(*id);
    }
    return ids;
}

// A word of the enumeration, trimmed and in any case; none when blank.
template<typename E>
std::optional<E> resolvedWord(const std::optional<std::string>& text, std::string_view invalidMessage)
{
    const std::string value = ascii::lowercased(trimmed(text));
    if (value.empty())
        return std::nullopt;
    // An unknown word is refused with the caller's message, while blank text has already returned
    // none. The caller thus decides whether the field is required.
    const auto word = fromRawValue<E>(value);
    if (!word)
        refuse(std::string(invalidMessage));
    return word;
}

// Required, so the none that resolvedWord gives for missing or blank text is refused here. A text
// such as " GRID " reads as grid.
FolderLayout resolveLayout(const std::optional<std::string>& text)
{
    const auto layout = resolvedWord<FolderLayout>(text, "layout must be one of: freeform, horizontal, vertical, grid.");
    if (!layout)
        refuse("layout is required and must be one of: freeform, horizontal, vertical, grid.");
    return *layout;
}

// None means that the request leaves the mode alone; applyDisplayMode then does nothing.
std::optional<GroupDisplayMode> resolveDisplayMode(const std::optional<std::string>& text)
{
    return resolvedWord<GroupDisplayMode>(text, "display_mode must be one of: all_cards, slider.");
}

// The presence of the field decides, not its value: grid_columns 3 with layout horizontal is
// refused instead of being dropped unnoticed.
void validateGridColumnUsage(FolderLayout layout, const std::optional<int64_t>& requestedColumns)
{
    if (requestedColumns && layout != FolderLayout::grid)
        refuse("grid_columns is only valid when layout=grid.");
}

// Required like the layout: missing or blank text is refused with a message of its own, apart from
// the one for an unknown word.
GroupSortCriterion resolveSortCriterion(const std::optional<std::string>& text)
{
    const auto criterion = resolvedWord<GroupSortCriterion>(text, "sort_by must be one of: name, date.");
    if (!criterion)
        refuse("sort_by is required and must be one of: name, date.");
    return *criterion;
}

// A missing title and one of only whitespace both become "Group"; any other loses just its
// surrounding whitespace.
std::string resolvedGroupTitle(const std::optional<std::string>& text)
{
    const std::string title = trimmed(text);
    return title.empty() ? "Group" : title;
}

// Numbers out of range are moved to the nearest limit, not refused: 1 becomes 2, 9 becomes 5 and 3
// stays. No number stays none, which leaves the choice to the model.
std::optional<int64_t> resolvedGridColumnCount(const std::optional<int64_t>& requested)
{
    if (!requested)
        return std::nullopt;
    return std::clamp<int64_t>(*requested, 2, 5);
}

// The failure text comes from the caller, because create_group words it for a new group and the
// others for the group_id they were sent.
void applyDisplayMode(CanvasViewModel& model, const Uuid& groupId, const std::optional<GroupDisplayMode>& mode, std::string_view failure)
{
    if (mode && !model.setGroupDisplayMode(groupId, *mode))
        refuse(std::string(failure));
}

// The separator goes in front of each id but the first, which the still empty text marks.
std::string joinedIds(const std::vector<Uuid>& ids)
{
    std::string text;
    for (const auto& id : ids)
        text += (text.empty() ? "" : ", ") + id.uppercaseString();
    return text;
}

// Cards the board does not hold, and the group itself or a group it lies in, are refused
// by name before anything changes: the canvas model would pass over them silently.
void refuseCardsThatCannotJoin(const CanvasViewModel& model, const Uuid& groupId, const std::vector<Uuid>& ids)
{
    // Collects the unknown ids before refusing, so one message names them all. Passing this check
    // is also what lets addToGroup dereference model.card(id) without a test.
    std::vector<Uuid> unknown;
    std::ranges::copy_if(ids, std::back_inserter(unknown), [&](const Uuid& id) { return !model.card(id); });
    if (!unknown.empty())
        refuse("card_ids name no card on this board: " + joinedIds(unknown) + ".");
    // Holds the group and the groups around it, found by following parentID upwards: for C inside
    // B inside A it becomes C, B, A. The insert also ends the walk if a parent chain leads back to
    // a group already seen.
    std::unordered_set<Uuid> enclosing;
    for (std::optional<Uuid> current = groupId; current && enclosing.insert(*current).second;) {
        // An id without a card ends the walk. A group_id that names no card is not refused here,
        // so the caller still has to deal with it.
        const CanvasCard* card = model.card(*current);
        current = card ? card->parentID : std::nullopt;
    }
    std::vector<Uuid> containing;
    // Putting one of these into the group would close a circle of parents. With C inside B inside
    // A, adding A to C is refused, while an unrelated D passes.
    std::ranges::copy_if(ids, std::back_inserter(containing), [&](const Uuid& id) { return enclosing.contains(id); });
    if (!containing.empty())
        refuse("A group cannot be added to itself or to a group inside it: " + joinedIds(containing) + ".");
}

// The upper case matters: mutationOutcome looks ids up by exact text, and the checkpoint names its
// cards in upper case.
std::vector<std::string> idTexts(const std::vector<Uuid>& ids)
{
    std::vector<std::string> texts;
    texts.reserve(ids.size());
    for (const auto& id : ids)
        texts.push_back(id.uppercaseString());
    return texts;
}

} // namespace

// An absent field leaves its key out, and fromJSON reads a missing key back as absent, so the key
// names here and there must stay the same.
AnyCodableValue WorkspaceGroupCardsTool::Request::toJSON() const
{
    return JsonKeyedWriter()
        .encode("operation", std::string(rawValue(operation)))
        .encodeIfPresent("card_ids", cardIds)
        .encodeIfPresent("group_id", groupId)
        .encodeIfPresent("title", title)
        .encodeIfPresent("layout", layout)
        .encodeIfPresent("display_mode", displayMode)
        .encodeIfPresent("grid_columns", gridColumns)
        .encodeIfPresent("sort_by", sortBy)
        .finish();
}

// Only the operation is required at this point. Which other fields an operation needs or refuses
// is checked when it runs, so a request can decode and still be turned down.
WorkspaceGroupCardsTool::Request WorkspaceGroupCardsTool::Request::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .operation = reader.decode<Operation>("operation"),
        .cardIds = reader.decodeIfPresent<std::vector<std::string>>("card_ids"),
        .groupId = reader.decodeIfPresent<std::string>("group_id"),
        .title = reader.decodeIfPresent<std::string>("title"),
        .layout = reader.decodeIfPresent<std::string>("layout"),
        .displayMode = reader.decodeIfPresent<std::string>("display_mode"),
        .gridColumns = reader.decodeIfPresent<int64_t>("grid_columns"),
        .sortBy = reader.decodeIfPresent<std::string>("sort_by"),
    };
}

// The column count is the one key that can be missing; the others are written even when their list
// is empty or their count is 0.
AnyCodableValue WorkspaceGroupCardsTool::Response::toJSON() const
{
    return JsonKeyedWriter()
        .encode("status", status)
        .encode("operation", operation)
        .encode("group_id", groupId)
        .encode("layout", layout)
        .encode("display_mode", displayMode)
        .encodeIfPresent("grid_column_count", gridColumnCount)
        .encode("ordered_child_ids", orderedChildIds)
        .encode("child_count", childCount)
        .encode("message", message)
        .encode("mutation", mutation)
        .encode("mutation_outcome", mutationOutcome)
        .encode("project_checkpoint_ref", projectCheckpointRef)
        .finish();
}

// Mirrors toJSON: a missing grid_column_count reads as none, while the other keys are demanded.
WorkspaceGroupCardsTool::Response WorkspaceGroupCardsTool::Response::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .status = reader.decode<std::string>("status"),
        .operation = reader.decode<std::string>("operation"),
        .groupId = reader.decode<std::string>("group_id"),
        .layout = reader.decode<std::string>("layout"),
        .displayMode = reader.decode<std::string>("display_mode"),
        .gridColumnCount = reader.decodeIfPresent<int64_t>("grid_column_count"),
        .orderedChildIds = reader.decode<std::vector<std::string>>("ordered_child_ids"),
        .childCount = reader.decode<int64_t>("child_count"),
        .message = reader.decode<std::string>("message"),
        .mutation = reader.decode<AgentMutationSummary>("mutation"),
        .mutationOutcome = reader.decode<AgentMutationOutcome>("mutation_outcome"),
        .projectCheckpointRef = reader.decode<WorkspaceProjectMutationCheckpointRefEnvelope>("project_checkpoint_ref"),
    };
}

// No set of allowed ids means no restriction, whereas an empty set allows no card or group at all.
// The model is held through a reference object that can yield null, so execute tests it on each
// use.
WorkspaceGroupCardsTool::WorkspaceGroupCardsTool(CanvasViewModel& viewModel, std::optional<std::set<Uuid>> allowedCardIds)
    : m_spec(WorkspaceRuntimeToolContracts::groupCardsSpec())
    , m_viewModel(viewModel)
    , m_allowedCardIds(std::move(allowedCardIds))
{
}

Task<AnyCodableValue> WorkspaceGroupCardsTool::run(AnyCodableValue input, AgentToolContext)
{
    co_return execute(input).toJSON();
}

WorkspaceGroupCardsTool::Response WorkspaceGroupCardsTool::execute(const AnyCodableValue& input)
{
    CanvasViewModel* model = m_viewModel.get();
    if (!model)
        refuse(std::string(unavailableMessage));
    // Decoded before the session opens, so input that does not decode causes neither a save nor a
    // checkpoint.
    const Request request = decode<Request>(input);
    // The texts go to the checkpoint as sent, before they are checked. The card_ids win when both
    // fields are present, even as an empty list; the group_id stands in only without them.
    std::vector<std::string> targets;
    if (request.cardIds)
        targets = *request.cardIds;
    else if (request.groupId)
        targets = { *request.groupId };
    // A request that fails its checks leaves the session open: the save and the
    // "mutation_before" checkpoint of opening it stay.
    const std::optional<Reporter::Session> session = Reporter::begin(*model, "group_cards", targets);
    const ExecutionResult result = perform(*model, request);
    // Stays in place if the reference no longer yields a model. The run then still answers with
    // its result and only reports the checkpoint as unavailable.
    auto envelope = WorkspaceProjectMutationCheckpointEnvelope::unavailable("Canvas view model unavailable.");
    if (CanvasViewModel* current = m_viewModel.get())
        envelope = Reporter::finish(session, *current);

    // Each changed id counts as attempted, succeeded and changed, so three ids give 3, 3, 3 and no
    // failures. An empty list gives 0 throughout and a summary that says nothing changed.
    const auto changed = static_cast<int64_t>(result.changedCardIds.size());
    const AgentMutationSummary mutation = Reporter::summary(changed, changed, changed);
    const std::vector<std::string> changedTexts = idTexts(result.changedCardIds);
    // Tells mutationOutcome which cards changed; it takes its list of changed cards from these
    // entries when there is no checkpoint to read it from.
    std::vector<Reporter::MutationResultEntry> entries;
    for (const auto& text : changedTexts)
        entries.push_back({ text, true });
    std::vector<std::string> ordered = idTexts(result.orderedChildIds);
    // Counted here because the initializer below moves the list away before it reaches childCount.
    const auto childCount = static_cast<int64_t>(ordered.size());
    // The status is not set and keeps its default "ok", as a refused request leaves by exception
    // and never gets here.
    return {
        .operation = std::string(rawValue(request.operation)),
        .groupId = result.groupId.uppercaseString(),
        .layout = std::string(rawValue(result.layout)),
        .displayMode = std::string(rawValue(result.displayMode)),
        .gridColumnCount = result.gridColumnCount,
        .orderedChildIds = std::move(ordered),
        .childCount = childCount,
        .message = result.message,
        .mutation = mutation,
        .mutationOutcome = Reporter::mutationOutcome(mutation, envelope, changedTexts, entries),
        .projectCheckpointRef = Reporter::checkpointRef(envelope),
    };
}

// Sort leaves the switch and is returned after it, which gives the function a return on every
// path.
WorkspaceGroupCardsTool::ExecutionResult WorkspaceGroupCardsTool::perform(CanvasViewModel& model, const Request& request) const
{
    switch (request.operation) {
    case Operation::createGroup:
        return createGroup(model, request);
    case Operation::addToGroup:
        return addToGroup(model, request);
    case Operation::setLayout:
        return setLayout(model, request);
    case Operation::sort:
        break;
    }
    return sort(model, request);
}

// Reads and checks its fields before the first model call, so a request refused by these checks
// forms no group.
WorkspaceGroupCardsTool::ExecutionResult WorkspaceGroupCardsTool::createGroup(CanvasViewModel& model, const Request& request) const
{
    const std::vector<Uuid> ids = resolveCardIDs(request.cardIds, request.operation);
    // Counted after repeats are dropped, so the same id sent twice is one card and is refused.
    if (ids.size() < 2)
        refuse("group_cards.create_group requires at least 2 unique card_ids.");
    validateAllowedScope(ids);
    const FolderLayout layout = resolveLayout(request.layout);
    const std::optional<GroupDisplayMode> mode = resolveDisplayMode(request.displayMode);
    validateGridColumnUsage(layout, request.gridColumns);
    const std::string title = resolvedGroupTitle(request.title);
    // The set says which cards join but loses the order they were sent in. An auto layout
    // therefore gets the ids list as well, while a freeform group is created without an order.
    const std::set<Uuid> idSet(ids.begin(), ids.end());
    std::optional<Uuid> groupId;
    if (layout == FolderLayout::freeform)
        groupId = model.createFreeformGroup(title, idSet, FolderAppearance::opaque);
    else
        groupId = model.createAutoLayoutGroup(title, idSet, layout, resolvedGridColumnCount(request.gridColumns), FolderAppearance::opaque, ids,
            ids.front(), std::nullopt, std::nullopt);
    if (!groupId)
        refuse("Failed to create group for the provided card_ids.");
    // Comes last because the mode can only be set on a group that exists, under the id the model
    // has just returned.
    applyDisplayMode(model, *groupId, mode, "Failed to apply display_mode to the created group.");
    return makeExecutionResult(model, *groupId, "Created group.");
}

// Cards that already belong to the group are passed over, not refused, so sending the same request
// again adds nothing and still succeeds.
WorkspaceGroupCardsTool::ExecutionResult WorkspaceGroupCardsTool::addToGroup(CanvasViewModel& model, const Request& request) const
{
    const Uuid groupId = resolveGroupID(request.groupId);
    validateAllowedScope({ groupId });
    const std::vector<Uuid> ids = resolveCardIDs(request.cardIds, request.operation);
    if (ids.empty())
        refuse("group_cards.add_to_group requires at least 1 unique card_id.");
    validateAllowedScope(ids);
    const std::optional<GroupDisplayMode> mode = resolveDisplayMode(request.displayMode);
    // Tests for presence, so even a blank title or layout is refused.
    if (request.title || request.layout || request.gridColumns || request.sortBy)
        refuse("group_cards.add_to_group accepts group_id, card_ids, and optional display_mode only.");
    // Has to run before the loop below, which dereferences each card without testing for null.
    refuseCardsThatCannotJoin(model, groupId, ids);
    // Keeps only the cards that have another parent or none. With A already in the group, a
    // request for A and B adds just B.
    std::set<Uuid> toAdd;
    for (const auto& id : ids) {
        if (model.card(id)->parentID != groupId)
            toAdd.insert(id);
    }
    // Read before anything changes: after applyDisplayMode the current mode would match the
    // requested one, and a switch could no longer be told from a repeat.
    const std::optional<GroupDisplayMode> currentMode = model.groupDisplayMode(groupId);
    const bool modeChanges = mode && currentMode != mode;
    // The model is asked only when there is something to add. Otherwise the ids sent all have this
    // group as their parent, and makeExecutionResult still checks that the group's card exists.
    if (!toAdd.empty() && !model.appendCardsToGroup(groupId, toAdd, ids.front()))
        refuse(std::string(notAGroupMessage));
    applyDisplayMode(model, groupId, mode, notAGroupMessage);
    if (!toAdd.empty())
        return makeExecutionResult(model, groupId, "Added cards to group.");
    // With nothing added, the changed list is given outright: the group alone if its mode
    // switched, else empty. Leaving it out, as above, would report the group and all its children
    // as changed.
    return makeExecutionResult(model, groupId, "No cards were added because they already belong to the group.",
        modeChanges ? std::vector { groupId } : std::vector<Uuid> {});
}

// Works on an existing group only. The layout is required even when the request is mainly after
// another display mode.
WorkspaceGroupCardsTool::ExecutionResult WorkspaceGroupCardsTool::setLayout(CanvasViewModel& model, const Request& request) const
{
    const Uuid groupId = resolveGroupID(request.groupId);
    validateAllowedScope({ groupId });
    const FolderLayout layout = resolveLayout(request.layout);
    const std::optional<GroupDisplayMode> mode = resolveDisplayMode(request.displayMode);
    validateGridColumnUsage(layout, request.gridColumns);
    if (request.title)
        refuse("group_cards.set_layout does not accept title. Use edit_cards to rename an existing group.");
    // A column count can only be present here for a grid, since validateGridColumnUsage has
    // refused it for other layouts, and it is brought into 2 to 5 on the way.
    if (!model.setGroupLayout(groupId, layout, resolvedGridColumnCount(request.gridColumns)))
        refuse(std::string(notAGroupMessage));
    applyDisplayMode(model, groupId, mode, notAGroupMessage);
    return makeExecutionResult(model, groupId, "Updated group layout.");
}

// Checks the criterion and the display mode before sorting, so an unknown word in either leaves
// the order as it was.
WorkspaceGroupCardsTool::ExecutionResult WorkspaceGroupCardsTool::sort(CanvasViewModel& model, const Request& request) const
{
    const Uuid groupId = resolveGroupID(request.groupId);
    validateAllowedScope({ groupId });
    const std::optional<GroupDisplayMode> mode = resolveDisplayMode(request.displayMode);
    if (request.title || request.layout || request.gridColumns)
        refuse("group_cards.sort does not accept title, layout, or grid_columns.");
    const GroupSortCriterion criterion = resolveSortCriterion(request.sortBy);
    // The model gives only a yes or no, so the message states the whole requirement instead of one
    // cause.
    if (!model.sortGroup(groupId, criterion))
        refuse("group_id must reference an existing auto-layout group with at least 2 children.");
    applyDisplayMode(model, groupId, mode, notAGroupMessage);
    return makeExecutionResult(model, groupId, "Sorted group.");
}

// One id outside the set refuses the whole request; nothing is filtered out. The operations call
// it before their first change, for the group_id as well as for the card_ids.
void WorkspaceGroupCardsTool::validateAllowedScope(const std::vector<Uuid>& ids) const
{
    if (!m_allowedCardIds)
        return;
    if (std::ranges::any_of(ids, [&](const Uuid& id) { return !m_allowedCardIds->contains(id); }))
        refuse("Requested card/group is not in allowed scope.");
}

// Membership comes from each card's parentID; the stored lists only decide the order. With
// children A, B, C and the stored order C, X, C, A, the result is C, A, B: X is no child, the
// second C is a repeat, and B follows as unlisted.
std::vector<Uuid> WorkspaceGroupCardsTool::orderedChildIds(const CanvasCard& group, const CanvasCardList& cards)
{
    std::vector<const CanvasCard*> children;
    for (const auto& card : cards) {
        if (card->parentID == group.id)
            children.push_back(card.get());
    }
    const CardData& data = group.card;
    std::vector<Uuid> listed;
    if (data.folderLayout() == FolderLayout::freeform) {
        // Orders by x, then y, then id: (10,50), (0,90), (10,20) become (0,90), (10,20), (10,50).
        // The id settles equal positions, so the answer does not depend on the order of the card
        // list.
        std::ranges::sort(children, [](const CanvasCard* a, const CanvasCard* b) {
            return std::tie(a->position.x, a->position.y, a->id) < std::tie(b->position.x, b->position.y, b->id);
        });
        for (const CanvasCard* child : children)
            listed.push_back(child->id);
        return listed;
    }
    std::unordered_set<Uuid> childIds;
    for (const CanvasCard* child : children)
        childIds.insert(child->id);
    std::vector<Uuid> stored = data.orderedChildIDs();
    // Outside a grid the stacks hold the order, so they replace the stored list, one after
    // another: stacks A, B and C, D give A, B, C, D.
    if (data.folderLayout() != FolderLayout::grid) {
        stored.clear();
        for (const auto& stack : data.groupStacks())
            stored.insert(stored.end(), stack.orderedIds.begin(), stack.orderedIds.end());
    }
    std::unordered_set<Uuid> placed;
    for (const auto& id : stored) {
        // The insert runs only for real children, so placed ends up holding exactly the listed
        // ones, and the search for the rest below can rely on it.
        if (childIds.contains(id) && placed.insert(id).second)
            listed.push_back(id);
    }
    std::vector<Uuid> rest;
    for (const CanvasCard* child : children) {
        if (!placed.contains(child->id))
            rest.push_back(child->id);
    }
    // Uuid orders as its upper-case text does.
    std::ranges::sort(rest);
    listed.insert(listed.end(), rest.begin(), rest.end());
    return listed;
}

// Without changedCardIds the group and its children count as changed; an empty list, by contrast,
// says that nothing did. Call it after the last change, because layout, mode and order are read
// from the model here.
WorkspaceGroupCardsTool::ExecutionResult WorkspaceGroupCardsTool::makeExecutionResult(const CanvasViewModel& model, const Uuid& groupId,
    std::string message, std::optional<std::vector<Uuid>> changedCardIds)
{
    const CanvasCard* group = model.card(groupId);
    if (!group)
        refuse("Group state was unavailable after mutation.");
    ExecutionResult result {
        .groupId = groupId,
        .layout = group->card.folderLayout(),
        .displayMode = group->card.groupDisplayMode(),
        .gridColumnCount = group->card.gridColumnCount(),
        .orderedChildIds = orderedChildIds(*group, model.cards()),
        .message = std::move(message),
    };
    if (changedCardIds) {
        result.changedCardIds = std::move(*changedCardIds);
    } else {
        result.changedCardIds = { groupId };
        // The group comes first, then its children in the answer's order: G with A and B gives G,
        // A, B, which execute counts as three changes.
        result.changedCardIds.insert(result.changedCardIds.end(), result.orderedChildIds.begin(), result.orderedChildIds.end());
    }
    return result;
}

} // namespace tolvin::desktop
