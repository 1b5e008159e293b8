/*
 * Carries out one slide request, from JSON input to JSON answer, and undoes its own board changes
 * on failure. run takes a snapshot and calls execute, which checks the request and settles group,
 * template, theme and frames. reconcile then fills the slots with updated, new or existing cards
 * and resizes them, after which execute writes the group and builds the answer. These steps share
 * one Run: bindings holds the slots as found, working the slots as they will be, and prepared and
 * slotCardIds are paired by index. The work pauses at hop and at the inner tools, so board state
 * must be looked up again afterwards.
 */
#include "Model/Agent/Tools/WorkspaceCreateSlideTool.hpp"

#include "Model/Kit/Awaiters.hpp"
#include "Model/Markdown/RichTextCardLayoutMeasurer.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"

#include "Agent/AgentError.hpp"
#include "Agent/Slides/SlideTemplateCatalog.hpp"
#include "Platform/CodingError.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>

namespace tolvin::desktop {

namespace {

using createslide::MoveMode;
using createslide::SlotConflictPolicy;
using createslide::UnmentionedSlotPolicy;
using Tool = WorkspaceCreateSlideTool;

constexpr std::string_view unavailableMessage = "create_slide unavailable (missing canvas view model).";
constexpr double minimumSlotCardHeight = 30;

std::string joined(const std::vector<std::string>& parts, std::string_view separator)
{
    std::string text;
    for (const auto& part : parts)
        text += (text.empty() ? "" : std::string(separator)) + part;
    return text;
}

// The schemas say no more than "object". The real shape is enforced by Request::fromJSON and the
// rules between fields by execute, so their error texts are what tells a caller about a mistake.
AgentToolSpec defaultSpec()
{
    return AgentToolSpec {
        .name = "create_slide",
        .summary = "Create, update, re-theme or reflow a slide group from the slide template catalogue, with new slot content or existing "
                   "rich-text, image and table cards.",
        .inputSchema = JsonObject { { "type", "object" } },
        .outputSchema = JsonObject { { "type", "object" } },
    };
}

// Decides whether a bound card can take new slot content in place. A card of another kind cannot
// be converted, so reconcile treats its binding as a conflict. The last return covers a value
// outside the enum.
bool kindMatches(CardKind kind, createslide::SlotCardType type)
{
    switch (type) {
    case createslide::SlotCardType::richText:
        return kind == CardKind::richText;
    case createslide::SlotCardType::image:
        return kind == CardKind::image;
    case createslide::SlotCardType::table:
        return kind == CardKind::table;
    }
    return false;
}

std::string conflictMessage(const std::string& slotId, const Uuid& cardId)
{
    return "slot_conflict_policy=error: slot '" + slotId + "' is already bound to card " + cardId.uppercaseString() + ".";
}

// The type comes from the slot's input, not from the card on the board, so the result can be built
// without another lookup.
Tool::Response::SlotResult slotResult(const Tool::PreparedSlot& slot, std::string action, const Uuid& card, std::optional<std::string> message = {})
{
    return { .slotId = slot.slotSpec.id, .action = std::move(action), .cardId = card.uppercaseString(),
        .cardType = std::string(createslide::slotTypeName(slot.slotInput.type)), .message = std::move(message) };
}

} // namespace

// Everything one run resolves, collects and must be able to put back.
struct WorkspaceCreateSlideTool::Run {
    // The board as it was; a failure puts back what the run created or changed.
    CanvasCardList snapshotCards;
    // rollBack restores this selection, less the cards that are no longer there.
    std::set<Uuid> snapshotSelection;
    // A copy of the tool's own placement cursors, put back as a whole on failure.
    std::map<std::string, AutoPlacementCursor> snapshotCursors;
    // Cards and the group that this run added. Putting an id in here lets rollBack delete that
    // card, so it must never receive a card that the user made.
    std::set<Uuid> created;
    // Cards that the run has changed or is about to change. A card missing from this set keeps its
    // changes on rollback, so an id must be added before the next step that can fail.
    std::set<Uuid> touched;

    Request request;
    OperationMode mode = OperationMode::create;
    SlotConflictPolicy conflictPolicy = SlotConflictPolicy::error;
    // Always false in replace mode, whatever policy the request names.
    bool keepsUnmentioned = true;
    MoveMode moveMode = MoveMode::move;
    // Lets an upsert through without slots or card_ids when it carries a style, frame, template or
    // layout field.
    bool styleOnly = false;
    std::optional<Uuid> groupId;
    // A copy, so title, size and slide state stay readable after pauses in which the board may
    // change.
    std::optional<CanvasCard> existingGroup;
    LayoutMode layoutMode = LayoutMode::adaptive;
    SlideTemplateSpec slideTemplate;
    std::optional<SlideThemeSpec> theme;
    Point center;
    Size size;
    Rect contentFrame;

