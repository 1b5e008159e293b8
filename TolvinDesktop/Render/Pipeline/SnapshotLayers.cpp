/*
 * Two ways lead to a picture on a layer: ensure queues a render, and renderImmediately paints
 * within the caller's byte budget. Both try the cache first, and a new picture is cached before
 * apply puts it on the layer, directly or, for worker paints, by way of startPaint and
 * finishPaint. The ledger has to mirror what the layers hold, so a change of contents goes with a
 * change of the tracked cost. Work that comes back later is checked by generation, signature or
 * ticket before it may touch a layer.
 */
#include "Render/Pipeline/SnapshotLayers.hpp"

#include "Render/Snapshot/SnapshotMipmaps.hpp"
#include "Render/Snapshot/SnapshotScale.hpp"

#include <algorithm>

namespace tolvin::desktop {

namespace {

bool isDrawnLive(CardKind kind)
{
    return kind == CardKind::html || kind == CardKind::browser || kind == CardKind::video;
}

} // namespace

// Queued jobs, worker results and the clean-up timer hold m_self weakly. It dies with this object,
// so a late callback finds nothing to lock and does nothing.
SnapshotLayers::SnapshotLayers(SnapshotHost host, Executor& mainExecutor, SnapshotMemorySettings settings,
    std::shared_ptr<const CardPainterRegistry> painters, Executor* paintWorker)
    : m_host(std::move(host))
    , m_executor(mainExecutor)
    , m_painters(std::move(painters))
    , m_paintWorker(paintWorker)
    , m_cache(settings.cache)
    , m_queue(mainExecutor, 1)
    , m_ledger(settings.appliedSurfaceBudget)
    , m_mipmaps(settings.mipmaps)
    , m_self(std::make_shared<SnapshotLayers*>(this))
{
}

SnapshotLayers::~SnapshotLayers() = default;

void SnapshotLayers::applySettings(const SnapshotMemorySettings& settings)
{
    m_cache.setLimits(settings.cache);
    m_ledger.setBudget(settings.appliedSurfaceBudget);
    m_mipmaps = settings.mipmaps;
    // Halved copies are counted in their card's cost, so once they go the cost falls back to that
    // of the full bitmap.
    if (!m_mipmaps) {
        for (const auto& [id, layer] : m_layers.layersById()) {
            if (!layer->contentsLevels.empty()) {
                layer->contentsLevels.clear();
                m_ledger.track(id, layer->contents->estimatedByteSize());
            }
        }
    }
    evict(0, Uuid {});
}

int64_t SnapshotLayers::generation(const Uuid& id) const
{
    const auto found = m_generations.find(id);
    return found == m_generations.end() ? 0 : found->second;
}

bool SnapshotLayers::intersectsRegion(const CanvasCard& card) const
{
    return m_host.frameForCard(card).intersects(m_host.visibleRegion());
}

bool SnapshotLayers::isSuppressed(const CanvasCard& card) const
{
    return m_host.isSurfaceSuppressed && m_host.isSurfaceSuppressed(card);
}

void SnapshotLayers::prepareImages(const CanvasCard& card) const
{
    if (m_host.prepareImages)
        m_host.prepareImages(card);
}

// A cached bitmap is applied even while capture is deferred, since that check comes after the
// cache lookup; only new renders are held back.
void SnapshotLayers::ensure(const CanvasCard& card, std::optional<int64_t> givenSignature)
{
    if (isDrawnLive(card.card.kind))
        return;
    // A live view shows the card: its old picture must not come back under it.
    if (isSuppressed(card)) {
        hideForDeferredCleanup(card.id);
        return;
    }
    prepareImages(card);
    if (!intersectsRegion(card))
        return;
    CardLayer& layer = m_layers.dequeue(card.id);
    const auto scale = renderScale(card);
    const auto scaleKey = scale ? snapshotScaleKey(*scale) : std::nullopt;
    if (!scaleKey)
        return;
    const int64_t signature = givenSignature ? *givenSignature : m_host.signature(card);

    if (const auto cached = m_cache.get(card.id, signature, *scaleKey)) {
        // This signature and scale are already on the layer: applying them again would only cause
        // a needless redraw.
        if (m_ledger.appliedKey(card.id) == snapshotCacheKey(signature, *scaleKey))
            return;
        apply(card.id, layer, cached, *scale, *scaleKey, signature);
        return;
    }
    if (m_host.isCaptureDeferred())
        return;
    // The job freezes the generation, signature and scale of this moment; run compares the first
    // two with the card's state when its turn comes.
    const Job job { card.id, generation(card.id), signature, *scale, *scaleKey };
    m_queue.enqueue(card.id, [weak = std::weak_ptr(m_self), job] {
        if (const auto self = weak.lock())
            (*self)->run(job);
    });
}

std::optional<double> SnapshotLayers::renderScale(const CanvasCard& card) const
{
    const auto scale = snapshotRenderScale(card, m_host.backingScale());
    if (!scale || !m_host.detailScale)
        return scale;
    return *scale * m_host.detailScale();
}

void SnapshotLayers::changed() const
{
    if (m_host.layersChanged)
        m_host.layersChanged();
}

// Unlike ensure, this checks neither region nor suppression and takes no layer from the pool:
// without a layer the bitmap is only cached and `rendered` hears false.
int64_t SnapshotLayers::renderImmediately(const CanvasCard& card, int64_t signature, int64_t remainingBudget, Rendered rendered)
{
    const auto report = [&rendered](bool applied) {
        if (rendered)
            rendered(applied);
    };
    if (isDrawnLive(card.card.kind)) {
        report(false);
        return 0;
    }
    prepareImages(card);
    const auto scale = renderScale(card);
    const auto scaleKey = scale ? snapshotScaleKey(*scale) : std::nullopt;
    if (!scaleKey) {
        report(false);
        return 0;
    }
    if (const auto cached = m_cache.get(card.id, signature, *scaleKey)) {
        CardLayer* layer = m_layers.layer(card.id);
        if (layer && m_ledger.appliedKey(card.id) != snapshotCacheKey(signature, *scaleKey))
            apply(card.id, *layer, cached, *scale, *scaleKey, signature);
        report(layer != nullptr);
        return 0;
    }
    const auto target = snapshotRenderTargetSize(card);
    const auto cost = target ? estimatedSnapshotByteCost(*target, *scale) : std::nullopt;
    // The order matters: prepareRenderBudget evicts surfaces, so it is asked only once the cost is
    // known and within the caller's budget.
    if (!cost || *cost > remainingBudget || !prepareRenderBudget(card, *scale)) {
        report(false);
        return 0;
    }
    if (paintsOnWorker(card)) {
        // Read before the call, because arguments are evaluated in no fixed order and one of them
        // moves `rendered` away.
        const bool isAwaited = bool(rendered);
        startPaint(card, *target, Job { card.id, generation(card.id), signature, *scale, *scaleKey }, isAwaited, std::move(rendered));
        return 0;
    }
    const CanvasCard copy = card;
    SharedSnapshotBitmap bitmap = m_painters->render(copy, *target, *scale);
    ++m_renderCount;
    if (!bitmap) {
        report(false);
        return 0;
    }
    const int64_t bytes = bitmap->estimatedByteSize();
    m_cache.set(bitmap, card.id, signature, *scaleKey, bytes);
    CardLayer* layer = m_layers.layer(card.id);
    if (layer)
        apply(card.id, *layer, bitmap, *scale, *scaleKey, signature);
    report(layer != nullptr);
    return bytes;
}

// Time has passed since ensure queued the job, so its conditions are tested again on the card as
// it is now. A job that meets a capture deferral or a raised generation is dropped, not queued
// again.
void SnapshotLayers::run(const Job& job)
{
    if (m_host.isCaptureDeferred() || generation(job.id) != job.generation)
        return;
    const CanvasCard* fresh = m_host.visibleCard(job.id);
    if (!fresh)
        return;
    if (isSuppressed(*fresh)) {
        hideForDeferredCleanup(job.id);
        return;
    }
    // The content changed without an invalidation: ensure starts over with the new signature.
    if (m_host.signature(*fresh) != job.signature) {
        ensure(*fresh);
        return;
    }
    prepareImages(*fresh);
    if (!intersectsRegion(*fresh) || !prepareRenderBudget(*fresh, job.scale))
        return;
    const auto target = snapshotRenderTargetSize(*fresh);
    if (!target)
        return;
    // The job holds a copy: the render may change what `fresh` points at.
    const CanvasCard card = *fresh;
    if (paintsOnWorker(card)) {
        startPaint(card, *target, job, false, {});
        return;
    }
    SharedSnapshotBitmap bitmap = m_painters->render(card, *target, job.scale);
    ++m_renderCount;
    // The generation is compared once more in case the render itself led to an invalidation; such
    // a bitmap is not even cached.
    if (!bitmap || generation(job.id) != job.generation)
        return;
    m_cache.set(bitmap, job.id, job.signature, job.scaleKey, bitmap->estimatedByteSize());
    if (CardLayer* layer = m_layers.layer(job.id))
        apply(job.id, *layer, bitmap, job.scale, job.scaleKey, job.signature);
}

bool SnapshotLayers::paintsOnWorker(const CanvasCard& card) const
{
    return m_paintWorker && m_painters->painter(card.card.kind).paintsOnWorker(card);
}

// m_paints holds at most one paint per card. A request with the same signature and scale key joins
// it, whatever its generation, and the paint counts as awaited once one of its requests is.
void SnapshotLayers::startPaint(const CanvasCard& card, Size target, const Job& job, bool isAwaited, Rendered rendered)
{
    std::vector<Rendered> waiting;
    if (const auto found = m_paints.find(job.id); found != m_paints.end()) {
        Paint& paint = found->second;
        const Job& running = paint.job;
        if (running.signature == job.signature && running.scaleKey == job.scaleKey) {
            if (rendered)
                paint.waiting.push_back(std::move(rendered));
            paint.isAwaited = paint.isAwaited || isAwaited;
            return;
        }
        // A worker that has not begun skips the paint; one that has begun finishes it, and
        // finishPaint then turns it away by its ticket.
        paint.superseded->store(true);
        waiting = std::move(paint.waiting);
        isAwaited = isAwaited || paint.isAwaited;
        m_paints.erase(found);
    }
    if (rendered)
        waiting.push_back(std::move(rendered));
    auto ticket = std::make_shared<std::atomic<bool>>(false);
    m_paints.emplace(job.id, Paint { job, ticket, std::move(waiting), isAwaited });
    // A caller that waits for the picture keeps its live view over the card until it lands.
    if (!isAwaited)
        showPlaceholder(card, target, job.scale);
    // The worker holds the painters and a copy of the card, never the layers.
    m_paintWorker->post([painters = m_painters, card, target, job, ticket, &main = m_executor, weak = std::weak_ptr(m_self)] {
        if (ticket->load())
            return;
        SharedSnapshotBitmap bitmap = painters->render(card, target, job.scale);
        // `main` refers to the executor itself, not to the layers, so the result can be posted
        // even after they are gone. The executor has to outlive the worker's tasks.
        main.post([weak, job, ticket, bitmap = std::move(bitmap)]() mutable {
            if (const auto self = weak.lock())
                (*self)->finishPaint(job, ticket, std::move(bitmap));
        });
    });
}

void SnapshotLayers::showPlaceholder(const CanvasCard& card, Size target, double scale)
{
    CardLayer* layer = m_layers.layer(card.id);
    if (!layer || layer->contents || isSuppressed(card))
        return;
    SharedSnapshotBitmap placeholder = m_painters->renderPlaceholder(card, target, scale);
    if (!placeholder)
        return;
    const int64_t cost = placeholder->estimatedByteSize();
    evict(cost, card.id);
    layer->contentsScale = scale;
    layer->setContents(std::move(placeholder));
    layer->hidden = false;
    m_ledger.track(card.id, cost);
    // Not the card's picture: the card still needs one.
    m_ledger.forgetApplied(card.id);
    changed();
}

void SnapshotLayers::finishPaint(const Job& job, const std::shared_ptr<std::atomic<bool>>& ticket, SharedSnapshotBitmap bitmap)
{
    const auto found = m_paints.find(job.id);
    // The ticket's identity, not its value, tells whether the result belongs to the current paint:
    // a superseding paint has made its own ticket.
    if (found == m_paints.end() || found->second.superseded != ticket)
        return;
    // The entry is removed before anyone is told, so a callback may start a new paint of the same
    // card without joining this finished one.
    const std::vector<Rendered> waiting = std::move(found->second.waiting);
    const bool isAwaited = found->second.isAwaited;
    m_paints.erase(found);
    ++m_renderCount;
    const auto report = [&waiting](bool applied) {
        for (const Rendered& each : waiting)
            each(applied);
    };
    // A card that changed or left meanwhile keeps nothing of the picture. The painter reads
    // the card alone, so an unchanged signature (content and size) and scale make the
    // picture right even after an invalidation.
    const CanvasCard* fresh = m_host.visibleCard(job.id);
    if (!bitmap || !fresh || m_host.signature(*fresh) != job.signature) {
        report(false);
        return;
    }
    m_cache.set(bitmap, job.id, job.signature, job.scaleKey, bitmap->estimatedByteSize());
    CardLayer* layer = m_layers.layer(job.id);
    // An awaited picture is applied even to a suppressed card; otherwise suppression keeps it off
    // the layer, though it has gone into the cache.
    const bool applies = layer && (isAwaited || !isSuppressed(*fresh));
    if (applies)
        apply(job.id, *layer, bitmap, job.scale, job.scaleKey, job.signature);
    report(applies);
}

void SnapshotLayers::apply(const Uuid& id, CardLayer& layer, const SharedSnapshotBitmap& bitmap, double scale, int64_t scaleKey,
    int64_t signature)
{
    const int64_t cost = bitmap->estimatedByteSize();
    // Only the growth is reserved, as the new bitmap replaces the old: going from 4 MB to 5 MB
    // reserves 1 MB, going to 3 MB reserves 0.
    evict(std::max<int64_t>(cost - m_ledger.cost(id).value_or(0), 0), id);
    layer.contentsScale = scale;
    layer.setContents(bitmap);
    layer.hidden = false;
    m_ledger.track(id, cost);
    m_ledger.setApplied(id, snapshotCacheKey(signature, scaleKey), signature);
    evict(0, id);
    if (m_host.zonesDrawn) {
        if (const CanvasCard* card = m_host.visibleCard(id))
            m_host.zonesDrawn(id, m_painters->zones(*card, bitmap->pointSize()));
    }
    changed();
}

SharedSnapshotBitmap SnapshotLayers::drawnContents(const Uuid& id, double scale)
{
    CardLayer* layer = m_layers.layer(id);
    if (!layer || !layer->contents)
        return nullptr;
    const size_t level = m_mipmaps ? size_t(snapshotMipmapLevel(layer->contents->pixelWidth(), layer->contents->pixelHeight(), scale)) : 0;
    const auto cost = m_ledger.cost(id);
    // Levels are made only for a surface the ledger counts, so that they count too.
    while (cost && layer->contentsLevels.size() < level) {
        const SnapshotBitmap& above = layer->contentsLevels.empty() ? *layer->contents : *layer->contentsLevels.back();
        // Halves round up, at 4 bytes a pixel: 301 × 200 becomes 151 × 100 and costs 60,400 bytes.
        // The budget is only asked for room; nothing is evicted for a level.
        const int64_t levelCost = int64_t(above.pixelWidth() + 1) / 2 * 4 * ((above.pixelHeight() + 1) / 2);
        if (!m_ledger.fits(levelCost))
            break;
        auto halved = halvedSnapshotBitmap(above);
        if (!halved)
            break;
        m_ledger.track(id, *m_ledger.cost(id) + halved->estimatedByteSize());
        layer->contentsLevels.push_back(std::move(halved));
    }
    // More or fewer levels may exist than are wanted: with two made, a wanted level 1 draws the
    // first and a wanted 3 the second. Level 0 is the full bitmap.
    const size_t drawn = std::min(level, layer->contentsLevels.size());
    return drawn == 0 ? layer->contents : layer->contentsLevels[drawn - 1];
}

bool SnapshotLayers::prepareRenderBudget(const CanvasCard& card, double scale)
{
    const auto target = snapshotRenderTargetSize(card);
    const auto cost = target ? estimatedSnapshotByteCost(*target, scale) : std::nullopt;
    if (!cost || *cost > m_ledger.budget())
        return false;
    evict(*cost, card.id);
    // The card's own old surface can still stand in the way: with a budget of 100 MB, 60 MB held
    // and 50 MB needed do not fit together, but 50 MB alone do. The layer then has no contents
    // until something new is set.
    if (!m_ledger.fits(*cost)) {
        dropSurface(card.id);
        m_ledger.untrack(card.id);
        evict(*cost, card.id);
    }
    return m_ledger.fits(*cost);
}

void SnapshotLayers::evict(int64_t reserving, const Uuid& protectedId)
{
    if (m_ledger.fits(reserving))
        return;
    const Rect screen = m_host.screenRect();
    bool onScreenEvicted = false;
    m_ledger.evictIfNeeded(
        reserving, CardIdSet { protectedId }, [&](const Uuid& id) { return isOnScreen(id, screen); },
        [&](const Uuid& id) {
            onScreenEvicted = onScreenEvicted || isOnScreen(id, screen);
            CardLayer* layer = m_layers.layer(id);
            if (!layer)
                return;
            layer->setContents(nullptr);
            const CanvasCard* card = m_host.visibleCard(id);
            // A group's layer keeps showing its background.
            if (!card || !card->card.isGroupNode())
                layer->hidden = true;
        });
    // Told after the ledger has finished, so a host that ensures cards again in response does not
    // change the ledger in the middle of its pass.
    if (onScreenEvicted && m_host.onScreenSurfacesEvicted)
        m_host.onScreenSurfacesEvicted();
}

// Leaves the ledger as it is: callers untrack the card right after, else the budget would count a
// bitmap the layer no longer holds.
void SnapshotLayers::dropSurface(const Uuid& id)
{
    if (CardLayer* layer = m_layers.layer(id))
        layer->setContents(nullptr);
}

bool SnapshotLayers::isOnScreen(const Uuid& id, const Rect& screen) const
{
    const CanvasCard* card = m_host.visibleCard(id);
    return card && m_host.frameForCard(*card).intersects(screen);
}

void SnapshotLayers::invalidate(const Uuid& id)
{
    // A queued job sees the new number in run and stops. A worker paint under way is not
    // cancelled; finishPaint judges it by signature.
    ++m_generations[id];
    m_cache.removeAllVariants(id);
    // The key alone goes: the layer keeps its bitmap until a new one is applied.
    m_ledger.forgetApplied(id);
}

void SnapshotLayers::hideForDeferredCleanup(const Uuid& id)
{
    if (CardLayer* layer = m_layers.layer(id)) {
        layer->setContents(nullptr);
        layer->hidden = true;
    }
    m_ledger.untrack(id);
    scheduleHiddenLayerCleanup();
    changed();
}

void SnapshotLayers::scheduleHiddenLayerCleanup()
{
    // Replacing the handle restarts the delay: calls at 0 and 300 ms lead to a single clean-up at
    // 800 ms.
    m_cleanupTimer = m_executor.postDelayed(std::chrono::milliseconds(500), [weak = std::weak_ptr(m_self)] {
        SnapshotLayers* self = nullptr;
        if (const auto locked = weak.lock())
            self = *locked;
        if (self)
            self->cleanupHiddenLayers();
    });
}

void SnapshotLayers::cleanupHiddenLayers()
{
    // The ids are gathered first because recycle changes the pool being walked. Layers hidden by
    // an eviction are caught here too, though evict schedules no clean-up itself.
    std::vector<Uuid> hidden;
    for (const auto& [id, layer] : m_layers.layersById()) {
        if (layer->hidden && !(m_host.keepsHiddenLayer && m_host.keepsHiddenLayer(id)))
            hidden.push_back(id);
    }
    for (const auto& id : hidden) {
        recycle(id);
        if (m_host.hiddenLayerRetired)
            m_host.hiddenLayerRetired(id);
    }
}

void SnapshotLayers::dropSurfaceOfRemovedCard(const Uuid& id)
{
    dropSurface(id);
    m_ledger.untrack(id);
    m_cache.removeAllVariants(id);
}

void SnapshotLayers::untrackAppliedSnapshotSurface(const Uuid& id)
{
    // The cached variants stay, unlike for a removed card, so the picture can return without a
    // render.
    dropSurface(id);
    m_ledger.untrack(id);
    changed();
}

void SnapshotLayers::recycle(const Uuid& id)
{
    // The cost is cleared even when the card has no layer; a redraw is asked for only when one was
    // pooled.
    m_ledger.untrack(id);
    if (m_layers.recycle(id))
        changed();
}

} // namespace tolvin::desktop
