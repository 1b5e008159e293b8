// Gives each card on the canvas a layer showing the right snapshot: a cached bitmap at
// once, else a render job on the paced queue whose result is cached and applied. Jobs
// guard against stale work by the card's snapshot generation (raised by invalidate) and
// its content signature. Applied bitmaps are accounted and evicted within the
// applied-surface budget. Everything runs on the main loop but the painting of cards whose
// painter says it may take long and reads the card alone (long notes), which goes to a
// paint worker when there is one: the layer keeps its last bitmap (or shows the painter's
// placeholder) until the picture arrives, and a picture of a card that changed meanwhile is
// dropped.
#pragma once

#include "Model/Document/CardIdHash.hpp"
#include "Model/Models/CanvasCard.hpp"
#include "Render/Layers/AppliedSurfaceLedger.hpp"
#include "Render/Layers/LayerPool.hpp"
#include "Render/Painters/CardPainter.hpp"
#include "Render/Snapshot/SnapshotCache.hpp"
#include "Render/Snapshot/SnapshotRenderQueue.hpp"

#include "Platform/Executor.hpp"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tolvin::desktop {

// What the canvas view tells the snapshot layers.
struct SnapshotHost {
    // The card as the board holds it now among the visible cards; null when not there.
    std::function<const CanvasCard*(const Uuid&)> visibleCard;
    std::function<Rect(const CanvasCard&)> frameForCard;
    // The visible rectangle grown by the prefetch margin: no layer work outside it.
    std::function<Rect()> visibleRegion;
    // The visible rectangle itself, for eviction's on-screen test.
    std::function<Rect()> screenRect;
    // The window's backing scale; none without a window.
    std::function<std::optional<double>()> backingScale;
    // The part of the render scale snapshots are drawn at for the canvas's zoom
    // (snapshotDetailScale); 1 when not given.
    std::function<double()> detailScale {};
    // True while a zoom holds capture back.
    std::function<bool()> isCaptureDeferred;
    std::function<int64_t(const CanvasCard&)> signature;
    // Told after a layer's contents or visibility changed (a bitmap applied, a layer
    // pooled or hidden), so the view redraws; optional.
    std::function<void()> layersChanged {};
    // Starts loading the images a snapshot of the card shows, before any render of it, so
    // that a render finds them when they are at hand; optional.
    std::function<void(const CanvasCard&)> prepareImages {};
    // Told once an eviction has ended that took the surface of at least one card on
    // screen, which shows blank until its snapshot is ensured again; optional.
    std::function<void()> onScreenSurfacesEvicted {};
    // Whether the card may not show a snapshot now (it is being edited, resized live or
    // loaded): ensuring it hides its layer instead, and a render job for it applies
    // nothing; optional.
    std::function<bool(const CanvasCard&)> isSurfaceSuppressed {};
    // Whether the card's hidden layer stays through the clean-up (it lies under the card's
    // live surface); optional.
    std::function<bool(const Uuid&)> keepsHiddenLayer {};
    // Told of each card whose hidden layer the clean-up pooled, so that the host forgets
    // what it kept for the card; optional.
    std::function<void(const Uuid&)> hiddenLayerRetired {};
    // The clickable controls of the picture just applied to the card's layer, in card
    // coordinates: what a click on the card now meets; optional.
    std::function<void(const Uuid&, const InteractiveZoneList&)> zonesDrawn {};
};

struct SnapshotMemorySettings {
    SnapshotCacheLimits cache {};
    int64_t appliedSurfaceBudget = AppliedSurfaceLedger::defaultBudget;
    // Cards drawn at under half size use halved copies of their bitmap (up to a third
    // more bytes, counted in the applied-surface budget).
    bool mipmaps = true;
};

class SnapshotLayers {
public:
    // What a render reports: whether a bitmap was applied to the card's layer.
    using Rendered = std::function<void(bool applied)>;

    // Without a `paintWorker` every card is painted on the main loop; with one, which must
    // outlive the layers, cards whose painter asks for it are painted there.
    SnapshotLayers(SnapshotHost host, Executor& mainExecutor, SnapshotMemorySettings settings = {},
        std::shared_ptr<const CardPainterRegistry> painters = std::make_shared<CardPainterRegistry>(), Executor* paintWorker = nullptr);
    ~SnapshotLayers();
    SnapshotLayers(const SnapshotLayers&) = delete;
    SnapshotLayers& operator=(const SnapshotLayers&) = delete;

