// The live "create_slide" tool: builds a slide group on the open board from a template of
// the slide catalogue, or updates, re-themes, re-lays out and reflows one. Slot cards are
// made by the board's create_cards tool and sized by its resize_cards tool, run in process
// (each keeps its own saves and checkpoints); the run itself writes the group. The run is
// short main-loop steps with a hop between them, the board read again after every hop, so
// the user's edits and the autosave run in between; a failure puts back the cards the run
// created or changed, and nothing else. No command or registry offers the tool yet: whoever
// constructs it gives it the board.
//
// Slot frames and reflow, slot preparation and the slide placement live in
// WorkspaceCreateSlideFrames.cpp, WorkspaceCreateSlideSlots.cpp and
// WorkspaceCreateSlidePlacement.cpp; the group apply in WorkspaceCreateSlideGroup.cpp.
#pragma once

#include "Model/Agent/Tools/LiveAgentTool.hpp"
#include "Model/Agent/Tools/WorkspaceCreateCardTool.hpp"
#include "Model/Agent/Tools/WorkspaceCreateSlideRequest.hpp"
#include "Model/Agent/Tools/WorkspaceResizeCardsTool.hpp"
#include "Model/Models/CanvasCard.hpp"
#include "Model/Models/CardColors.hpp"

#include "Agent/Slides/SlideTemplateSpec.hpp"
#include "Agent/Slides/SlideThemeSpec.hpp"
#include "Platform/Clock.hpp"
#include "Platform/Geometry.hpp"
#include "Platform/Uuid.hpp"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tolvin::desktop {

class WorkspaceCreateSlideTool final : public LiveAgentTool, public TaskOwner {
public:
    using Request = createslide::Request;
    using Response = createslide::Response;
    using SlotInput = createslide::SlotInput;
    using PreparedSlot = createslide::PreparedSlot;
    using BuildError = createslide::BuildError;
    using LayoutMode = createslide::LayoutMode;
    using OperationMode = createslide::OperationMode;
    using SlotCardType = createslide::SlotCardType;
    using Warnings = std::vector<std::string>;
    using ConstraintActions = std::vector<Response::ConstraintAction>;
    using Bindings = std::map<std::string, Uuid>;
    using ResizeResults = std::map<Uuid, WorkspaceResizeCardsTool::ResizeResult>;

    // Where the last automatic placement of one kind of slide ended.
    struct AutoPlacementCursor {
        Point anchorCenter;
        int64_t nextIndex = 0;
        Clock::TimePoint lastUsedAt {};

        bool operator==(const AutoPlacementCursor&) const = default;
    };

    struct Services {
        // The construction services of the nested create_cards tool.
        WorkspaceCreateCardTool::Services createCards = WorkspaceCreateCardTool::Services::standard();
        // The pause between two main-loop steps of a run; absent, the next turn of the loop.
        std::function<Task<void>()> hop {};
    };

    // The chrome around a slide's content: 24 points left, right and below, 48 above.
    static constexpr double contentInsetX = 24;
    static constexpr double contentInsetTop = 48;
    static constexpr double contentInsetBottom = 24;
    static constexpr double cursorLifetimeSeconds = 20;

    // The standard services.
    explicit WorkspaceCreateSlideTool(CanvasViewModel& viewModel);
    WorkspaceCreateSlideTool(CanvasViewModel& viewModel, Services services);
    WorkspaceCreateSlideTool(AgentToolSpec spec, CanvasViewModel& viewModel, Services services);

    const AgentToolSpec& spec() const override { return m_spec; }
    // The response's fourteen keys; bad input throws AgentError::invalidPlan (a slot
    // problem as "[" + code + "] " + message) after the board is put back.
    Task<AnyCodableValue> run(AnyCodableValue input, AgentToolContext context) override;

    const std::map<std::string, AutoPlacementCursor>& autoPlacementCursors() const { return m_autoPlacementCursors; }

    // MARK: Slot frames (WorkspaceCreateSlideFrames.cpp).
    // The frame held to the slot's size factors about its centre, then cut to the content.
    static Rect clampSlotFrame(const Rect& frame, const SlideTemplateSlotSpec& slotSpec, const Rect& contentFrame);
    // "range[0.50, 2.00]", "fixed(1.78)" or "any".
    static std::string aspectPolicyDescription(const SlideAspectPolicy& policy);
    // The slot's frame on the board: scaled into the content, clamped and, for image
    // slots, held to the aspect policy by layout mode; corrections are appended.
    static Rect resolveSlotFrame(const SlideTemplateSlotSpec& slotSpec, SlotCardType slotType, const Rect& contentFrame, LayoutMode layoutMode,
        Warnings& warnings, ConstraintActions& constraintActions);
    // One prepared slot per template slot bound to a card on the board, in priority order.
    static std::vector<PreparedSlot> prepareBoundSlotsForReflow(const Bindings& bindings, const SlideTemplateSpec& slideTemplate,
        const Rect& contentFrame, LayoutMode layoutMode, Warnings& warnings, ConstraintActions& constraintActions, const CanvasCardList& cards);
    // The template's slots by priority, highest first, ties by ascending id.
    static std::vector<const SlideTemplateSlotSpec*> slotsByPriority(const SlideTemplateSpec& slideTemplate);
    // A slot input holding what a card of the board holds.
    static SlotInput slotInputFromCard(const std::string& slotId, SlotCardType type, const CanvasCard& card);
    // "image", "table", "rich_text" (every other kind).
    static SlotCardType slotTypeOfKind(CardKind kind);

