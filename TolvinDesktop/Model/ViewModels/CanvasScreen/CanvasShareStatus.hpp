// Which cards of the open board are the roots of live public shares, and under which
// link: seeded from the share client's cache when the canvas screen appears, replaced
// whole by a refresh from the service, and changed at once by this application's own
// publish and unpublish (publicShareStateChanged). The screen's share-status button shows
// while exactly one selected card has a link.
#pragma once

#include "Model/Kit/NotificationCenter.hpp"
#include "Model/Kit/Task.hpp"
#include "Model/Kit/TaskScheduler.hpp"

#include "Platform/Url.hpp"
#include "Platform/Uuid.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace tolvin::desktop {

class CanvasViewModel;
class PublicShareService;

class CanvasShareStatus final : public TaskOwner {
public:
    // `openURL` receives only http and https links.
    CanvasShareStatus(CanvasViewModel& model, std::shared_ptr<PublicShareService> service, TaskScheduler& scheduler,
        std::function<void(const Url&)> openURL);

    // The screen appears: the cache's links, then a refresh; the notifications observed.
    void appear();
    // The screen goes: a running refresh is cancelled and never writes.
    void disappear();

    // Replaces the map from the service's list; the previous refresh is cancelled.
    void refreshPublishedShareURLs();
    void handlePublicShareStateChange(const Notification& note);

    const std::map<Uuid, std::string>& publishedShareURLByRootCardId() const { return m_urls; }
    std::optional<Uuid> selectedRootCardIdForShareStatus() const;
    std::optional<std::string> selectedPublishedShareURL() const;
    // Opens the link when it is an http or https address; anything else is logged.
    void openPublishedShareURL(const std::string& text) const;

    // Told after the map changed.
    std::function<void()> onChange {};

private:
    Task<void> refresh(uint64_t generation);

    CanvasViewModel& m_model;
    std::shared_ptr<PublicShareService> m_service;
    TaskScheduler& m_scheduler;
    std::function<void(const Url&)> m_openURL;
    std::map<Uuid, std::string> m_urls;
    std::optional<TaskHandle> m_refresh;
    // A refresh writes only while its generation is the newest.
    uint64_t m_generation = 0;
    NotificationToken m_observer;
};

} // namespace tolvin::desktop
