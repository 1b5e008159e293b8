/*
 * Keeps a map from root cards to published links and answers from it for a single selected card.
 * Three sources write the map: the service's cache when the screen appears, a finished refresh
 * that replaces it whole, and a notification that edits one entry; each then calls onChange if it
 * is set. A refresh runs as a scheduled task and carries the generation number given at its start,
 * so a superseded one drops its result. Without a service, only notifications change the map.
 */
#include "Model/ViewModels/CanvasScreen/CanvasShareStatus.hpp"

#include "Model/Kit/CanvasNotifications.hpp"
#include "Model/Services/Sharing/PublicShareError.hpp"
#include "Model/Services/Sharing/PublicShareService.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Model/ViewModels/ContextMenus/CanvasShareCommands.hpp"

#include "Platform/Log.hpp"
#include "Platform/Unicode.hpp"

namespace tolvin::desktop {

namespace {

const Logger statusLog { "com.tolvin.desktop", "InfiniteCanvasView" };

} // namespace

CanvasShareStatus::CanvasShareStatus(CanvasViewModel& model, std::shared_ptr<PublicShareService> service, TaskScheduler& scheduler,
    std::function<void(const Url&)> openURL)
    : m_model(model)
    , m_service(std::move(service))
    , m_scheduler(scheduler)
    , m_openURL(std::move(openURL))
{
}

void CanvasShareStatus::appear()
{
    if (m_service)
        m_urls = m_service->cachedPublishedShareURLsByRootCardId();
    if (onChange)
        onChange();
    m_observer = m_model.notificationCenter().addObserver(CanvasNotifications::publicShareStateChanged, nullptr,
        [this](const Notification& note) { handlePublicShareStateChange(note); });
    refreshPublishedShareURLs();
}

void CanvasShareStatus::disappear()
{
    // The raised generation makes refresh() return before it writes, even if its listing has
    // already come back when the cancellation arrives. The map itself keeps its entries.
    ++m_generation;
    if (m_refresh)
        m_refresh->cancel();
    m_refresh.reset();
    m_observer = {};
}

void CanvasShareStatus::refreshPublishedShareURLs()
{
    if (m_refresh)
        m_refresh->cancel();
    if (!m_service)
        return;
    // The number is raised before it is passed, so this task matches m_generation until the next
    // refresh or disappear() raises it again.
    m_refresh = m_scheduler.start(refresh(++m_generation));
}

Task<void> CanvasShareStatus::refresh(uint64_t generation)
{
    // The local shared pointer keeps the service alive while the listing is awaited.
    std::shared_ptr<PublicShareService> service = m_service;
    std::optional<std::vector<ShareListItem>> items;
    try {
        Task<std::vector<ShareListItem>> listing = service->listShares();
        std::vector<ShareListItem> listed = co_await std::move(listing);
        items = std::move(listed);
    } catch (const PublicShareError& error) {
        // A missing session is not logged, but like the other errors it leaves `items` empty.
        if (error.kind() != PublicShareError::Kind::noSession)
            statusLog.debug("Failed to refresh public share status", { { "error", std::string(error.what()) } });
    } catch (const std::exception& error) {
        statusLog.debug("Failed to refresh public share status", { { "error", std::string(error.what()) } });
    }
    // A failed listing ends here too, so the links already known stay in place and onChange is not
    // called.
    if (!items || Task<>::isCancelled() || generation != m_generation)
        co_return;
    std::map<Uuid, std::string> urls;
    for (const auto& item : *items) {
        if (unicode::lowercased(item.status) != "active")
            continue;
        // A root id that is not a UUID is skipped; if two active items name the same root, the
        // later one wins.
        if (auto id = Uuid::fromString(item.rootCardId))
            urls.insert_or_assign(*id, service->publishedURL(item));
    }
    m_urls = std::move(urls);
    if (onChange)
        onChange();
}

void CanvasShareStatus::handlePublicShareStateChange(const Notification& note)
{
    const auto* rootText = note.userInfo.get<std::string>(CanvasNotifications::Key::rootCardId);
    const auto* isPublished = note.userInfo.get<bool>(CanvasNotifications::Key::isPublished);
    const auto id = rootText ? Uuid::fromString(*rootText) : std::nullopt;
    // Without a valid card id and a flag there is no single entry to edit, so the whole list is
    // fetched again.
    if (!id || !isPublished) {
        refreshPublishedShareURLs();
        return;
    }
    const auto* url = note.userInfo.get<std::string>(CanvasNotifications::Key::publishedURL);
    // A published note whose link is absent or empty removes the entry, just as an unpublish does.
    if (*isPublished && url && !url->empty())
        m_urls.insert_or_assign(*id, *url);
    else
        m_urls.erase(*id);
    if (onChange)
        onChange();
}

std::optional<Uuid> CanvasShareStatus::selectedRootCardIdForShareStatus() const
{
    const auto& selected = m_model.selectedCardIds();
    if (selected.size() != 1)
        return std::nullopt;
    return *selected.begin();
}

std::optional<std::string> CanvasShareStatus::selectedPublishedShareURL() const
{
    const auto id = selectedRootCardIdForShareStatus();
    if (!id)
        return std::nullopt;
    const auto found = m_urls.find(*id);
    if (found == m_urls.end())
        return std::nullopt;
    return found->second;
}

void CanvasShareStatus::openPublishedShareURL(const std::string& text) const
{
    if (auto link = CanvasShareCommands::openableLink(text); link && m_openURL)
        m_openURL(*link);
    else
        statusLog.info("share_link_not_opened", { { "reason", "not an http or https address" } });
}

} // namespace tolvin::desktop