    // Makes the card's layer show its current snapshot (see the class comment). Cards
    // drawn live (HTML, browser, video) and cards outside the visible region get none; a
    // card whose surface is suppressed has its layer hidden instead.
    void ensure(const CanvasCard& card, std::optional<int64_t> signature = std::nullopt);
    // Renders the card's snapshot now rather than on the queue, when its bitmap is not
    // cached and costs at most `remainingBudget` bytes; a cached bitmap is applied at no
    // cost. Returns the bytes of the bitmap rendered (0 when none was). A card painted on
    // the worker is started there at once (0 bytes now). `rendered` hears once whether a
    // bitmap was applied: before the return, or when the worker's picture arrives or is
    // dropped (never once the layers are gone).
    int64_t renderImmediately(const CanvasCard& card, int64_t signature, int64_t remainingBudget, Rendered rendered = {});
    // Whether the card's picture is being painted on the worker.
    bool isPainting(const Uuid& id) const { return m_paints.contains(id); }
    // The card's layer, taken from the pool when it has none.
    CardLayer& layerFor(const Uuid& id) { return m_layers.dequeue(id); }
    // Raises the card's generation (pending jobs for it drop their work), drops its
    // cached variants and its applied key.
    void invalidate(const Uuid& id);
    // Pools the card's layer, its surface untracked.
    void recycle(const Uuid& id);
    // Drops every queued render.
    void cancelAll() { m_queue.cancelAll(); }
    // Empties the card's layer surface (contents dropped, untracked), hides the layer and
    // schedules the clean-up.
    void hideForDeferredCleanup(const Uuid& id);
    // One clean-up 0.5 s after the last call: every hidden layer is emptied and pooled
    // (but those the host keeps), and the host forgets those cards.
    void scheduleHiddenLayerCleanup();
    void cleanupHiddenLayers();
    // Clears the surface of a card that left the board; its layer stays registered.
    void dropSurfaceOfRemovedCard(const Uuid& id);
    // Empties the card's layer (a live view takes its place) and forgets its applied
    // surface, signature included, so a later snapshot is applied again.
    void untrackAppliedSnapshotSurface(const Uuid& id);

    // What to draw for the card's layer contents at `scale` drawn pixels per bitmap pixel:
    // the mipmap level for that scale (when the settings allow them), made now when missing. A level counts with the
    // card's surface in the applied-surface budget; when the budget has no room for it, the
    // deepest level made so far is drawn instead. Null without contents.
    SharedSnapshotBitmap drawnContents(const Uuid& id, double scale);

    // Whether a render of `card` at `scale` may proceed: evicts other surfaces to make
    // room, then the card's own; false when the bitmap alone exceeds the budget.
    bool prepareRenderBudget(const CanvasCard& card, double scale);
    // The scale the card's snapshot is drawn at now: its render scale at the host's
    // level of detail.
    std::optional<double> renderScale(const CanvasCard& card) const;

    void applySettings(const SnapshotMemorySettings& settings);

    int64_t generation(const Uuid& id) const;
    int64_t signature(const CanvasCard& card) const { return m_host.signature(card); }
    SnapshotCache& cache() { return m_cache; }
    const AppliedSurfaceLedger& ledger() const { return m_ledger; }
    const LayerPool& layers() const { return m_layers; }
    const SnapshotRenderQueue& queue() const { return m_queue; }
    size_t renderCount() const { return m_renderCount; }
    // The painters the snapshots are drawn with.
    const CardPainterRegistry& painters() const { return *m_painters; }

private:
    struct Job {
        Uuid id;
        int64_t generation;
        int64_t signature;
        double scale;
        int64_t scaleKey;
    };

    // A paint on the worker: the job it was made for, its ticket (set once a newer one
    // takes its place, so that the worker skips it if it has not started) and who waits.
    struct Paint {
        Job job;
        std::shared_ptr<std::atomic<bool>> superseded;
        std::vector<Rendered> waiting;
        // Awaited by a caller of renderImmediately, who applies the picture under the live
        // view that is about to go; otherwise nothing is applied to a suppressed card.
        bool isAwaited = false;
    };

    void run(const Job& job);
    bool paintsOnWorker(const CanvasCard& card) const;
    // Starts painting `card` on the worker for `job`, unless a paint of the same signature
    // and scale is under way; a paint of another is superseded, its waiting callers carried
    // over.
    void startPaint(const CanvasCard& card, Size target, const Job& job, bool isAwaited, Rendered rendered);
    // Puts the painter's placeholder on the card's layer while it shows nothing (not under
    // a live view), counted in the budget but not as the card's picture.
    void showPlaceholder(const CanvasCard& card, Size target, double scale);
    void finishPaint(const Job& job, const std::shared_ptr<std::atomic<bool>>& ticket, SharedSnapshotBitmap bitmap);
    void apply(const Uuid& id, CardLayer& layer, const SharedSnapshotBitmap& bitmap, double scale, int64_t scaleKey, int64_t signature);
    void evict(int64_t reserving, const Uuid& protectedId);
    void dropSurface(const Uuid& id);
    bool isOnScreen(const Uuid& id, const Rect& screen) const;
    bool intersectsRegion(const CanvasCard& card) const;
    bool isSuppressed(const CanvasCard& card) const;
    void changed() const;
    void prepareImages(const CanvasCard& card) const;

    SnapshotHost m_host;
    Executor& m_executor;
    TimerHandle m_cleanupTimer;
    std::shared_ptr<const CardPainterRegistry> m_painters;
    Executor* m_paintWorker;
    CardIdMap<Paint> m_paints;
    SnapshotCache m_cache;
    SnapshotRenderQueue m_queue;
    AppliedSurfaceLedger m_ledger;
    LayerPool m_layers;
    CardIdMap<int64_t> m_generations;
    size_t m_renderCount = 0;
    bool m_mipmaps;
    std::shared_ptr<SnapshotLayers*> m_self;
};

} // namespace tolvin::desktop
