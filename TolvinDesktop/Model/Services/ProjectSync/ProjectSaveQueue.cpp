/*
 * Runs saves on the executor with at most one pending document, which a later request overwrites
 * instead of adding another write. Callers on any thread meet the worker in the mutex-guarded
 * waiting slot, and the lock is released while the store writes. The worker feeds each outcome
 * into the state the next save starts from.
 */
#include "Model/Services/ProjectSync/ProjectSaveQueue.hpp"

#include "Platform/ProcessExit.hpp"

#include <exception>
#include <utility>

namespace tolvin::desktop {

ProjectSaveQueue::ProjectSaveQueue(ProjectStore::SaveSessionState state, ProjectStore::Services services)
    : m_services(std::move(services))
    , m_state(std::move(state))
{
}

ProjectSaveQueue::~ProjectSaveQueue()
{
    drain();
    const std::lock_guard lock(m_mutex);
    ProcessExit::release(m_state);
}

void ProjectSaveQueue::drain() const
{
    // Runs are serial, so the newest future becomes ready last and covers the earlier ones. It is
    // copied out first because runWaiting() needs the mutex to finish.
    std::shared_future<Result> last;
    {
        const std::lock_guard lock(m_mutex);
        last = m_lastAsked;
    }
    if (last.valid())
        last.wait();
}

void ProjectSaveQueue::setState(ProjectStore::SaveSessionState state)
{
    const std::lock_guard lock(m_mutex);
    m_state = std::move(state);
    // Marks a save already running as based on an older state.
    ++m_stateGeneration;
}

ProjectStore::SaveSessionState ProjectSaveQueue::state() const
{
    const std::lock_guard lock(m_mutex);
    return m_state;
}

std::shared_future<ProjectSaveQueue::Result> ProjectSaveQueue::save(ProjectDocument document)
{
    return save(std::move(document), nullptr);
}

std::shared_future<ProjectSaveQueue::Result> ProjectSaveQueue::save(ProjectDocument document, std::function<void(const Result&)> done)
{
    const std::lock_guard lock(m_mutex);
    // With A being written and B waiting, a request for C only swaps B's document: two writes run,
    // and B and C share one future.
    if (m_waiting) {
        m_waiting->document = std::move(document);
        if (done)
            m_waiting->done.push_back(std::move(done));
        return m_waiting->future;
    }
    std::promise<Result> promise;
    std::shared_future<Result> future = promise.get_future().share();
    m_waiting.emplace(Waiting { std::move(document), std::move(promise), future, {} });
    if (done)
        m_waiting->done.push_back(std::move(done));
    m_lastAsked = future;
    // Posted only when the slot was empty, so each posted run finds exactly one waiting save.
    m_executor.post([this] { runWaiting(); });
    return future;
}

void ProjectSaveQueue::runWaiting()
{
    std::unique_lock lock(m_mutex);
    Waiting waiting = std::move(*m_waiting);
    m_waiting.reset();
    const ProjectStore::SaveSessionState state = m_state;
    const uint64_t generation = m_stateGeneration;
    lock.unlock();

    Result result;
    try {
        result = ProjectStore::save(waiting.document, state, m_services);
    } catch (...) {
        // Work on the executor must not throw; the caller's future carries the failure.
        waiting.promise.set_exception(std::current_exception());
        return;
    }

    lock.lock();
    // If setState() ran during the write, say moving the generation from 0 to 1, the result still
    // reaches the callers but leaves the newer state alone.
    if (generation == m_stateGeneration) {
        if (result.success) {
            m_state = result.state;
        } else {
            // A save that failed midway still wrote some side files: they are ours now.
            for (const auto& [path, baseline] : result.writtenSideFiles)
                m_state.sideFiles.edit().insert_or_assign(path, baseline);
        }
    }
    lock.unlock();
    // Callbacks run unlocked and before the future is ready, so whoever wakes on the future finds
    // them finished.
    for (const auto& done : waiting.done)
        done(result);
    waiting.promise.set_value(std::move(result));
}

} // namespace tolvin::desktop
