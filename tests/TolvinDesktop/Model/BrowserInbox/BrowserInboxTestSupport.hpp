// An inbox and a board on a private main loop with a fake clock: a scripted preview
// service, the disk store's and the drains' work run by the test, and a temporary app group.
#pragma once

#include "Model/Kit/NotificationCenter.hpp"
#include "Model/Services/BrowserInbox/BrowserInboxStore.hpp"
#include "Model/Services/BrowserInbox/BrowserIngestionController.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Platform/ManualExecutor.hpp"
#include "TolvinBridge/AppGroupBridge.hpp"
#include "support/TestFolder.hpp"
#include "support/desktop/MainLoopPump.hpp"
#include "support/desktop/RecordingAnalyticsClient.hpp"
#include "support/desktop/ScriptedModalRunner.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace tolvin::desktop::testing {

inline BrowserIngestionPayload capture(std::string url, std::optional<std::string> mode = std::nullopt)
{
    BrowserIngestionPayload payload;
    payload.url = std::move(url);
    payload.mode = std::move(mode);
    return payload;
}

// A preview service that answers with a preview titled after the address, or none for
// addresses containing "nopreview"; with the gate closed, every fetch waits for open().
class ScriptedPreviews {
public:
    BrowserInboxPreviewBuilder builder()
    {
        BrowserInboxPreviewBuilder::Services services;
        services.makePreviewService = [this](const LinkPreviewService::Config&) -> LinkCardServices::PreviewFetch {
            return [this](const std::string& url, const std::optional<BrowserIngestionPayload>&, auto, auto) { return fetch(url); };
        };
        services.validateImages = [](const std::vector<Url>& urls) { return urls; };
        return BrowserInboxPreviewBuilder(services);
    }

    void close()
    {
        std::lock_guard lock(m_mutex);
        m_open = false;
    }
    void open()
    {
        {
            std::lock_guard lock(m_mutex);
            m_open = true;
        }
        m_changed.notify_all();
    }
    int maximumConcurrent() const { return m_maximum; }
    int fetches() const { return m_fetches; }

private:
    std::optional<LinkPreview> fetch(const std::string& url)
    {
        const int running = ++m_running;
        ++m_fetches;
        for (int seen = m_maximum; running > seen && !m_maximum.compare_exchange_weak(seen, running);) { }
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [&] { return m_open; });
        }
        --m_running;
        if (url.find("nopreview") != std::string::npos)
            return std::nullopt;
        LinkPreview preview;
        preview.title = "Preview of " + url;
        preview.url = url;
        return preview;
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = true;
    std::atomic<int> m_running { 0 };
    std::atomic<int> m_maximum { 0 };
    std::atomic<int> m_fetches { 0 };
};

class BrowserInboxTest : public ::testing::Test {
protected:
    BrowserInboxTest()
    {
        bridge::AppGroupBridge::ensurePrivateDirectory(groupFolder());
    }

    std::filesystem::path groupFolder() const { return home.path() / "group"; }
    std::filesystem::path inboxFolder() const { return home.path() / "browser-inbox" / "v1"; }
    bridge::AppGroupBridge group() const { return bridge::AppGroupBridge(groupFolder()); }

    // The store, made on first use so a test can prepare its files first.
    BrowserInboxStore& store()
    {
        if (!m_store) {
            m_disk = std::make_shared<BrowserInboxDiskStore>(inboxFolder(), &diskWorker);
            m_store = std::make_unique<BrowserInboxStore>(m_disk, previews.builder(),
                BrowserInboxStore::Services { .scheduler = &pump.scheduler(), .now = [this] { return wallClock; } });
        }
        return *m_store;
    }

    // Makes the store (so its restore runs now), then runs the main loop, the disk store's
    // and the drains' work until none is left.
    void settle()
    {
        store();
        for (int round = 0; round < 1000; ++round) {
            pump.runPending();
            const size_t ran = diskWorker.runAll() + flusher.runAll();
            pump.runPending();
            if (ran == 0)
                return;
        }
        FAIL() << "work keeps coming";
    }

    // Until every preview build has ended (they run on threads of their own).
    void finishPreviews()
    {
        settle();
        pump.runUntil([&] {
            diskWorker.runAll();
            return std::ranges::none_of(store().items.get(), [&](const auto& item) { return store().hasPreviewTask(item.id); });
        });
        settle();
    }

    MainLoopPump pump;
    tolvin::testing::TestFolder home { "tolvin-inbox" };
    ManualExecutor diskWorker { pump.clock() };
    ManualExecutor flusher { pump.clock() };
    ScriptedPreviews previews;
    Date wallClock = Date {} + std::chrono::hours(24 * 365 * 56);
    std::shared_ptr<RecordingClient> analytics = std::make_shared<RecordingClient>();
    ScopedClient analyticsScope { analytics };
    std::shared_ptr<BrowserInboxDiskStore> m_disk;
    std::unique_ptr<BrowserInboxStore> m_store;
};

// With a board: the canvas model the controller places captures on.
class BrowserInboxBoardTest : public BrowserInboxTest {
protected:
    CanvasViewModelServices modelServices()
    {
        CanvasViewModelServices services { .clock = &pump.clock(), .mainExecutor = &pump.executor(), .notificationCenter = &center };
        services.taskScheduler = &pump.scheduler();
        services.linkCards.makePreviewService = [](const LinkPreviewService::Config&) -> LinkCardServices::PreviewFetch {
            return [](const std::string&, const std::optional<BrowserIngestionPayload>&, auto, auto) { return std::optional<LinkPreview>(); };
        };
        services.linkCards.validateImages = [](const std::vector<Url>& urls) { return urls; };
        return services;
    }

    std::unique_ptr<BrowserIngestionController> makeController(std::string board, BrowserIngestionController::BrowserTaskHandler handler = {},
        FolderWatchFactory watch = {})
    {
        if (!watch)
            watch = [] { return std::unique_ptr<FolderWatch>(new IdleWatch()); };
        return std::make_unique<BrowserIngestionController>(model, store(), board, [] { return Point { 500, 400 }; }, std::move(handler), group(),
            BrowserIngestionController::Services { .scheduler = &pump.scheduler(), .modalRunner = &modal, .flushExecutor = &flusher, .watchFactory = watch });
    }

    struct IdleWatch final : FolderWatch {
        bool start(const std::filesystem::path&, Handler) override { return true; }
        void stop() override { }
    };

    NotificationCenter center { pump.executor() };
    tolvin::testing::TestFolder project { "tolvin-inbox-board" };
    CanvasViewModel model { std::make_unique<ProjectStore>(project.path()), modelServices() };
    ScriptedModalRunner modal;
};

} // namespace tolvin::desktop::testing
