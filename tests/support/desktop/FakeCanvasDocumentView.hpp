// A canvas document view for tests of the code that drives one (the scroll view, its
// coordinator): records each call by name, in order, and counts the passes it would run.
//
//     FakeCanvasDocumentView view;
//     scroll.setDocumentView(&view);
//     scroll.performKeyboardZoom(...);
//     EXPECT_THAT(view.calls, ElementsAre("setFrozen(1,1)", ...));
#pragma once

#include "Model/ViewModels/Ports/ICanvasDocumentView.hpp"

#include <string>
#include <vector>

namespace tolvin::desktop::testing {

// Stands in for the canvas view by writing each command it receives into one list, so a test can
// check both which calls were made and their order. Nothing is drawn, deferred or captured. Only
// the two calls that take flags alone keep their arguments in the text; the others leave just a
// name.
class FakeCanvasDocumentView final : public ICanvasDocumentView {
public:
    std::vector<std::string> calls;
    // The state given by the latest setFrozen, for tests that care about the outcome and not the
    // history.
    bool frozen = false;

    void syncModelIfNeeded() override { calls.push_back("syncModelIfNeeded"); }
    void setFrozen(bool isFrozen, bool cancelSnapshots) override
    {
        frozen = isFrozen;
        // Flags are written as 1 or 0, so setFrozen(true, false) becomes "setFrozen(1,0)".
        calls.push_back(std::string("setFrozen(") + (isFrozen ? "1" : "0") + "," + (cancelSnapshots ? "1" : "0") + ")");
    }
    void deferSnapshotCaptureForZoom() override { calls.push_back("deferSnapshotCaptureForZoom"); }
    void finishSnapshotCaptureDeferralForZoom() override { calls.push_back("finishSnapshotCaptureDeferralForZoom"); }
    void onViewportChanged() override { calls.push_back("onViewportChanged"); }
    void scheduleViewportChanged() override { calls.push_back("scheduleViewportChanged"); }
    void onZoomChanged() override { calls.push_back("onZoomChanged"); }
    void refreshVisibleSnapshotsAfterInteraction(bool shouldInvalidate) override
    {
        calls.push_back(std::string("refreshVisibleSnapshotsAfterInteraction(") + (shouldInvalidate ? "1" : "0") + ")");
    }
    void invalidateSnapshot(const Uuid&) override { calls.push_back("invalidateSnapshot"); }
    void beginEditTransition() override { calls.push_back("beginEditTransition"); }
    void endEditTransition() override { calls.push_back("endEditTransition"); }
    // Answers that no card has a frame and is not recorded, so asking never disturbs an expected
    // call list.
    std::optional<Rect> frameForCard(const Uuid&) const override { return std::nullopt; }
    void applyInteractionDraftFrames(const CardIdMap<Rect>&, const std::set<Uuid>&) override { calls.push_back("applyInteractionDraftFrames"); }
    void setCardsOpacity(const std::set<Uuid>&, double) override { calls.push_back("setCardsOpacity"); }
    void ensureResizeLiveView(const Uuid&) override { calls.push_back("ensureResizeLiveView"); }
    void finalizeResizeSnapshot(const Uuid&) override { calls.push_back("finalizeResizeSnapshot"); }
    void removeResizeLiveView() override { calls.push_back("removeResizeLiveView"); }

    // Compares whole entries, arguments included: after setFrozen(true, true), "setFrozen(1,1)"
    // counts 1 and "setFrozen" counts 0.
    size_t count(const std::string& call) const
    {
        size_t n = 0;
        for (const auto& made : calls)
            n += made == call;
        return n;
    }
};

} // namespace tolvin::desktop::testing