    // MARK: Slots (WorkspaceCreateSlideSlots.cpp).
    static std::vector<PreparedSlot> prepareSlots(const std::vector<SlotInput>& slots, const SlideTemplateSpec& slideTemplate,
        const Rect& contentFrame, bool enforceRequired, LayoutMode layoutMode, Warnings& warnings, ConstraintActions& constraintActions);
    static void validateSlotContent(const SlotInput& slot);
    static createcards::CardInput toCreateCardInput(const SlotInput& slot, Point center);
    static void applySlotContent(const SlotInput& slot, const SlideTemplateSlotSpec& slotSpec, CardData& card);
    static void applySlideTypography(SlideSlotRole role, CardData& card);
    // The ids parsed as sent, each once, of rich-text, image and table cards on the board.
    static std::vector<Uuid> resolveExistingCardIDs(const std::vector<std::string>& rawCardIDs, const CanvasCardList& cards);
    // One prepared slot per card on the board, in card order, each in the first free
    // template slot of its type by priority.
    static std::vector<PreparedSlot> prepareExistingSlots(const std::vector<Uuid>& cardIds, const SlideTemplateSpec& slideTemplate,
        const Rect& contentFrame, LayoutMode layoutMode, Warnings& warnings, ConstraintActions& constraintActions, const CanvasCardList& cards);
    static std::vector<std::string> unmentionedBoundSlotIds(const Bindings& bindings, const std::set<std::string>& mentioned);
    static std::vector<std::string> unresolvedRequiredSlotIds(const SlideTemplateSpec& slideTemplate, const Bindings& bindings,
        const std::map<Uuid, SharedCanvasCard>& cardsById);

    // MARK: Placement (WorkspaceCreateSlidePlacement.cpp).
    static Size resolveGroupSize(const std::optional<Request::RequestSize>& size, const SlideTemplateSpec& slideTemplate, std::optional<Size> fallback);
    // Main thread: the requested point, the fallback, or the automatic search.
    Point resolveGroupCenter(const std::optional<Request::Placement>& placement, std::optional<Point> fallback, Size requestedSize,
        std::optional<Uuid> excludingGroupID, CanvasViewModel& viewModel);
    // Main thread: a stack or grid continued from the cursor of its kind when that was used
    // within 20 seconds, then a ring search around `near`, then `near` clamped.
    Point nextAutoPlacementCenter(Point near, Size size, const std::optional<Request::AutoOptions>& options, std::optional<Uuid> excludingGroupID,
        CanvasViewModel& viewModel);
    // "grid|3|1920x1080": layout, items per row, rounded width and height.
    static std::string cursorKey(std::string_view layout, int64_t itemsPerRow, Size size);

    // MARK: The group (WorkspaceCreateSlideGroup.cpp).
    struct GroupApply {
        OperationMode operationMode = OperationMode::create;
        std::string title;
        std::optional<std::string> explicitTitle;
        bool visible = false;
        RawCardColor groupColor;
        std::vector<Uuid> slotCardIds;
        Point center;
        Size size;
        std::optional<Uuid> existingGroupId;
        LayoutMode layoutMode = LayoutMode::adaptive;
        std::string templateId;
        std::optional<std::string> themeId;
        Bindings slotBindings;
        std::optional<Uuid> groupParentId;
        std::set<Uuid> removedCardIds;
    };
    // Main thread, without suspending: the group made or taken, its slide fields, its
    // children and depths, the released cards and the selection. None when there is no
    // group card to write.
    static std::optional<Uuid> applySlideGroup(CanvasViewModel& viewModel, const GroupApply& apply);
    static std::optional<Response::CreatedSlot> makeCreatedSlot(const PreparedSlot& slot, const Bindings& bindings, const ResizeResults& resizeResults);
    static std::pair<int64_t, LayoutMode> readSlideState(const Uuid& groupId, const CanvasViewModel& viewModel);

    // MARK: Slot cards.
    // One create_cards request for every slot, the results checked, the typography given;
    // the new ids in slot order. Every id create_cards reports joins `created`.
    Task<std::vector<Uuid>> createCards(std::vector<PreparedSlot> slots, AgentToolContext context, std::set<Uuid>* created);
    // Each card resized to its slot by its own resize_cards call and centred on it.
    Task<ResizeResults> resizeCardsForSlide(std::vector<Uuid> cardIds, std::vector<PreparedSlot> preparedSlots, AgentToolContext context,
        bool rollbackOnFailure);
    // Main thread: a rich-text card's content height at the width (at least 30), any
    // other card, or none, the slot's height.
    static double slotCardHeight(const CanvasViewModel* viewModel, const Uuid& cardId, double width, const PreparedSlot& slot);

private:
    struct Run;

    // Reads the board as it is, changes one card and assigns the list back (one ordinary
    // card-list change); false when the card is not there.
    static bool writeCard(CanvasViewModel& viewModel, const Uuid& id, const std::function<void(CanvasCard&)>& change);

    Task<void> hop();
    // The board after a hop; throws when it is gone.
    CanvasViewModel& board() const;
    Task<AnyCodableValue> execute(const AnyCodableValue& input, AgentToolContext context, Run& run);
    Task<void> reconcile(Run& run, AgentToolContext context);
    void rollBack(const Run& run);

    AgentToolSpec m_spec;
    CanvasViewModelReference m_viewModel;
    Services m_services;
    std::map<std::string, AutoPlacementCursor> m_autoPlacementCursors;
};

} // namespace tolvin::desktop
