// Inbox items that leave the inbox through the controller: routed into a dropbox group of
// the open board, or added to another project's board without opening it.
#include "Model/Services/ProjectController/ProjectController.hpp"

#include "Model/Kit/Awaiters.hpp"

#include "Platform/Log.hpp"

namespace tolvin::desktop {


namespace {

const Logger& logger()
{
    static const Logger log { "com.tolvin.desktop", "ProjectController" };
    return log;
}

using Status = BrowserInboxAutomaticRoutingStatus;
using Decision = DropboxRoutingService::Decision;

// This limits only what the diagnostics list. The routing decision is already made when it
// applies.
constexpr size_t topCandidateCount = 5;

// Fills the fields that need no evaluation. An item refused before the comparison gets just these
// plus a status; an evaluated item gets them as the base of the full record.
BrowserInboxAutomaticRoutingDiagnostics diagnosticsFor(const BrowserInboxItemRecord& item, Date now)
{
    BrowserInboxAutomaticRoutingDiagnostics diagnostics;
    diagnostics.itemID = item.id;
    diagnostics.evaluatedAt = now;
    diagnostics.linkTitle = item.routingDebugTitle();
    diagnostics.linkURL = item.normalizedURL();
    return diagnostics;
}

// Serves every result of an evaluated item, failures included, so it has to cope with an
// evaluation that has no match and with an empty candidate list.
BrowserInboxAutomaticRoutingDiagnostics automaticRoutingDiagnostics(const BrowserInboxItemRecord& item, Date now,
    const DropboxRoutingService::Evaluation& evaluation, Status status, std::optional<std::string> errorDescription,
    const std::optional<ProjectDropboxGroup>& matched, const std::string& currentProjectPath)
{
    BrowserInboxAutomaticRoutingDiagnostics diagnostics = diagnosticsFor(item, now);
    diagnostics.queryText = evaluation.query;
    diagnostics.status = status;
    diagnostics.minimumScore = evaluation.minimumScore;
    diagnostics.minimumMargin = evaluation.minimumMargin;
    diagnostics.currentProjectBias = evaluation.currentProjectBias;
    // The runner-up score comes from the match when it carries one. Otherwise index 1 is taken,
    // which relies on the candidates being ordered best first. With a single candidate and no such
    // match the field stays unset.
    if (evaluation.match && evaluation.match->secondBestAdjustedScore)
        diagnostics.secondBestAdjustedScore = evaluation.match->secondBestAdjustedScore;
    else if (evaluation.candidates.size() >= 2)
        diagnostics.secondBestAdjustedScore = evaluation.candidates[1].adjustedScore;
    if (matched) {
        diagnostics.matchedProjectName = matched->projectName;
        diagnostics.matchedDropboxTitle = matched->groupTitle;
    }
    diagnostics.errorDescription = std::move(errorDescription);
    // The smaller of the two counts bounds the loop: 8 candidates give 5 entries, 3 give 3. The
    // last field marks candidates whose path equals the current project's, compared as plain
    // strings.
    for (size_t index = 0; index < std::min(topCandidateCount, evaluation.candidates.size()); ++index) {
        const auto& candidate = evaluation.candidates[index];
        diagnostics.topCandidates.push_back({ candidate.dropbox.projectPath, candidate.dropbox.projectName, candidate.dropbox.groupID,
            candidate.dropbox.groupTitle, candidate.rawScore, candidate.adjustedScore, candidate.dropbox.projectPath == currentProjectPath });
    }
    return diagnostics;
}

} // namespace

// Built on first use and then kept, so later calls share one service. Its timers run on the
// injected main executor if there is one, otherwise on the process-wide main executor.
DropboxRoutingService& ProjectController::dropboxRoutingService()
{
    if (!m_dropboxRouting) {
        Executor& timers = m_canvasServices.mainExecutor ? *m_canvasServices.mainExecutor : Executor::main();
        m_dropboxRouting = std::make_unique<DropboxRoutingService>(timers, m_semanticSearchProviderFactory);
    }
    return *m_dropboxRouting;
}

// Computed from the live cards on each call, so the result is a snapshot that does not follow
// later edits of the board.
std::vector<ProjectDropboxGroup> ProjectController::currentProjectDropboxGroups() const
{
    return dropboxGroupsOf(m_viewModel->cards(), m_viewModel->projectURL());
}

// The item is taken by value because the coroutine suspends during the comparison and still needs
// it afterwards for the insertion and the diagnostics. A result that did not route is a normal
// return value with its reason in the diagnostics status.
Task<BrowserInboxAutomaticRoutingOutcome> ProjectController::autoRouteBrowserInboxItem(BrowserInboxItemRecord item)
{
    if (!item.previewCard)
        co_return BrowserInboxAutomaticRoutingOutcome::notRouted();
    if (item.previewCard->kind != CardKind::link) {
        BrowserInboxAutomaticRoutingDiagnostics diagnostics = diagnosticsFor(item, m_now());
        diagnostics.status = Status::unsupportedCard;
        co_return BrowserInboxAutomaticRoutingOutcome { false, std::move(diagnostics) };
    }
    CanvasViewModel& board = *m_viewModel;
    const std::string currentProjectPath = board.projectURL().string();
    const auto groups = currentProjectDropboxGroups();
    // The comparison blocks while the search model works: off the main loop.
    DropboxRoutingService& routing = dropboxRoutingService();
    const CardData card = *item.previewCard;
    // Card, groups and path are captured by value, so the worker compares its own copies while the
    // board can change on the main loop. Only the routing service is shared.
    auto compare = [&routing, card, groups, currentProjectPath] { return routing.evaluate(card, groups, currentProjectPath); };
    const DropboxRoutingService::Evaluation evaluation = co_await onWorker(std::move(compare));

    // Shared by all results after the comparison. The clock is read when the result is built, so
    // the evaluation time in the diagnostics is that of the finished decision, not of the start.
    const auto outcome = [&](Status status, std::optional<std::string> error = std::nullopt, std::optional<ProjectDropboxGroup> matched = std::nullopt,
                             bool didRoute = false) {
        return BrowserInboxAutomaticRoutingOutcome { didRoute,
            automaticRoutingDiagnostics(item, m_now(), evaluation, status, std::move(error), matched, currentProjectPath) };
    };
    // Each decision other than a match ends here with its own status and nothing placed on the
    // board. Only a match leaves the switch and goes on to the insertion.
    switch (evaluation.decision) {
    case Decision::noQuery: co_return outcome(Status::noQuery);
    case Decision::noDropboxes: co_return outcome(Status::noDropboxes);
    case Decision::providerUnavailable: co_return outcome(Status::providerUnavailable);
    case Decision::belowMinimumScore: co_return outcome(Status::belowThreshold);
    case Decision::insufficientMargin: co_return outcome(Status::ambiguous);
    case Decision::similarityFailed: co_return outcome(Status::similarityFailed, evaluation.failure);
    case Decision::matched: break;
    }
    // A match without a target cannot be inserted, so it is reported as a similarity failure with
    // a fixed text instead of dereferencing an empty optional.
    if (!evaluation.match)
        co_return outcome(Status::similarityFailed, "Routing matched state was returned without a target dropbox.");
    const ProjectDropboxGroup matched = evaluation.match->dropbox;
    // The group was picked from the snapshot taken before the wait, so the insertion can still
    // fail here. The matched project and group stay in the diagnostics, which shows where the item
    // was meant to go.
    if (!board.materializeBrowserInboxItem(item, matched.groupID, false))
        co_return outcome(Status::insertionFailed, std::nullopt, matched);
    co_return outcome(Status::matched, std::nullopt, matched, true);
}

// Returns the ids of the inbox items that were placed and saved, not those of the new cards. An
// empty set means that no addition was confirmed, whether from empty input, a failed load or save,
// or an exception.
std::set<Uuid> ProjectController::addBrowserInboxItems(const std::vector<BrowserInboxItemRecord>& items, const RecentProjectItem& project,
    std::optional<Uuid> dropboxGroupID, double diagonalOffset)
{
    if (items.empty())
        return {};
    const auto url = RecentProjects::resolve(project);
    // A recent project that no longer resolves to a folder is dropped from the recents list as
    // well.
    if (!url) {
        removeRecentProject(project);
        return {};
    }
    // Folders need no access grant here: a bookmark is the folder's path.
    try {
        // A second, short-lived board for the target project. The open board in m_viewModel is not
        // touched, and this one is gone when the function returns.
        CanvasViewModel other(*url, false, m_canvasServices);
        // Stopped before the load, so the monitor is not left running while this temporary board
        // reads and writes the project.
        other.projectPackageMonitor().stop();
        if (!other.loadProject())
            return {};
        // With a group the items go into it and diagonalOffset is unused. Without one they are
        // placed around the viewport centre of the other board, not of the open one.
        const auto placed = dropboxGroupID ? other.materializeBrowserInboxItems(items, *dropboxGroupID)
                                           : other.materializeBrowserInboxItems(items, other.currentViewportCenter(), diagonalOffset);
        // Until this save succeeds the new cards exist only in the temporary board, so a failed
        // save must report nothing as added. History is written synchronously because the board
        // does not outlive this call.
        if (placed.empty() || !other.saveProject(true, true, HistoryPersistenceMode::synchronous))
            return {};
        std::set<Uuid> added;
        for (const auto& [itemID, cardID] : placed)
            added.insert(itemID);
        return added;
    } catch (const std::exception& error) {
        logger().error("Failed to add browser inbox items to project", { { "path", url->string() }, { "error", std::string(error.what()) } });
        return {};
    }
}

} // namespace tolvin::desktop
