// The one save queue of an open board: saves run one at a time, in the order asked, on a
// worker thread of their own, each on a private store built from the queue's state. A
// successful save's state becomes the queue's, so the next save starts from the bindings
// the last one wrote even before the board's owner adopts them; a failed one leaves only
// the baselines of the side files it did write.
//
// At most one write is in flight and one waits: a save asked for while another waits
// takes the waiting one's place (only the newest board matters), and both callers get
// the result of the save that ran.
#pragma once

#include "Model/Models/ProjectDocument.hpp"
#include "Model/Models/ProjectStore.hpp"
#include "Platform/SerialExecutor.hpp"

#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <vector>

namespace tolvin::desktop {

class ProjectSaveQueue {
public:
    using Result = ProjectStore::SaveSessionResult;

    explicit ProjectSaveQueue(ProjectStore::SaveSessionState state, ProjectStore::Services services = {});
    // Waits for the saves already asked for: a board handed over is never dropped.
    ~ProjectSaveQueue();
    ProjectSaveQueue(const ProjectSaveQueue&) = delete;
    ProjectSaveQueue& operator=(const ProjectSaveQueue&) = delete;

    // Replaces the state the next saves start from (after the owner's store was pointed
    // elsewhere or bound a card to a file). A save running meanwhile keeps its result to
    // itself.
    void setState(ProjectStore::SaveSessionState state);
    ProjectStore::SaveSessionState state() const;

    // Queues a save of `document`. The future is ready once it (or the save that took its
    // place) has run; callable from any thread.
    std::shared_future<Result> save(ProjectDocument document);
    // The same, calling `done` on the queue's thread with the result (not called when the
    // save threw).
    std::shared_future<Result> save(ProjectDocument document, std::function<void(const Result&)> done);
    // Waits until every save asked for so far has run.
    void drain() const;

private:
    struct Waiting {
        ProjectDocument document;
        std::promise<Result> promise;
        std::shared_future<Result> future;
        std::vector<std::function<void(const Result&)>> done;
    };

    void runWaiting();

    const ProjectStore::Services m_services;
    mutable std::mutex m_mutex;
    ProjectStore::SaveSessionState m_state;
    uint64_t m_stateGeneration = 0;
    std::optional<Waiting> m_waiting;
    std::shared_future<Result> m_lastAsked;
    // Last: destroyed first, so no save runs on a half-destroyed queue.
    SerialExecutor m_executor;
};

} // namespace tolvin::desktop
