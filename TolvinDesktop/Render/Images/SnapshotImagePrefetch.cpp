#include "Render/Images/SnapshotImagePrefetch.hpp"

#include "Model/Kit/Awaiters.hpp"

#include "Platform/Unicode.hpp"
#include "Platform/Url.hpp"

#include <algorithm>

namespace tolvin::desktop {

namespace {

bool isWebAddress(const std::string& url)
{
    const std::optional<Url> parsed = Url::parse(url);
    if (!parsed || !parsed->scheme())
        return false;
    const std::string scheme = unicode::lowercased(*parsed->scheme());
    return scheme == "http" || scheme == "https";
}

} // namespace

Task<void> prefetchSnapshotImages(std::shared_ptr<SnapshotImageStore> store, std::vector<std::string> urls, SnapshotImageWait wait)
{
    if (!store)
        co_return;
    const std::chrono::milliseconds poll = std::max(wait.pollInterval, std::chrono::milliseconds(1));
    for (const std::string& url : urls) {
        // A file is read on the spot and never waited for, nor is anything that is not a
        // web address.
        if (store->image(url) || !isWebAddress(url))
            continue;
        store->requestImage(url, [](bool) { });
        // Each remote image has its own deadline, counted in poll steps.
        for (auto waited = std::chrono::milliseconds(0); waited < wait.timeout; waited += poll) {
            if (store->image(url))
                break;
            const auto state = store->loadState(url);
            if (state == SnapshotImageStore::LoadState::ready || state == SnapshotImageStore::LoadState::failureBackoff)
                break;
            co_await after(poll);
        }
    }
}

} // namespace tolvin::desktop
