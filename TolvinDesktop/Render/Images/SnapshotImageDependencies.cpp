/*
 * Works out which image URLs a card draws, gets them loading through the store and has the card
 * refreshed when one arrives. prepareSnapshotImageDependencies subscribes to the loads still
 * outstanding; each completion clears its entry in m_pendingLoads and, on success, schedules a
 * refresh that m_pendingRefreshIds keeps to one per card at a time. URLs are normalised before the
 * store sees them, so different spellings of a file path share one cache entry. Callbacks reach
 * the object through a weak handle and do nothing to it once it is gone. Until a project root is
 * set, link cards get no local images.
 */
#include "Render/Images/SnapshotImageDependencies.hpp"

#include "Platform/Url.hpp"

#include <algorithm>
#include <system_error>

namespace tolvin::desktop {

namespace {

// Whether `path`, links resolved, lies inside `root` (also resolved).
bool isInsideProject(const std::filesystem::path& path, const std::optional<std::filesystem::path>& root)
{
    if (!root)
        return false;
    std::error_code error;
    const std::filesystem::path resolvedRoot = std::filesystem::weakly_canonical(*root, error);
    if (error)
        return false;
    // The file need not exist: links are resolved in the part of the path that does, and the rest
    // is normalised as text. An error counts as outside.
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
    if (error)
        return false;
    // Compares whole path components, not characters. With root /work/app, /work/app/a.png is
    // inside, while /work/app2/a.png differs at the last root component and is outside. The root
    // itself is refused too, since nothing of the path is left over.
    const auto [rootEnd, pathAt] = std::mismatch(resolvedRoot.begin(), resolvedRoot.end(), resolved.begin(), resolved.end());
    return rootEnd == resolvedRoot.end() && pathAt != resolved.end();
}

} // namespace

std::string normalizedSnapshotImageURL(const std::string& url)
{
    if (const std::optional<std::filesystem::path> path = SnapshotImageStore::localFilePath(url))
        return Url::fromFilePath(path->lexically_normal()).string();
    return url;
}

std::vector<std::string> snapshotImageDependencies(
    const CanvasCard& card, const std::optional<std::filesystem::path>& projectRoot)
{
    std::vector<std::string> urls;
    const CardData& data = card.card;
    if (data.kind == CardKind::image) {
        if (const std::optional<std::string> url = data.imageURL())
            urls.push_back(normalizedSnapshotImageURL(*url));
        return urls;
    }
    if (data.kind != CardKind::link || data.isImageHidden())
        return urls;
    const std::vector<std::string> images = data.images();
    std::vector<std::string> candidates;
    if (!images.empty())
        candidates.push_back(images.front());
    if (const std::optional<std::string> current = data.currentImageURL())
        candidates.push_back(*current);
    for (const std::string& candidate : candidates) {
        const std::string url = normalizedSnapshotImageURL(candidate);
        // Compared after normalisation, so two spellings of the same file are listed once. The
        // first image keeps its place ahead of the current one.
        if (std::find(urls.begin(), urls.end(), url) != urls.end())
            continue;
        if (const std::optional<std::filesystem::path> path = SnapshotImageStore::localFilePath(url); path && !isInsideProject(*path, projectRoot))
            continue;
        urls.push_back(url);
    }
    return urls;
}

// The store reads a local file itself on a cache miss, so the project check has to come before the
// store is asked.
SharedSnapshotBitmap SnapshotImageDependencies::linkCardImage(const std::string& url)
{
    const std::string normalized = normalizedSnapshotImageURL(url);
    if (const std::optional<std::filesystem::path> path = SnapshotImageStore::localFilePath(normalized); path && !isInsideProject(*path, m_projectRoot))
        return nullptr;
    return m_store->image(normalized);
}

SharedSnapshotBitmap SnapshotImageDependencies::imageCardImage(const std::string& url)
{
    return m_store->image(normalizedSnapshotImageURL(url));
}

// Only looks up a recorded verdict and loads nothing; an absent verdict compares unequal and so
// gives false.
bool SnapshotImageDependencies::hasTransparentBackground(const std::string& url) const
{
    return m_store->cachedTransparency(normalizedSnapshotImageURL(url)) == ImageTransparency::transparentBackground;
}

// m_self points at a raw `this` and dies with the object, which makes the weak copies expire. A
// locked handle does not keep the object itself alive, so callbacks must run on the thread that
// destroys it.
SnapshotImageDependencies::SnapshotImageDependencies(
    std::shared_ptr<SnapshotImageStore> store, Executor& main, std::function<void(const Uuid&)> refreshCard)
    : m_store(std::move(store))
    , m_main(main)
    , m_refreshCard(std::move(refreshCard))
    , m_self(std::make_shared<SnapshotImageDependencies*>(this))
{
}

SnapshotImageDependencies::~SnapshotImageDependencies() = default;

void SnapshotImageDependencies::prepareSnapshotImageDependencies(const CanvasCard& card)
{
    const std::vector<std::string> dependencies = snapshotImageDependencies(card, m_projectRoot);
    if (dependencies.empty()) {
        m_pendingLoads.erase(card.id);
        return;
    }
    for (const std::string& url : dependencies) {
        // Asking for the state already reads and caches a local file. A load in progress is joined
        // as well, because another card may have started it; a URL in backoff is left alone until
        // a later prepare.
        switch (m_store->loadState(url)) {
        case SnapshotImageStore::LoadState::ready:
        case SnapshotImageStore::LoadState::failureBackoff:
            break;
        case SnapshotImageStore::LoadState::loading:
        case SnapshotImageStore::LoadState::missing:
            subscribeSnapshotImageLoadIfNeeded(card.id, url);
            break;
        }
    }
}

void SnapshotImageDependencies::subscribeSnapshotImageLoadIfNeeded(const Uuid& cardId, const std::string& url)
{
    // The entry goes in before the request because the store may call the completion at once for a
    // cached image. In the opposite order the completion would find nothing to erase and the entry
    // would stay.
    if (!m_pendingLoads[cardId].insert(url).second)
        return;
    m_store->requestImage(url, [weak = std::weak_ptr(m_self), cardId, url](bool success) {
        const std::shared_ptr<SnapshotImageDependencies*> self = weak.lock();
        if (!self)
            return;
        auto& pending = (*self)->m_pendingLoads;
        if (const auto found = pending.find(cardId); found != pending.end()) {
            found->second.erase(url);
            if (found->second.empty())
                pending.erase(found);
        }
        // Does not depend on the entry above: a card forgotten while its load ran is still
        // refreshed when the image arrives.
        if (success)
            (*self)->scheduleImageDrivenSnapshotRefresh(cardId);
    });
}

void SnapshotImageDependencies::scheduleImageDrivenSnapshotRefresh(const Uuid& cardId)
{
    if (!m_pendingRefreshIds.insert(cardId).second)
        return;
    // The task clears the id before refreshing, so an image that arrives during the refresh can
    // post another. Three images arriving before the task runs cause one refresh.
    m_main.post([weak = std::weak_ptr(m_self), cardId] {
        const std::shared_ptr<SnapshotImageDependencies*> self = weak.lock();
        if (!self)
            return;
        (*self)->m_pendingRefreshIds.erase(cardId);
        (*self)->m_refreshCard(cardId);
    });
}

// The provider may outlive this object: lookups then give null and requests complete with false.
SnapshotImageProvider SnapshotImageDependencies::makeSnapshotImageProvider(const Uuid& cardId)
{
    const std::weak_ptr<SnapshotImageDependencies*> weak = m_self;
    SnapshotImageProvider provider;
    provider.image = [weak](const std::string& url) -> SharedSnapshotBitmap {
        const std::shared_ptr<SnapshotImageDependencies*> self = weak.lock();
        return self ? (*self)->m_store->image(normalizedSnapshotImageURL(url)) : nullptr;
    };
    provider.requestImage = [weak, cardId](const std::string& url, std::function<void(bool)> completion) {
        const std::shared_ptr<SnapshotImageDependencies*> self = weak.lock();
        if (!self) {
            completion(false);
            return;
        }
        // Captured by reference so that the completion is still posted if this object goes away
        // during the load; the executor must therefore outlive outstanding requests. The handle is
        // locked again after the completion, which may have destroyed this object.
        Executor& main = (*self)->m_main;
        (*self)->m_store->requestImage(normalizedSnapshotImageURL(url),
            [weak, cardId, &main, completion = std::move(completion)](bool success) {
                // Always a later turn, even for a cached image.
                main.post([weak, cardId, completion, success] {
                    completion(success);
                    if (const std::shared_ptr<SnapshotImageDependencies*> self = weak.lock(); self && success)
                        (*self)->scheduleImageDrivenSnapshotRefresh(cardId);
                });
            });
    };
    return provider;
}

} // namespace tolvin::desktop