    // What the group held at the start. It stays as it is through the run, so the code can still
    // tell which slots were bound before.
    Bindings bindings;
    // Starts equal to bindings and is edited slot by slot. This is the version saved with the
    // group and reported in the answer.
    Bindings working;
    std::vector<PreparedSlot> prepared;
    std::vector<Response::SlotResult> results;
    Warnings warnings;
    ConstraintActions constraintActions;
    // Cards that lost their slot in this run. applySlideGroup receives them and decides what
    // becomes of them.
    std::set<Uuid> removed;
    // Holds the card for each entry of prepared, in the same order. resizeCardsForSlide pairs the
    // two by index, so a gap would give cards the wrong frames.
    std::vector<Uuid> slotCardIds;
    ResizeResults resizeResults;
};

WorkspaceCreateSlideTool::WorkspaceCreateSlideTool(CanvasViewModel& viewModel)
    : WorkspaceCreateSlideTool(defaultSpec(), viewModel, Services())
{
}

WorkspaceCreateSlideTool::WorkspaceCreateSlideTool(CanvasViewModel& viewModel, Services services)
    : WorkspaceCreateSlideTool(defaultSpec(), viewModel, std::move(services))
{
}

WorkspaceCreateSlideTool::WorkspaceCreateSlideTool(AgentToolSpec spec, CanvasViewModel& viewModel, Services services)
    : m_spec(std::move(spec))
    , m_viewModel(viewModel)
    , m_services(std::move(services))
{
}

// Copies the list and the card, changes the copy and installs it as a new shared card. The old
// card object stays untouched, which keeps the snapshot in Run valid for a rollback. Returns false
// without calling change when the card is gone.
bool WorkspaceCreateSlideTool::writeCard(CanvasViewModel& viewModel, const Uuid& id, const std::function<void(CanvasCard&)>& change)
{
    const auto index = viewModel.cardIndex(id);
    if (!index)
        return false;
    CanvasCardList cards = viewModel.cards();
    CanvasCard card = *cards[*index];
    change(card);
    cards[*index] = makeSharedCard(std::move(card));
    viewModel.setCards(std::move(cards));
    return true;
}

// Gives control away once, through the supplied hook or else until the next frame. Other code may
// change the board or drop the view model meanwhile, so pointers and indexes taken before a hop
// must not be used after it.
Task<void> WorkspaceCreateSlideTool::hop()
{
    if (m_services.hop) {
        Task<void> pause = m_services.hop();
        co_await std::move(pause);
        co_return;
    }
    co_await nextFrame();
}

// Call this again after a pause instead of keeping the reference. It throws a readable error when
// the view model no longer exists.
CanvasViewModel& WorkspaceCreateSlideTool::board() const
{
    CanvasViewModel* model = m_viewModel.get();
    if (!model)
        throw AgentError::invalidPlan(std::string(unavailableMessage));
    return *model;
}

// Keeps the exception and handles it after the try block, so success leaves early and any failure
// goes through the same undo steps.
Task<AnyCodableValue> WorkspaceCreateSlideTool::run(AnyCodableValue input, AgentToolContext context)
{
    CanvasViewModel& model = board();
    auto run = std::make_unique<Run>();
    // Copies the list of shared cards, not the cards themselves. That is enough because writeCard
    // replaces a card object instead of altering it.
    run->snapshotCards = model.cards();
    run->snapshotSelection = model.selectedCardIds();
    run->snapshotCursors = m_autoPlacementCursors;
    std::optional<AnyCodableValue> answer;
    std::exception_ptr failure;
    try {
        auto value = co_await execute(input, context, *run);
        answer = std::move(value);
    } catch (...) {
        failure = std::current_exception();
    }
    if (answer)
        co_return std::move(*answer);
    // The board goes back first and the error is thrown last, so the caller sees the failure with
    // the undo already done.
    rollBack(*run);
    m_autoPlacementCursors = run->snapshotCursors;
    try {
        // A BuildError is turned into an invalidPlan error with the same text. Other exceptions
        // travel on unchanged.
        std::rethrow_exception(failure);
    } catch (const BuildError& error) {
        throw AgentError::invalidPlan(error.what());
    }
}

// Does nothing to the board when the view model is gone. Otherwise it rebuilds the card list from
// what is on the board now, so cards keep their present order.
void WorkspaceCreateSlideTool::rollBack(const Run& run)
{
    CanvasViewModel* model = m_viewModel.get();
    if (!model)
        return;
    std::map<Uuid, SharedCanvasCard> before;
    for (const auto& card : run.snapshotCards)
        before.emplace(card->id, card);
    // Only what the run made or changed goes back; the user's own edits made meanwhile,
    // to other cards, stay.
    CanvasCardList cards;
    bool changed = false;
    for (const auto& card : model->cards()) {
        const auto old = before.find(card->id);
        // Both conditions are needed. A card the user added during a pause is also missing from
        // the snapshot, but it is not in created and so it stays.
        if (old == before.end() && run.created.contains(card->id)) {
            changed = true;
            continue;
        }
        // A touched card goes back as a whole, including any edit the user made to that same card
        // during the run. Cards that still are the same shared object count as unchanged.
        if (old != before.end() && run.touched.contains(card->id) && old->second != card) {
            cards.push_back(old->second);
            changed = true;
            continue;
        }
        cards.push_back(card);
    }
    if (changed)
        model->setCards(std::move(cards));
    std::set<Uuid> selection;
    // Ids without a card are left out, so the restored selection never points at something that
    // has gone.
    for (const Uuid& id : run.snapshotSelection) {
        if (model->card(id))
            selection.insert(id);
    }
    model->setSelectedCardIds(std::move(selection));
    // Runs after the list is final, because the cards just removed may have been the topmost ones.
    model->syncMaxZIndex();
}

// Rules that need nothing but the request are checked before the first pause. Later checks read
// the board, and those after reconcile can fail with cards already written, which is why this must
// run under run and its rollback.
Task<AnyCodableValue> WorkspaceCreateSlideTool::execute(const AnyCodableValue& input, AgentToolContext context, Run& run)
{
    try {
        run.request = Request::fromJSON(input);
    } catch (const DecodingError& error) {
        throw AgentError::invalidPlan(error.what());
    }
    const Request& request = run.request;

    // A blank group_id counts as absent, so the request may still become a create. Text that is
    // not a UUID is an error, not a new group.
    if (request.groupId) {
        const std::string trimmed = unicode::trimmingWhitespace(*request.groupId);
        if (!trimmed.empty()) {
            run.groupId = Uuid::fromString(trimmed);
            if (!run.groupId)
                throw AgentError::invalidPlan("group_id must be a valid UUID when provided.");
        }
    }
    // Without an explicit mode, a group_id means upsert and no group_id means create. The two
    // checks below can therefore fail just for a mode that the caller named.
    run.mode = request.operationMode.value_or(run.groupId ? OperationMode::upsert : OperationMode::create);
    run.conflictPolicy = request.slotConflictPolicy.value_or(SlotConflictPolicy::error);
    run.moveMode = request.moveMode.value_or(MoveMode::move);
    if (request.operationMode == OperationMode::create && run.groupId)
        throw AgentError::invalidPlan("operation_mode=create must not include group_id.");
    if (run.mode != OperationMode::create && !run.groupId)
        throw AgentError::invalidPlan("operation_mode=" + std::string(rawValue(run.mode)) + " requires group_id.");
    // An upsert with a group_id and a theme_id passes without slots. One with a group_id and
    // nothing else does not, and ends at the "requires slots or card_ids" error.
    run.styleOnly = run.mode == OperationMode::upsert && run.groupId
        && (request.themeId || request.styleOverrides || request.groupColor || request.groupTitle || request.placement || request.size
            || request.templateId || request.layoutMode);
    const bool hasSlots = request.slots && !request.slots->empty();
    const bool hasCardIds = request.cardIds && !request.cardIds->empty();
    if (run.mode == OperationMode::reflow && (hasSlots || hasCardIds))
        throw AgentError::invalidPlan("operation_mode=reflow does not accept slots or card_ids.");
    if (hasSlots && hasCardIds)
        throw AgentError::invalidPlan("create_slide accepts either slots or card_ids, not both in the same request.");
    if (!hasSlots && !hasCardIds && !run.styleOnly && run.mode != OperationMode::reflow)
        throw AgentError::invalidPlan(
            "create_slide requires slots or card_ids. For style/theme-only updates, use operation_mode=upsert with group_id.");

    co_await hop();
    if (run.groupId) {
        const CanvasCard* group = board().card(*run.groupId);
        if (!group)
            throw AgentError::invalidPlan("group_id was provided but no matching group card exists.");
        run.existingGroup = *group;
    }
    // Points into run.existingGroup, which is not reassigned afterwards, so it stays valid across
    // the pauses. Saved slide state is read from folder cards; a group card of another kind gives
    // no defaults.
    const CardData* groupData = run.existingGroup ? &run.existingGroup->card : nullptr;
    const bool groupIsFolder = groupData && groupData->kind == CardKind::folder;

    // The request wins, then the mode saved on the folder, then adaptive. The saved mode is
    // carried over by its raw value, and a value that LayoutMode does not know becomes adaptive.
    if (request.layoutMode)
        run.layoutMode = *request.layoutMode;
    else if (groupIsFolder)
        run.layoutMode = fromRawValue<LayoutMode>(rawValue(groupData->slideLayoutMode())).value_or(LayoutMode::adaptive);

    // An update that names no template keeps the one saved on the group. With neither, the
    // catalogue is asked without an id and its answer decides.
    const std::optional<std::string> templateId = request.templateId ? request.templateId : (groupIsFolder ? groupData->slideTemplateId() : std::nullopt);
    const auto slideTemplate = SlideTemplateCatalog::templateWithID(templateId);
    if (!slideTemplate) {
        std::vector<std::string> ids;
        for (const auto& entry : SlideTemplateCatalog::templates())
            ids.push_back(entry.id);
        throw AgentError::invalidPlan("Unknown template_id '" + templateId.value_or("") + "'. Valid template_ids: " + joined(ids, ", ") + ".");
    }
    // The template's own structure is checked before its slots and priorities are relied on.
    if (const auto issues = SlideTemplateCatalog::validateTemplate(*slideTemplate); !issues.empty())
        throw AgentError::invalidPlan("Template '" + slideTemplate->id + "' is invalid: " + joined(issues, "; ") + ".");
    run.slideTemplate = *slideTemplate;

    // A blank theme id counts as no theme, while an unknown one is an error that lists the valid
    // ids. The trimmed text is used for both the check and the lookup.
    const std::optional<std::string> themeSource = request.themeId ? request.themeId : (groupIsFolder ? groupData->slideThemeId() : std::nullopt);
    const std::optional<std::string> themeId = themeSource ? std::optional(unicode::trimmingWhitespace(*themeSource)) : std::nullopt;
    if (themeId && !themeId->empty() && !SlideTemplateCatalog::theme(themeId)) {
        std::vector<std::string> ids;
        for (const auto& entry : SlideTemplateCatalog::themes())
            ids.push_back(entry.id);
        throw AgentError::invalidPlan("Unknown theme_id '" + *themeId + "'. Valid theme_ids: " + joined(ids, ", ") + ".");
    }
    // Falls back from the named theme to the default one and then to the first in the catalogue.
    // It stays empty if the catalogue has no themes, and the answer then reports "none".
    run.theme = SlideTemplateCatalog::theme(themeId);
    if (!run.theme)
        run.theme = SlideTemplateCatalog::theme(std::string(SlideTemplateCatalog::defaultThemeId));
    if (!run.theme && !SlideTemplateCatalog::themes().empty())
        run.theme = SlideTemplateCatalog::themes().front();

    // A card's position is its top left corner, so half the size is added. A group at (100, 50)
    // that is 800 by 450 has its centre at (500, 275). Without new size or placement values, these
    // are the fallbacks.
    std::optional<Point> fallbackCenter;
    std::optional<Size> fallbackSize;
    if (run.existingGroup) {
        const CanvasCard& group = *run.existingGroup;
        fallbackCenter = Point { group.position.x + group.actualWidth / 2, group.position.y + group.actualHeight / 2 };
        fallbackSize = Size { group.actualWidth, group.actualHeight };
    }
    // Must come before the centre, because resolveGroupCenter takes the final size as input.
    run.size = resolveGroupSize(request.size, run.slideTemplate, fallbackSize);
    co_await hop();
    run.center = resolveGroupCenter(request.placement, fallbackCenter, run.size, run.groupId, board());
    const Rect groupFrame { run.center.x - run.size.width / 2, run.center.y - run.size.height / 2, run.size.width, run.size.height };
    // The area inside the group in which slot frames are laid out. Width and height are held at 1
    // or more, so a group smaller than its insets still gives a usable frame instead of a negative
    // one.
    run.contentFrame = { groupFrame.minX() + contentInsetX, groupFrame.minY() + contentInsetTop,
        std::max(groupFrame.size.width - 2 * contentInsetX, 1.0), std::max(groupFrame.size.height - contentInsetTop - contentInsetBottom, 1.0) };

    if (groupIsFolder)
        run.bindings = groupData->slideSlotBindings();
    run.working = run.bindings;
    // Replace drops slots that the request does not mention. Other modes keep them unless the
    // request sets another policy.
    run.keepsUnmentioned = run.mode != OperationMode::replace && request.unmentionedSlotPolicy.value_or(UnmentionedSlotPolicy::keep) == UnmentionedSlotPolicy::keep;
    co_await reconcile(run, context);

    // A blank group_title keeps an existing group's title and gives a new group "Slide".
    // explicitTitle stays empty when the field was not sent, so applySlideGroup can tell a chosen
    // title from a default.
    std::string title = "Slide";
    std::optional<std::string> explicitTitle;
    if (request.groupTitle) {
        explicitTitle = unicode::trimmingWhitespace(*request.groupTitle);
        if (!explicitTitle->empty())
            title = *explicitTitle;
        else if (run.existingGroup)
            title = run.existingGroup->card.title;
    } else if (run.existingGroup) {
        title = run.existingGroup->card.title;
    }

    // The first source found wins: group_color, the style override, the theme, the present group,
    // then transparent. A theme is nearly always resolved by now, so the group's old colour is
    // used just when the catalogue offers no theme at all.
    std::string colorText;
    const std::optional<std::string> overrideColor
        = request.styleOverrides && request.styleOverrides->groupColor ? std::optional(unicode::trimmingWhitespace(*request.styleOverrides->groupColor)) : std::nullopt;
    if (request.groupColor)
        colorText = *request.groupColor;
    else if (overrideColor && !overrideColor->empty())
        colorText = *overrideColor;
    else if (run.theme)
        colorText = run.theme->groupColor;
    else if (run.existingGroup)
        colorText = run.existingGroup->card.groupColor().hex;
    else
        colorText = GroupColorPreset::transparent().color.hex;
    // Cards have been written by this point, so a colour that cannot be parsed relies on rollBack
    // to undo them.
    const auto color = RawCardColor::parse(colorText, GroupColorPreset::colorByName());
    if (!color)
        throw AgentError::invalidPlan(
            "Invalid group color '" + colorText + "'. Provide a hex color (#RRGGBB or #RRGGBBAA) or a known preset name.");

    co_await hop();
    CanvasViewModel& model = board();
    // The group counts as visible when its colour has more than a trace of opacity. An alpha of 0
    // gives false and an alpha of 0.5 gives true.
    GroupApply apply {
        .operationMode = run.mode,
        .title = title,
        .explicitTitle = explicitTitle,
        .visible = color->resolvedNSColor().alpha > 0.001,
        .groupColor = *color,
        .slotCardIds = run.slotCardIds,
        .center = run.center,
        .size = run.size,
        .existingGroupId = run.groupId,
        .layoutMode = run.layoutMode,
        .templateId = run.slideTemplate.id,
        .themeId = run.theme ? std::optional(run.theme->id) : std::nullopt,
        .slotBindings = run.working,
        .groupParentId = run.existingGroup ? run.existingGroup->parentID : std::nullopt,
        .removedCardIds = run.removed,
    };
    // Marked before applySlideGroup runs, so the cards and the group are restored even if it
    // throws halfway.
    for (const Uuid& id : run.slotCardIds)
        run.touched.insert(id);
    for (const Uuid& id : run.removed)
        run.touched.insert(id);
    if (run.groupId)
        run.touched.insert(*run.groupId);
    // A group without an earlier id is new and goes into created, so a failure while the answer is
    // built still removes it.
    const auto groupId = applySlideGroup(model, apply);
    if (groupId && !run.groupId)
        run.created.insert(*groupId);
    if (!groupId)
        throw AgentError::invalidPlan("create_slide failed creating or updating slide group.");

    // Read again after the group was written, so the unresolved slots are judged by the final
    // board.
    std::map<Uuid, SharedCanvasCard> cardsById;
    for (const auto& card : model.cards())
        cardsById.emplace(card->id, card);
    // Version and layout mode are read back from the board, so the answer reports what was stored
    // and not what was asked for.
    const auto [slideVersion, readLayoutMode] = readSlideState(*groupId, model);

    Response response;
    response.operationMode = std::string(rawValue(run.mode));
    response.templateId = run.slideTemplate.id;
    response.themeId = run.theme ? run.theme->id : "none";
    response.layoutMode = std::string(rawValue(readLayoutMode));
    response.groupId = groupId->uppercaseString();
    response.groupFrame = { run.center.x - run.size.width / 2, run.center.y - run.size.height / 2, run.size.width, run.size.height };
    for (const auto& slot : run.prepared) {
        if (auto created = makeCreatedSlot(slot, run.working, run.resizeResults))
            response.createdSlots.push_back(std::move(*created));
    }
    response.slotResults = run.results;
    response.constraintActions = run.constraintActions;
    // The set removes repeats and sorts: actions with codes B, A, B give the error codes A, B.
    std::set<std::string> codes;
    for (const auto& action : run.constraintActions)
        codes.insert(action.code);
    response.errorCodes.assign(codes.begin(), codes.end());
    response.warnings = run.warnings;
    response.postSlideState.templateId = response.templateId;
    response.postSlideState.themeId = response.themeId;
    response.postSlideState.layoutMode = response.layoutMode;
    response.postSlideState.slideVersion = slideVersion;
    for (const auto& [slotId, cardId] : run.working)
        response.postSlideState.slotBindings.emplace(slotId, cardId.uppercaseString());
    response.postSlideState.unresolvedSlots = unresolvedRequiredSlotIds(run.slideTemplate, run.working, cardsById);
    co_return response.toJSON();
}

// Takes one of three ways to fill prepared, slotCardIds, working and results: lay out the bound
// cards again, apply new slot content, or adopt existing cards. Dropping unmentioned slots and
// resizing come after and serve each of them.
Task<void> WorkspaceCreateSlideTool::reconcile(Run& run, AgentToolContext context)
{
    const Request& request = run.request;
    const bool hasSlots = request.slots && !request.slots->empty();
    const bool hasCardIds = request.cardIds && !request.cardIds->empty();
    // A new size, place or template moves the slot frames, so the bound cards must follow. A new
    // theme, colour or title on its own leaves the cards where they are.
    const bool reflowsForStyle = run.styleOnly && !hasCardIds && (request.size || request.placement || request.templateId);

    if (run.mode == OperationMode::reflow || reflowsForStyle) {
        co_await hop();
        run.prepared = prepareBoundSlotsForReflow(
            run.bindings, run.slideTemplate, run.contentFrame, run.layoutMode, run.warnings, run.constraintActions, board().cards());
        for (const auto& slot : run.prepared) {
            const auto bound = run.bindings.find(slot.slotSpec.id);
            if (bound == run.bindings.end())
                continue;
            run.slotCardIds.push_back(bound->second);
            // The cards keep their content and their binding, hence "reused". The extra message
            // tells a style update apart from an explicit reflow.
            run.results.push_back(slotResult(slot, "reused", bound->second,
                reflowsForStyle && run.mode != OperationMode::reflow ? std::optional<std::string>("Reflowed existing slot.") : std::nullopt));
        }
    } else if (hasSlots) {
        // Runs before the pause and before any write, so a bad slot fails with the board
        // untouched.
        run.prepared = prepareSlots(*request.slots, run.slideTemplate, run.contentFrame,
            run.mode == OperationMode::create || run.mode == OperationMode::replace, run.layoutMode, run.warnings, run.constraintActions);
        co_await hop();
        // Holds shared cards, so entries stay readable across the pauses below even if the board
        // drops them. They may be out of date by then, which is why the result of writeCard is
        // checked.
        std::map<Uuid, SharedCanvasCard> cardsById;
        for (const auto& card : board().cards())
            cardsById.emplace(card->id, card);
        // applied is indexed like prepared, while queue lists the indexes that need a new card.
        // With title, body and image prepared and just body bound, applied[1] is filled here,
        // queue is 0, 2, and the second new card goes to applied[2].
        std::vector<std::optional<Uuid>> applied(run.prepared.size());
        std::vector<size_t> queue;
        std::set<Uuid> setAside;
        for (size_t index = 0; index < run.prepared.size(); ++index) {
            const PreparedSlot& slot = run.prepared[index];
            const std::string& slotId = slot.slotSpec.id;
            const auto bound = run.bindings.find(slotId);
            const auto card = bound != run.bindings.end() ? cardsById.find(bound->second) : cardsById.end();
            if (card != cardsById.end() && kindMatches(card->second->card.kind, slot.slotInput.type)) {
                co_await hop();
                const Uuid cardId = bound->second;
                const bool written = writeCard(board(), cardId, [&](CanvasCard& target) { applySlotContent(slot.slotInput, slot.slotSpec, target.card); });
                if (written) {
                    run.touched.insert(cardId);
                    applied[index] = cardId;
                    run.results.push_back(slotResult(slot, "updated", cardId));
                    continue;
                }
                // The card went while the run waited: its binding is a conflict like a
                // binding to any card that is not on the board.
            }
            // Reached when the slot is bound to a card of another kind or to one that is gone. The
            // default policy stops the run here; otherwise the old card is set aside and the slot
            // is freed for a new one.
            const auto working = run.working.find(slotId);
            if (working != run.working.end()) {
                if (run.conflictPolicy == SlotConflictPolicy::error)
                    throw AgentError::invalidPlan(conflictMessage(slotId, working->second));
                setAside.insert(working->second);
                run.working.erase(working);
            }
            queue.push_back(index);
        }
        std::vector<PreparedSlot> queued;
        for (size_t index : queue)
            queued.push_back(run.prepared[index]);
        // New cards are made in one batch after the loop, so a slot conflict stops the run before
        // any card is created.
        const std::vector<Uuid> ids = co_await createCards(std::move(queued), context, &run.created);
        for (size_t position = 0; position < queue.size(); ++position) {
            const PreparedSlot& slot = run.prepared[queue[position]];
            applied[queue[position]] = ids[position];
            run.working[slot.slotSpec.id] = ids[position];
            run.results.push_back(slotResult(slot, "created", ids[position]));
        }
        // A second pass in prepared order, because updated and created cards were settled at
        // different times and slotCardIds must line up with prepared.
        for (size_t index = 0; index < run.prepared.size(); ++index) {
            if (!applied[index])
                continue;
            run.working[run.prepared[index].slotSpec.id] = *applied[index];
            run.slotCardIds.push_back(*applied[index]);
        }
        run.removed.insert(setAside.begin(), setAside.end());
    } else if (hasCardIds) {
        co_await hop();
        // This reference is safe to use as long as nothing pauses. Resolving and preparing finish
        // before the next co_await, and the list is not used after it.
        const CanvasCardList& cards = board().cards();
        const std::vector<Uuid> cardIds = resolveExistingCardIDs(*request.cardIds, cards);
        run.prepared = prepareExistingSlots(cardIds, run.slideTemplate, run.contentFrame, run.layoutMode, run.warnings, run.constraintActions, cards);
        std::vector<Uuid> slotCards(cardIds.begin(), cardIds.begin() + static_cast<std::ptrdiff_t>(std::min(cardIds.size(), run.prepared.size())));
        // In copy mode new cards are built from the content of the given ones and take their
        // places in the slots, so the originals are left alone.
        if (run.moveMode == MoveMode::copy) {
            const std::vector<Uuid> ids = co_await createCards(run.prepared, context, &run.created);
            slotCards = ids;
        }
        for (size_t index = 0; index < run.prepared.size() && index < slotCards.size(); ++index) {
            const PreparedSlot& slot = run.prepared[index];
            const Uuid& cardId = slotCards[index];
            const auto working = run.working.find(slot.slotSpec.id);
            // Finding the same card in its own slot is no conflict. Without this test, repeating a
            // request would fail under the error policy or put the card itself on the removed
            // list.
            const bool alreadyBound = working != run.working.end() && working->second == cardId;
            if (working != run.working.end() && !alreadyBound) {
                if (run.conflictPolicy == SlotConflictPolicy::error)
                    throw AgentError::invalidPlan(conflictMessage(slot.slotSpec.id, working->second));
                run.removed.insert(working->second);
            }
            const std::string action = run.moveMode == MoveMode::copy ? "created" : (alreadyBound ? "reused" : "moved");
            run.working[slot.slotSpec.id] = cardId;
            run.slotCardIds.push_back(cardId);
            run.results.push_back(slotResult(slot, action, cardId));
        }
    }

    // Compares the slots bound at the start with those this run prepared. If title, body and image
    // were bound and just title is sent, body and image lose their binding and are reported as
    // removed.
    if (run.groupId && !run.keepsUnmentioned) {
        std::set<std::string> mentioned;
        for (const auto& slot : run.prepared)
            mentioned.insert(slot.slotSpec.id);
        std::vector<std::string> unmentioned = unmentionedBoundSlotIds(run.bindings, mentioned);
        std::sort(unmentioned.begin(), unmentioned.end());
        for (const std::string& slotId : unmentioned) {
            const auto working = run.working.find(slotId);
            // The slot may have left working already, and then there is nothing more to remove or
            // report.
            if (working == run.working.end())
                continue;
            run.removed.insert(working->second);
            run.results.push_back({ .slotId = slotId, .action = "removed", .cardId = working->second.uppercaseString(), .message = "Removed slot binding." });
            run.working.erase(working);
        }
    }

    if (!run.slotCardIds.empty()) {
        for (const Uuid& id : run.slotCardIds)
            run.touched.insert(id);
        // rollbackOnFailure is false because rollBack already undoes the run. Deleting here would
        // also destroy the user's own cards that were moved or updated.
        auto results = co_await resizeCardsForSlide(run.slotCardIds, run.prepared, context, false);
        run.resizeResults = std::move(results);
    }
}

// Makes the cards through the create_cards tool and returns their ids in the order of slots. New
// ids also go into created, which must outlive this task.
Task<std::vector<Uuid>> WorkspaceCreateSlideTool::createCards(std::vector<PreparedSlot> slots, AgentToolContext context, std::set<Uuid>* created)
{
    // Returns without calling the tool, as when each slot was updated in place.
    if (slots.empty())
        co_return std::vector<Uuid> {};
    auto tool = std::make_shared<WorkspaceCreateCardTool>(board(), std::nullopt, std::nullopt, m_services.createCards);
    createcards::Request request;
    for (const auto& slot : slots)
        request.cards.push_back(toCreateCardInput(slot.slotInput, slot.center));
    AnyCodableValue output = co_await tool->run(request.toJSON(), context);
    const createcards::Response response = createcards::Response::fromJSON(output);
    // Records ids in a pass of its own, before statuses are checked. If the second of three cards
    // failed, the first and third are then still known to rollBack.
    for (const auto& result : response.results) {
        if (const auto id = Uuid::fromString(result.cardId))
            created->insert(*id);
    }
    std::vector<Uuid> ids;
    for (size_t index = 0; index < response.results.size(); ++index) {
        const auto& result = response.results[index];
        if (unicode::lowercased(result.status) != "ok")
            throw AgentError::invalidPlan("create_slide failed creating slot card " + std::to_string(index + 1) + ": " + result.message);
        const auto id = Uuid::fromString(result.cardId);
        if (!id)
            throw AgentError::invalidPlan("create_slide received invalid card_id from create_cards: " + result.cardId);
        ids.push_back(*id);
    }
    // Callers pair ids with slots by index, so a shorter or longer list cannot be used.
    if (ids.size() != slots.size())
        throw AgentError::invalidPlan("create_slide expected " + std::to_string(slots.size()) + " created card(s), got " + std::to_string(ids.size()) + ".");
    co_await hop();
    CanvasViewModel& model = board();
    // The input for create_cards carries no font, so the slide typography is set afterwards. A
    // card that vanished during the pause is skipped, since the result of writeCard is not used
    // here.
    for (size_t index = 0; index < ids.size(); ++index)
        writeCard(model, ids[index], [&](CanvasCard& card) { applySlideTypography(slots[index].slotSpec.role, card.card); });
    co_return ids;
}

// Resizes the cards one at a time, moves each onto its slot and stops at the first failure. Cards
// finished before that keep their new size unless the caller or rollbackOnFailure undoes it.
Task<WorkspaceCreateSlideTool::ResizeResults> WorkspaceCreateSlideTool::resizeCardsForSlide(std::vector<Uuid> cardIds,
    std::vector<PreparedSlot> preparedSlots, AgentToolContext context, bool rollbackOnFailure)
{
    auto tool = std::make_shared<WorkspaceResizeCardsTool>(board());
    ResizeResults results;
    std::optional<std::string> failure;
    for (size_t index = 0; index < cardIds.size() && index < preparedSlots.size() && !failure; ++index) {
        const Uuid& cardId = cardIds[index];
        const PreparedSlot& slot = preparedSlots[index];
        const std::string idText = cardId.uppercaseString();
        co_await hop();
        const double width = slot.requestedSize.width;
        const double height = slotCardHeight(m_viewModel.get(), cardId, width, slot);
        WorkspaceResizeCardsTool::Request request { { { .cardId = idText, .width = width, .height = height } } };
        std::optional<WorkspaceResizeCardsTool::Response> response;
        // Standard exceptions become a failure text that names the card, so they take the same way
        // out as a bad status.
        try {
            auto output = co_await tool->run(request.toJSON(), context);
            response = WorkspaceResizeCardsTool::Response::fromJSON(output);
        } catch (const std::exception& error) {
            failure = "create_slide failed resizing card " + idText + ": " + error.what();
        }
        if (failure)
            break;
        if (response->results.empty()) {
            failure = "create_slide resize_cards returned empty results for card " + idText + ".";
            break;
        }
        const auto& result = response->results.front();
        if (unicode::lowercased(result.status) != "ok") {
            failure = "create_slide failed resizing card " + idText + ": " + result.message;
            break;
        }
        results.insert_or_assign(cardId, result);
        if (CanvasViewModel* model = m_viewModel.get()) {
            // The tool may apply another size than requested, so the position is worked out from
            // the applied one. With a centre of (400, 300) and an applied size of 200 by 100, the
            // card is placed at (300, 250).
            const double appliedWidth = result.appliedWidth.value_or(width);
            const double appliedHeight = result.appliedHeight.value_or(height);
            writeCard(*model, cardId, [&](CanvasCard& card) { card.position = { slot.center.x - appliedWidth / 2, slot.center.y - appliedHeight / 2 }; });
        }
    }
    if (!failure)
        co_return results;
    // Deletes the whole batch, not just the card that failed, so pass true just for cards made for
    // this purpose.
    if (rollbackOnFailure && !cardIds.empty()) {
        if (CanvasViewModel* model = m_viewModel.get())
            model->deleteCardsWithHistory(std::set<Uuid>(cardIds.begin(), cardIds.end()));
    }
    throw AgentError::invalidPlan(*failure);
}

// Rich text gets the height its text needs at the slot's width, while other kinds take the slot's
// height. The card stays centred, so a measured height of 180 in a 120-high slot reaches 30 beyond
// it above and below. A missing card or view model also falls back to the slot's height.
double WorkspaceCreateSlideTool::slotCardHeight(const CanvasViewModel* viewModel, const Uuid& cardId, double width, const PreparedSlot& slot)
{
    const CanvasCard* card = viewModel ? viewModel->card(cardId) : nullptr;
    if (!card || card->card.kind != CardKind::richText)
        return slot.requestedSize.height;
    return RichTextCardLayoutMeasurer::measuredCardHeight(card->card, width, MarkdownRenderContext::card, minimumSlotCardHeight);
}

} // namespace tolvin::desktop
