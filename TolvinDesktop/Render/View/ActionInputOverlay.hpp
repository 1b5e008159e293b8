// The action composer as the canvas hosts it, without the toolkit: where its panel goes
// (beside the selection, below or above it, at the board point it was opened at, or in
// the middle of the viewport), how wide it is, when it comes and goes, and what a
// submission does: the matched card actions run at once, the composer closes, and the
// text left for an agent is posted as "actionInputAnyTaskRequest" for the canvas host to
// turn into an agent task. Frames are in the viewport overlay's points (y downwards, the
// origin at the visible area's top-left corner).
//
// Once placed, the panel keeps its origin and width; only its height follows the
// content, clamped back into the viewport. Hiding and showing again re-anchors it.
#pragma once

#include "Model/Kit/NotificationCenter.hpp"
#include "Model/Kit/Task.hpp"
#include "Model/Models/ActionInputSubmission.hpp"
#include "Model/Models/DedicatedAgentHandle.hpp"

#include "Platform/Geometry.hpp"
#include "Platform/Signal.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>

namespace tolvin::desktop {

class CanvasDocumentController;
class CanvasPointerInteraction;
class TaskScheduler;

struct ActionInputPanelSurface {
    // Names one hosted panel: an update keeps it, showing the composer again makes a new one.
    uint64_t viewId = 0;
    Rect frame;
    double zPosition = 31000;
    double contentsScale = 2;

    bool operator==(const ActionInputPanelSurface&) const = default;
};

// The mini prompt's slot: a prompt view shown beside the selection while the composer is
// hidden, and a show of one pending. Every update of the composer clears it.
struct MiniPromptSurface {
    uint64_t viewId = 0;
    Rect frame;
    double alpha = 1;

    bool operator==(const MiniPromptSurface&) const = default;
};

class ActionInputOverlay final : public TaskOwner {
public:
    static constexpr double minimumWidth = 420;
    static constexpr double minimumHeight = 48;
    static constexpr double widestWidth = 680;
    static constexpr double narrowestWidth = 280;
    static constexpr double preferredWidth = 460;
    // The selection's margin on either side of the panel, and the panel's inset from the
    // viewport's edges.
    static constexpr double selectionMargin = 18;

    // The panel's content height for a panel width, as the toolkit lays it out.
    using FittingSize = std::function<Size(double width)>;

    ActionInputOverlay(CanvasDocumentController& document, NotificationCenter& notifications, TaskScheduler* scheduler);

    // Cards being dragged are anchored at their dragged frames; none: at their frames.
    // A placed panel moves with the cards of a drag, by the drag's offset.
    void setPointer(CanvasPointerInteraction* pointer);

    // The rectangle the panel anchors to, in overlay points: the selection's bounding
    // rectangle, else the board point the composer was opened at; none without either.
    std::optional<Rect> selectionRect() const;
    // min(680, max(280, viewport − 36)) at most; 460, or the anchor's width + 36, preferred.
    double panelWidth(const std::optional<Rect>& anchor) const;
    // A panel of `size` anchored to selectionRect(): below it, else above, 12 apart, kept
    // 18 inside the viewport, whole points; centred in the viewport (unrounded) without one.
    Rect anchoredFrame(Size size, double minimumWidth, double minimumHeight) const;

    // Shows, refreshes or removes the panel to match the board; does nothing while an edit
    // transition runs with the panel up. Emits panelChanged when the record changed.
    void update(const FittingSize& fittingSize);
    const std::optional<ActionInputPanelSurface>& panel() const { return m_panel; }
    const std::optional<Rect>& fixedFrame() const { return m_fixedFrame; }

    // The mini prompt's slot. Clearing cancels a pending show and removes a shown prompt.
    const std::optional<MiniPromptSurface>& miniPrompt() const { return m_miniPrompt; }
    bool hasPendingMiniPromptShow() const { return bool(m_cancelMiniPromptShow); }
    // `show` places a prompt (of `fitting` size) once it runs; `cancel` drops the pending run.
    void scheduleMiniPrompt(std::function<void()> cancel) { m_cancelMiniPromptShow = std::move(cancel); }
    void showMiniPrompt(Size fitting);
    void clearMiniPrompt();
    // While the composer is hidden, a shown prompt sits anchored to the selection at its
    // fitting size.
    void updateMiniPromptFrame(Size fitting);

    // The composer's callbacks.
    void clearDedicatedAgent(const FittingSize& fittingSize);
    void dismiss(const FittingSize& fittingSize);
    // Starts the submission on the scheduler (nothing without one).
    void submit(FittingSize fittingSize);
    // Runs the composer's current request: local actions first, then the composer closes,
    // then the text for an agent, when there is one, is posted. An empty request leaves
    // the composer open.
    Task<void> performSubmission(FittingSize fittingSize);

    // The user information of "actionInputAnyTaskRequest" for a submission, the selection
    // and the agent routing as they were before anything ran.
    static UserInfo anyTaskRequestUserInfo(const ActionInputSubmission& submission, const std::set<Uuid>& selectionIds,
        const std::optional<DedicatedAgentRoutingRequest>& routing);

    // The panel record came, went or moved.
    Signal<> panelChanged;
    // The mini prompt's record came, went, moved or faded.
    Signal<> miniPromptChanged;
    // A new panel wants the keyboard (on the turn after it was made).
    Signal<> panelWantsFocus;

private:
    void setPanel(std::optional<ActionInputPanelSurface> panel);
    void followCardDrag();
    void setMiniPrompt(std::optional<MiniPromptSurface> prompt);

    CanvasDocumentController& m_document;
    NotificationCenter& m_notifications;
    TaskScheduler* m_scheduler;
    const CanvasPointerInteraction* m_pointer = nullptr;
    std::optional<ActionInputPanelSurface> m_panel;
    std::optional<Rect> m_fixedFrame;
    // The placed frame when the running card drag started.
    std::optional<Rect> m_dragStartFrame;
    Connection m_dragObserver;
    std::optional<MiniPromptSurface> m_miniPrompt;
    std::function<void()> m_cancelMiniPromptShow;
    uint64_t m_nextViewId = 1;
    std::shared_ptr<ActionInputOverlay*> m_self;
};

} // namespace tolvin::desktop
