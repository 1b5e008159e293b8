/*
 * Drives the onboarding tour as a state machine over a saved snapshot, from which the published
 * stage, transcript, composer mode and loader flag are derived. updateSnapshot is the usual way to
 * change it: mutate, save, publish. startIfNeeded resumes a saved run and restartFromWindowMenu
 * begins a new one; both go through runStartSequence, which corrects the snapshot against the
 * board before prompts, background jobs and the camera build on it. User input enters through
 * performAction and submitText, which check the stage before they act on it.
 */
#include "Model/Onboarding/OnboardingFlowCoordinator.hpp"

#include "Model/ViewModels/CanvasViewModel.hpp"

#include "Platform/Log.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <filesystem>

namespace tolvin::desktop {

namespace {

using Role = OnboardingTranscriptEntry::Role;

const OnboardingComposerMode& companyNameComposer()
{
    static const OnboardingComposerMode mode = OnboardingComposerMode::textField("Company name", "Continue", false);
    return mode;
}

// The assistant lines a stage needs in the transcript, in order. stageTwoActions lists the
// introduction again; ensureStagePromptIfNeeded adds only missing lines, so a run that came
// through stageTwoPreparing does not get it twice.
const std::vector<std::string_view>& stagePrompts(OnboardingStage stage)
{
    static const std::vector<std::string_view> companyName {
        "# Hello and welcome to Tolvin.\n\nTolvin is an AI-first infinite space to do research, brainstorm ideas, and organize your findings.",
        "To show you how it works, tell me: what organization did you work at most recently?",
    };
    static const std::vector<std::string_view> stageOne { "Tolvin creates structured artifacts based on your research, highlighting **only what matters**." };
    static const std::vector<std::string_view> stageTwoPreparing { OnboardingFlowCoordinator::stageTwoIntroduction };
    static const std::vector<std::string_view> stageTwoActions {
        OnboardingFlowCoordinator::stageTwoIntroduction,
        OnboardingFlowCoordinator::imageNarration,
        OnboardingFlowCoordinator::slideNarration,
    };
    static const std::vector<std::string_view> stageThree {
        "Tolvin is an open-ended tool for open-ended use cases. It takes care of your links, files, and media by understanding and "
        "visually normalizing them, so they are easy to grasp and ready for action.",
    };
    static const std::vector<std::string_view> none;
    switch (stage) {
    case OnboardingStage::companyName: return companyName;
    case OnboardingStage::stageOneActions: return stageOne;
    case OnboardingStage::stageTwoPreparing: return stageTwoPreparing;
    case OnboardingStage::stageTwoActions: return stageTwoActions;
    case OnboardingStage::stageThreeActions: return stageThree;
    case OnboardingStage::completed: break;
    }
    return none;
}

OnboardingComposerMode composerModeFor(OnboardingStage stage)
{
    switch (stage) {
    case OnboardingStage::companyName: return companyNameComposer();
    case OnboardingStage::stageOneActions:
    case OnboardingStage::stageTwoActions:
    case OnboardingStage::stageThreeActions: return OnboardingComposerMode::buttonRow();
    // While the artefacts are being prepared and after the end there is nothing to type or press.
    case OnboardingStage::stageTwoPreparing:
    case OnboardingStage::completed: break;
    }
    return OnboardingComposerMode::hidden();
}

bool fileExists(const std::string& path)
{
    // The overload with an error code reports failure as false instead of throwing, so a path that
    // cannot be examined counts as missing.
    std::error_code error;
    return std::filesystem::exists(path, error);
}

} // namespace

// services.scheduler is dereferenced here and must not be null, while an empty clock falls back to
// the system clock. The first snapshot already calls m_now, so m_now has to be declared before
// m_snapshot.
OnboardingFlowCoordinator::OnboardingFlowCoordinator(OnboardingProgressStore& progressStore,
    std::unique_ptr<OnboardingAgentExecutor> agentExecutor, bool isEnabled, Services services)
    : m_isEnabled(isEnabled)
    , m_progressStore(progressStore)
    , m_agentExecutor(std::move(agentExecutor))
    , m_scheduler(*services.scheduler)
    , m_now(services.now ? std::move(services.now) : [] { return std::chrono::system_clock::now(); })
    , m_artifactBuilder([&] {
        // The builder gets the coordinator's scheduler whatever services.artifacts held, so both
        // use the same one.
        auto artifacts = std::move(services.artifacts);
        artifacts.scheduler = services.scheduler;
        return artifacts;
    }())
    , m_snapshot(OnboardingProgressSnapshot::initial(m_now()))
{
}

OnboardingFlowCoordinator::~OnboardingFlowCoordinator()
{
    cancelBackgroundTasks();
}

void OnboardingFlowCoordinator::log(const std::string& message)
{
    static const Logger logger { "com.tolvin.desktop", "Onboarding" };
    logger.info("onboarding_flow", { { "message", "[OnboardingFlow] " + message } });
}

CanvasViewModel* OnboardingFlowCoordinator::board() const
{
    // Asked of the controller on each call rather than kept, so a changed board is picked up; null
    // without a controller.
    const auto controller = projectController();
    return controller ? controller->viewModel() : nullptr;
}

// The title is both the button's label and, for most actions, the user's line that performAction
// adds to the transcript, so a new wording shows in both places.
std::string OnboardingFlowCoordinator::titleForAction(OnboardingAction action)
{
    switch (action) {
    case OnboardingAction::exploreCompetition: return "Explore market competition landscape";
    case OnboardingAction::convertToTable: return "Convert card to a table";
    case OnboardingAction::continueFromStageOne:
    case OnboardingAction::continueFromStageTwo: return "Continue";
    case OnboardingAction::changeSlideColorTheme: return "Change a slide color theme";
    case OnboardingAction::installChromeExtension: return "Install Chrome Extension";
    case OnboardingAction::tryFileImport: return "Try file import";
    case OnboardingAction::complete: return "Complete";
    }
    return {};
}

std::vector<OnboardingActionButton> OnboardingFlowCoordinator::buttonsForCurrentStage() const
{
    const bool busy = isPerformingAction.get();
    const auto button = [](OnboardingAction action, bool disabled) { return OnboardingActionButton { action, titleForAction(action), disabled }; };
    switch (m_snapshot.stage) {
    case OnboardingStage::stageOneActions:
        // Converting needs the company card and can be done once. Continue is not tied to it or to
        // the busy flag, so the stage can be left without converting.
        return {
            button(OnboardingAction::convertToTable, m_snapshot.convertActionCompleted || !m_snapshot.companyCardID || busy),
            button(OnboardingAction::continueFromStageOne, false),
        };
    case OnboardingStage::stageTwoActions:
        // The theme button needs the slide card and works for one change; Continue waits until no
        // action is running.
        return {
            button(OnboardingAction::changeSlideColorTheme, !m_snapshot.slideCardID || busy || m_snapshot.slideThemeChanged()),
            button(OnboardingAction::continueFromStageTwo, busy),
        };
    case OnboardingStage::stageThreeActions:
        return {
            button(OnboardingAction::installChromeExtension, busy),
            button(OnboardingAction::tryFileImport, busy),
            button(OnboardingAction::complete, busy),
        };
    default:
        return {};
    }
}

// MARK: Actions and submissions.

Task<void> OnboardingFlowCoordinator::performAction(OnboardingAction action)
{
    if (!isActive.get())
        co_return;
    log("performAction stage=" + std::string(rawValue(m_snapshot.stage)) + " action=" + std::string(rawValue(action)));
    // Each case checks the stage itself, because a press can arrive after the tour has moved on. A
    // rejected press returns before it adds a transcript line or changes the snapshot.
    const OnboardingStage current = m_snapshot.stage;
    switch (action) {
    case OnboardingAction::exploreCompetition:
        if (current != OnboardingStage::stageOneActions || m_snapshot.competitorActionCompleted)
            co_return;
        appendTranscript(Role::user, titleForAction(action));
        co_await handleExploreCompetition();
        break;
    case OnboardingAction::convertToTable:
        if (current != OnboardingStage::stageOneActions || m_snapshot.convertActionCompleted)
            co_return;
        appendTranscript(Role::user, titleForAction(action));
        handleConvertCardToTable();
        break;
    case OnboardingAction::continueFromStageOne:
        if (current != OnboardingStage::stageOneActions)
            co_return;
        appendTranscript(Role::user, titleForAction(action));
        handleContinueFromStageOne();
        break;
    case OnboardingAction::changeSlideColorTheme:
        if (current != OnboardingStage::stageTwoActions || m_snapshot.slideThemeChanged())
            co_return;
        appendTranscript(Role::user, titleForAction(action));
        // The change is saved and published before the slide is touched, so a run that ends in
        // between resumes with the action recorded as done.
        m_snapshot.slideThemeActionCompleted = true;
        persistSnapshot();
        refreshPublishedStateFromSnapshot();
        handleToggleSlideTheme();
        break;
    case OnboardingAction::continueFromStageTwo:
        if (current != OnboardingStage::stageTwoActions)
            co_return;
        appendTranscript(Role::user, titleForAction(action));
        handleContinueFromStageTwo();
        break;
    case OnboardingAction::installChromeExtension:
        if (current != OnboardingStage::stageThreeActions)
            co_return;
        if (openChromeExtensionInstallPage)
            openChromeExtensionInstallPage();
        break;
    case OnboardingAction::tryFileImport: {
        if (current != OnboardingStage::stageThreeActions)
            co_return;
        std::vector<Uuid> imported;
        // Without a controller the list stays empty, and applyImportedSelection is called with it
        // all the same.
        if (const auto controller = projectController()) {
            const std::optional<Point> near = importAnchorPoint();
            auto picked = co_await controller->importFilesViaOpenPanel(near);
            imported = std::move(picked);
        }
        applyImportedSelection(imported);
        break;
    }
    case OnboardingAction::complete:
        if (current != OnboardingStage::stageThreeActions)
            co_return;
        completeOnboarding();
        break;
    }
    // Rejected presses have returned by now. For the awaited actions this publishes what their
    // work left in the snapshot.
    refreshPublishedStateFromSnapshot();
}

Task<void> OnboardingFlowCoordinator::submitText(std::string text)
{
    const std::string trimmed = trimmedOnboardingText(text);
    if (trimmed.empty() || !isActive.get() || isPerformingAction.get())
        co_return;
    // The log gets the length of the text, not the text itself.
    log("submitText stage=" + std::string(rawValue(m_snapshot.stage)) + " chars=" + std::to_string(unicode::graphemeCount(trimmed)));
    // Text has a meaning in the company name stage alone; in another stage it is logged and
    // dropped.
    if (m_snapshot.stage == OnboardingStage::companyName)
        co_await handleCompanySubmission(trimmed);
}

// MARK: Snapshot and transcript.

void OnboardingFlowCoordinator::persistSnapshot()
{
    // Stamped before saving so that the stored copy carries the time. ensureStageTwoTimingAnchors
    // reads it back as the time the image was ready, so each extra save moves that fallback later.
    m_snapshot.lastUpdatedAt = m_now();
    m_progressStore.save(m_snapshot);
}

void OnboardingFlowCoordinator::updateSnapshot(const std::function<void(OnboardingProgressSnapshot&)>& mutation)
{
    // Saving comes before publishing, so whoever reacts to the published values finds the change
    // already handed to the store.
    mutation(m_snapshot);
    persistSnapshot();
    refreshPublishedStateFromSnapshot();
}

void OnboardingFlowCoordinator::appendTranscript(Role role, std::string_view text)
{
    std::string trimmed = trimmedOnboardingText(text);
    if (trimmed.empty())
        return;
    log("appendTranscript role=" + std::string(rawValue(role)) + " chars=" + std::to_string(unicode::graphemeCount(trimmed)));
    OnboardingTranscriptEntry entry { Uuid::random(), role, std::move(trimmed), m_now() };
    updateSnapshot([&](OnboardingProgressSnapshot& snapshot) { snapshot.transcript.push_back(std::move(entry)); });
}

void OnboardingFlowCoordinator::appendIfMissing(Role role, std::string_view text)
{
    const std::string trimmed = trimmedOnboardingText(text);
    if (trimmed.empty())
        return;
    // Role and trimmed text both have to match: the same words from the user do not count as the
    // prompt. A missing prompt goes to the end of the transcript, whatever its place in the
    // stage's list.
    const bool present = std::any_of(m_snapshot.transcript.begin(), m_snapshot.transcript.end(),
        [&](const OnboardingTranscriptEntry& entry) { return entry.role == role && trimmedOnboardingText(entry.text) == trimmed; });
    if (!present)
        appendTranscript(role, trimmed);
}

bool OnboardingFlowCoordinator::backgroundArtifactsReady() const
{
    return m_snapshot.teamImageJobState == BackgroundJobState::completed && m_snapshot.slideJobState == BackgroundJobState::completed;
}

void OnboardingFlowCoordinator::refreshPublishedStateFromSnapshot()
{
    // The old values are read before anything is set, since the comparisons and the log line below
    // need them. Transcript and stage are set on each call, composer mode and loader only when
    // they differ.
    const OnboardingStage oldStage = stage.get();
    const OnboardingComposerMode oldComposer = composerMode.get();
    const bool oldLoader = stageTwoLoaderVisible.get();
    transcript.set(m_snapshot.transcript);
    stage.set(m_snapshot.stage);
    const OnboardingComposerMode newComposer = composerModeFor(m_snapshot.stage);
    if (!composerModeEquals(newComposer, oldComposer))
        composerMode.set(newComposer);
    // Finished jobs are not enough, the cards must be on record too. With the image job completed
    // and its card made but the slide job still running, the loader stays visible.
    const bool loader = m_snapshot.stage == OnboardingStage::stageTwoPreparing
        && (!backgroundArtifactsReady() || !m_snapshot.teamImageCardID || !m_snapshot.slideCardID);
    if (loader != oldLoader)
        stageTwoLoaderVisible.set(loader);
    // Only the log line depends on this: a call that changed nothing but the transcript ends here.
    if (oldStage == m_snapshot.stage && oldLoader == loader && composerModeEquals(oldComposer, newComposer))
        return;
    const auto flag = [](bool value) { return std::string(value ? "true" : "false"); };
    log("refreshPublishedState stage=" + std::string(rawValue(oldStage)) + "->" + std::string(rawValue(m_snapshot.stage)) + " composer="
        + oldComposer.description() + "->" + newComposer.description() + " loader=" + flag(oldLoader) + "->" + flag(loader)
        + " transcript_count=" + std::to_string(transcript.get().size()));
}

// MARK: Starting, restarting, completing.

void OnboardingFlowCoordinator::publishInactive()
{
    // Leaves the snapshot and the store alone, so progress saved earlier survives a start with the
    // tour disabled.
    isActive.set(false);
    isBootstrapping.set(false);
    composerMode.set(OnboardingComposerMode::hidden());
    stageTwoLoaderVisible.set(false);
}

void OnboardingFlowCoordinator::startIfNeeded()
{
    // Without a controller the started flag stays unset, so a later call can still start the tour.
    // Once it is set, even by a disabled start, further calls do nothing.
    if (m_hasStarted || !projectController())
        return;
    m_hasStarted = true;
    if (!m_isEnabled) {
        publishInactive();
        return;
    }
    // These two times are not part of the snapshot; ensureStageTwoTimingAnchors works them out
    // again for a resumed run.
    m_stageTwoEnteredAt.reset();
    m_stageTwoImageReadyAt.reset();
    isBootstrapping.set(true);
    const auto controller = projectController();
    if (!controller) {
        isBootstrapping.set(false);
        return;
    }
    m_snapshot = m_progressStore.load().value_or(OnboardingProgressSnapshot::initial(m_now()));
    // Either mark of completion is enough. The saved transcript is still published, but no project
    // is opened and no background work starts.
    if (m_snapshot.isCompleted || m_snapshot.stage == OnboardingStage::completed) {
        isActive.set(false);
        stage.set(OnboardingStage::completed);
        composerMode.set(OnboardingComposerMode::hidden());
        stageTwoLoaderVisible.set(false);
        transcript.set(m_snapshot.transcript);
        isBootstrapping.set(false);
        return;
    }
    isActive.set(true);
    transcript.set(m_snapshot.transcript);
    stage.set(m_snapshot.stage);
    // The project is requested before runStartSequence, whose steps look up its board. The path
    // that comes back replaces the saved one; with no result the saved path stays.
    if (const auto url = controller->ensureOnboardingProject(m_snapshot.boardPath))
        updateSnapshot([&](OnboardingProgressSnapshot& snapshot) { snapshot.boardPath = url->string(); });
    runStartSequence();
    isBootstrapping.set(false);
}

void OnboardingFlowCoordinator::runStartSequence()
{
    // The order matters. Card ids and files that no longer exist are cleared before the background
    // jobs start, so that the jobs are judged by corrected states. The time anchors look for the
    // introduction before the prompts may add it, and the camera moves last, when the snapshot has
    // settled.
    attachRuntimeDependencies();
    validatePersistedArtifacts();
    removePrematureStageTwoCardsIfNeeded();
    ensureStageTwoTimingAnchors();
    ensureStagePromptIfNeeded();
    refreshPublishedStateFromSnapshot();
    startBackgroundArtifactsIfNeeded();
    startStageTwoNarrationSequenceIfNeeded();
    applyOnboardingCameraForCurrentStage();
}

void OnboardingFlowCoordinator::restartFromWindowMenu()
{
    const auto controller = projectController();
    if (!controller)
        return;
    if (!m_isEnabled) {
        publishInactive();
        return;
    }
    m_hasStarted = true;
    isBootstrapping.set(true);
    // The earlier run's jobs are cancelled before the snapshot they belong to is replaced.
    cancelBackgroundTasks();
    m_stageTwoEnteredAt.reset();
    m_stageTwoImageReadyAt.reset();
    OnboardingProgressSnapshot fresh = OnboardingProgressSnapshot::initial(m_now());
    // No earlier path is passed on, unlike in startIfNeeded. Without a result the new snapshot
    // keeps its initial board path.
    if (const auto url = controller->restartOnboardingProject(std::nullopt))
        fresh.boardPath = url->string();
    m_snapshot = std::move(fresh);
    isActive.set(true);
    // An action cut short by the restart may have left its trace and busy flag behind; with the
    // flag still set, submitText would refuse the company name.
    liveThinkingTrace.set("");
    isPerformingAction.set(false);
    stageTwoLoaderVisible.set(false);
    persistSnapshot();
    runStartSequence();
    isBootstrapping.set(false);
}

void OnboardingFlowCoordinator::completeOnboarding()
{
    // Jobs and narration are stopped first, so that they do not go on working for a tour that is
    // being closed.
    cancelBackgroundTasks();
    m_stageTwoEnteredAt.reset();
    m_stageTwoImageReadyAt.reset();
    // Completion is saved before the chat is tidied up, so the next start takes the completed
    // branch even if the tour ends during the cleanup.
    updateSnapshot([](OnboardingProgressSnapshot& snapshot) {
        snapshot.stage = OnboardingStage::completed;
        snapshot.isCompleted = true;
    });
    m_agentExecutor->deleteOperationalChatCardIfPresent();
    if (CanvasViewModel* canvas = board())
        canvas->closeChat();
    // From here on performAction and submitText return at once.
    isActive.set(false);
    stage.set(OnboardingStage::completed);
    composerMode.set(OnboardingComposerMode::hidden());
    stageTwoLoaderVisible.set(false);
}

void OnboardingFlowCoordinator::cancelBackgroundTasks()
{
    // Empty slots are skipped and filled ones emptied, so the destructor can run this again after
    // completeOnboarding or a restart has done so.
    for (auto* task : { &m_teamImageTask, &m_slideTask, &m_stageTwoNarrationTask }) {
        if (*task)
            (*task)->handle.cancel();
        task->reset();
    }
    stopCompanyCardCreationWatcher();
}

void OnboardingFlowCoordinator::attachRuntimeDependencies()
{
    CanvasViewModel* canvas = board();
    if (!canvas)
        return;
    m_agentExecutor->attach(canvas);
    m_artifactBuilder.attach(canvas);
}

void OnboardingFlowCoordinator::validatePersistedArtifacts()
{
    CanvasViewModel* canvas = board();
    if (!canvas)
        return;
    bool changed = false;
    OnboardingProgressSnapshot& s = m_snapshot;
    // A lost card does not undo the job while an image path is on record, because the card can be
    // made again from the file. Without a path the job goes back to idle.
    if (s.teamImageCardID && !canvas->card(*s.teamImageCardID)) {
        s.teamImageCardID.reset();
        if (!s.teamImageFilePath)
            s.teamImageJobState = BackgroundJobState::idle;
        changed = true;
    }
    // A missing file sends the job back to idle even if its card is still on the board; the card's
    // id is kept.
    if (s.teamImageFilePath && !fileExists(*s.teamImageFilePath)) {
        s.teamImageFilePath.reset();
        s.teamImageJobState = BackgroundJobState::idle;
        changed = true;
    }
    if (s.teamImageFilePath) {
        std::string extension = std::filesystem::path(*s.teamImageFilePath).extension().string();
        // An SVG path is given up together with the card id and the slide's image URL, so that the
        // image is made anew. Lowercasing the extension makes ".SVG" match as well.
        if (unicode::lowercased(extension) == ".svg") {
            s.teamImageFilePath.reset();
            s.teamImageCardID.reset();
            s.slideImageURL.reset();
            s.teamImageJobState = BackgroundJobState::idle;
            changed = true;
        }
    }
    if (s.slideCardID && !canvas->card(*s.slideCardID)) {
        s.slideCardID.reset();
        // The saved use cases are enough to build the slide card again, so the job starts over
        // only when there are none.
        if (s.slideUseCases.empty())
            s.slideJobState = BackgroundJobState::idle;
        changed = true;
    }
    // Saved but not published here; runStartSequence publishes a few steps later.
    if (changed)
        persistSnapshot();
}

void OnboardingFlowCoordinator::removePrematureStageTwoCardsIfNeeded()
{
    // Stage two cards have no place on the board in the first two stages; from stageTwoPreparing
    // on they are left alone.
    if (m_snapshot.stage != OnboardingStage::companyName && m_snapshot.stage != OnboardingStage::stageOneActions)
        return;
    CanvasViewModel* canvas = board();
    if (!canvas)
        return;
    std::set<Uuid> ids;
    for (const auto& id : { m_snapshot.teamImageCardID, m_snapshot.slideCardID }) {
        if (id)
            ids.insert(*id);
    }
    if (ids.empty())
        return;
    std::set<Uuid> present;
    for (const auto& id : ids) {
        // Only cards the board still has are passed on for deletion; an id without a card is
        // merely forgotten below.
        if (canvas->card(id))
            present.insert(id);
    }
    if (!present.empty())
        canvas->deleteCardsWithHistory(present);
    // Just the card ids are cleared. Job states, image path and use cases stay, so finished work
    // is kept for stage two.
    m_snapshot.teamImageCardID.reset();
    m_snapshot.slideCardID.reset();
    persistSnapshot();
    refreshPublishedStateFromSnapshot();
}

void OnboardingFlowCoordinator::ensureStageTwoTimingAnchors()
{
    if (m_snapshot.stage != OnboardingStage::stageTwoPreparing && m_snapshot.stage != OnboardingStage::stageTwoActions)
        return;
    if (!m_stageTwoEnteredAt) {
        // The introduction's creation time tells when stage two began, even after a relaunch. If
        // the transcript lacks it, the present time is used.
        const auto introduction = std::find_if(m_snapshot.transcript.begin(), m_snapshot.transcript.end(), [](const OnboardingTranscriptEntry& entry) {
            return entry.role == Role::assistant && trimmedOnboardingText(entry.text) == stageTwoIntroduction;
        });
        m_stageTwoEnteredAt = introduction != m_snapshot.transcript.end() ? introduction->createdAt : m_now();
    }
    // The snapshot has no time of its own for the image, so the last save stands for it, which may
    // be later than the real moment: an image done at 10:00 followed by a save at 10:05 counts as
    // ready at 10:05.
    if (!m_stageTwoImageReadyAt && m_snapshot.teamImageJobState == BackgroundJobState::completed
        && (m_snapshot.teamImageFilePath || m_snapshot.teamImageCardID))
        m_stageTwoImageReadyAt = m_snapshot.lastUpdatedAt;
}

void OnboardingFlowCoordinator::ensureStagePromptIfNeeded()
{
    for (const auto prompt : stagePrompts(m_snapshot.stage))
        appendIfMissing(Role::assistant, prompt);
}

void OnboardingFlowCoordinator::applyOnboardingCameraForCurrentStage()
{
    CanvasViewModel* canvas = board();
    if (!canvas)
        return;
    const auto target = latestCreatedCardID(stageTargetCardIDs());
    // When the stage has no created card to show, selection and camera stay as they are.
    if (!target)
        return;
    canvas->selectCard(*target, false);
    canvas->focusCardUsingNativeCamera(*target, focusGroupFitPadding, std::nullopt);
}

} // namespace tolvin::desktop
