// Runs the first-run tour: a scripted chat beside its own onboarding board, in which the
// user names their organisation, the outside agent researches it into a company card, and
// the tour shows a table conversion, a generated team image and a slide before three
// closing actions. The only writer of the progress snapshot, saved after every change.
// Created with `isEnabled` off, the tour never shows.
//
// One concern per source file: OnboardingFlowCoordinator.cpp (stages, transcript,
// published state, starting, restarting, completing), OnboardingFlowCoordinatorCompanyCard.cpp
// (finding, placing and converting the company card), OnboardingFlowCoordinatorStageTwo.cpp
// (the artefact jobs, their cards and the narration), OnboardingFlowCoordinatorHandlers.cpp
// (the submission, the research prompts and the actions). Main thread only; its tasks
// hold it weakly (TaskOwner).
#pragma once

#include "Model/Kit/Task.hpp"
#include "Model/Kit/TaskScheduler.hpp"
#include "Model/Onboarding/OnboardingAgentExecutor.hpp"
#include "Model/Onboarding/OnboardingArtifactBuilder.hpp"
#include "Model/Onboarding/OnboardingModels.hpp"
#include "Model/Onboarding/OnboardingProgressSnapshot.hpp"
#include "Model/Onboarding/OnboardingProgressStore.hpp"
#include "Model/Onboarding/OnboardingProjectControlling.hpp"
#include "Model/Models/CanvasCard.hpp"
#include "Model/Models/CanvasDocumentRecords.hpp"

#include "Platform/Geometry.hpp"
#include "Platform/Published.hpp"
#include "Platform/Signal.hpp"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tolvin::desktop {

class CanvasViewModel;

class OnboardingFlowCoordinator final : public ObservableObject, public TaskOwner {
public:
    struct Services {
        // Required: runs the tour's tasks.
        TaskScheduler* scheduler = nullptr;
        // The wall clock of the snapshot's dates and the narration's anchors; empty: the
        // system's. Waits go through the scheduler's executor.
        std::function<Date()> now {};
        // The artefact builder's services; its scheduler is this one.
        OnboardingArtifactBuilder::Services artifacts {};
    };

    // The stage-two introduction, the anchor of the narration.
    static constexpr std::string_view stageTwoIntroduction = "Tolvin is a space where your research meets your creativity.";
    static constexpr std::string_view imageNarration = "You can generate images grounded in your research.";
    static constexpr std::string_view slideNarration = "And create slides in any style you need.";
    static constexpr std::chrono::milliseconds narrationFirstWait { 900 };
    static constexpr std::chrono::milliseconds narrationPollInterval { 180 };
    static constexpr std::chrono::seconds slideBreak { 5 };
    static constexpr double focusGroupFitPadding = 180;
    // The query address of the fallback company card's web search.
    static constexpr std::string_view webSearchQueryPrefix = "https://duckduckgo.com/?q=";
    // The page the research prompt names when the user's answer is no organisation.
    static constexpr std::string_view unemploymentArticleURL = "https://en.wikipedia.org/wiki/Unemployment";

    OnboardingFlowCoordinator(OnboardingProgressStore& progressStore, std::unique_ptr<OnboardingAgentExecutor> agentExecutor, bool isEnabled,
        Services services);
    ~OnboardingFlowCoordinator();
    OnboardingFlowCoordinator(const OnboardingFlowCoordinator&) = delete;
    OnboardingFlowCoordinator& operator=(const OnboardingFlowCoordinator&) = delete;

    // MARK: Published state.
    Published<bool> isActive { *this, false };
    Published<bool> isBootstrapping { *this, false };
    Published<std::vector<OnboardingTranscriptEntry>> transcript { *this };
    Published<OnboardingStage> stage { *this, OnboardingStage::companyName };
    Published<OnboardingComposerMode> composerMode { *this, OnboardingComposerMode::hidden() };
    Published<std::string> liveThinkingTrace { *this };
    Published<bool> isPerformingAction { *this, false };
    Published<bool> stageTwoLoaderVisible { *this, false };

    bool isEnabled() const { return m_isEnabled; }
    // Set by the application shell before it calls startIfNeeded(); held weakly.
    void setProjectController(std::weak_ptr<OnboardingProjectControlling> controller) { m_projectController = std::move(controller); }
    std::function<void()> openChromeExtensionInstallPage {};

    // MARK: For the views.
    std::vector<OnboardingActionButton> buttonsForCurrentStage() const;
    Task<void> performAction(OnboardingAction action);
    Task<void> submitText(std::string text);

    // MARK: For the application shell. Neither suspends: the board opens synchronously.
    // Starts or resumes the tour once per run of the application.
    void startIfNeeded();
    // Throws the current tour away and starts a new one on a new onboarding board.
    void restartFromWindowMenu();

    // MARK: The snapshot and the published state.
    const OnboardingProgressSnapshot& snapshot() const { return m_snapshot; }
    void persistSnapshot();
    void updateSnapshot(const std::function<void(OnboardingProgressSnapshot&)>& mutation);
    void appendTranscript(OnboardingTranscriptEntry::Role role, std::string_view text);
    void appendIfMissing(OnboardingTranscriptEntry::Role role, std::string_view text);
    void refreshPublishedStateFromSnapshot();
    bool backgroundArtifactsReady() const;
    static std::string titleForAction(OnboardingAction action);

    // MARK: Start-up steps.
    void attachRuntimeDependencies();
    void validatePersistedArtifacts();
    void removePrematureStageTwoCardsIfNeeded();
    void ensureStageTwoTimingAnchors();
    void ensureStagePromptIfNeeded();
    void startBackgroundArtifactsIfNeeded();
    void startStageTwoNarrationSequenceIfNeeded();
    void applyOnboardingCameraForCurrentStage();
    void cancelBackgroundTasks();

    // MARK: The company card (OnboardingFlowCoordinatorCompanyCard.cpp).
    void startCompanyCardCreationWatcher(std::set<Uuid> beforeCardIDs, const std::string& expectedCompanyName);
    void stopCompanyCardCreationWatcher();
    bool hasCompanyCardCreationWatcher() const { return m_companyCardCreationWatcher != nullptr; }
    static const CanvasCard* preferredCompanyCard(const std::vector<const CanvasCard*>& candidates, const std::string& normalizedCompanyName);
    void placeNewCompanyCard(const Uuid& cardID);
    std::optional<Uuid> selectCompanyCardID(const std::set<Uuid>& createdIDs) const;
    std::optional<Uuid> createFallbackCompanyCard(const std::string& name);
    std::optional<Uuid> latestCreatedCardID(const std::set<Uuid>& ids) const;
    void focusOnCardIfPresent(const Uuid& cardID, std::optional<EnterEditCameraBehavior::FocusTarget> focusTargetOverride = std::nullopt);
    const CanvasCard* resolvedCompanyCanvasCard() const;
    std::optional<Uuid> convertCompanyCardToTable();
    static std::string fallbackCompanyCardURL(const std::string& name);

    // MARK: Stage two (OnboardingFlowCoordinatorStageTwo.cpp).
    void launchTeamImageJob(const std::string& companyName, const std::string& idempotencyKey);
    void launchSlideJob(const std::string& companyName, const std::string& idempotencyKey);
    void materializeStageTwoArtifactsIfPossible();
    void promoteStageTwoWhenReadyIfPossible();
    bool stageTwoRevealGateOpen() const;
    bool stageTwoCardsReady() const;
    bool stageTwoImageNarrationShown() const;
    std::optional<Date> stageTwoImageNarrationAt() const;
    std::optional<Date> stageTwoSlideRevealAnchor() const;
    bool stageTwoSlideBreakElapsed() const;
    Point slideAnchorPoint() const;
    // (slide, team image).
    std::pair<Point, Point> stageTwoLayoutPoints() const;
    std::optional<std::string> companyLogoReferenceHint() const;
    std::optional<std::string> companyContextForUseCaseGeneration() const;
    std::set<Uuid> stageTargetCardIDs() const;
    static bool composerModeEquals(const OnboardingComposerMode& a, const OnboardingComposerMode& b) { return a == b; }
    bool hasTeamImageTask() const { return m_teamImageTask.has_value(); }
    bool hasSlideTask() const { return m_slideTask.has_value(); }
    bool hasStageTwoNarrationTask() const { return m_stageTwoNarrationTask.has_value(); }
    const std::optional<Date>& stageTwoEnteredAt() const { return m_stageTwoEnteredAt; }
    const std::optional<Date>& stageTwoImageReadyAt() const { return m_stageTwoImageReadyAt; }

    // MARK: Handlers (OnboardingFlowCoordinatorHandlers.cpp).
    static std::string companyResearchPrompt(const std::string& name);
    static std::string competitorResearchPrompt(const std::string& name);
    std::optional<Point> importAnchorPoint() const;
    void applyImportedSelection(const std::vector<Uuid>& ids);

    OnboardingAgentExecutor& agentExecutor() { return *m_agentExecutor; }
    OnboardingArtifactBuilder& artifactBuilder() { return m_artifactBuilder; }
    Date now() const { return m_now(); }

private:
    struct CompanyCardWatch;
    struct BackgroundTask {
        TaskHandle handle;
        uint64_t token = 0;
    };

    std::shared_ptr<OnboardingProjectControlling> projectController() const { return m_projectController.lock(); }
    CanvasViewModel* board() const;
    void publishInactive();
    void runStartSequence();
    void completeOnboarding();
    void evaluateCompanyCardWatch(const std::shared_ptr<CompanyCardWatch>& watch);
    Task<void> runTeamImageJob(uint64_t token, std::string companyName, std::string idempotencyKey, std::optional<std::string> logoHint);
    Task<void> runSlideJob(uint64_t token, std::string companyName, std::string idempotencyKey);
    Task<void> runStageTwoNarration(uint64_t token);

    Task<void> handleCompanySubmission(std::string name);
    Task<void> handleExploreCompetition();
    void handleConvertCardToTable();
    void handleContinueFromStageOne();
    void handleToggleSlideTheme();
    void handleContinueFromStageTwo();
    std::set<Uuid> boardCardIDs() const;
    std::function<void(std::string)> thinkingPublisher();
    static void log(const std::string& message);

    bool m_isEnabled;
    OnboardingProgressStore& m_progressStore;
    std::unique_ptr<OnboardingAgentExecutor> m_agentExecutor;
    TaskScheduler& m_scheduler;
    std::function<Date()> m_now;
    OnboardingArtifactBuilder m_artifactBuilder;
    std::weak_ptr<OnboardingProjectControlling> m_projectController;
    bool m_hasStarted = false;
    OnboardingProgressSnapshot m_snapshot;
    std::optional<BackgroundTask> m_teamImageTask;
    std::optional<BackgroundTask> m_slideTask;
    std::optional<BackgroundTask> m_stageTwoNarrationTask;
    uint64_t m_nextTaskToken = 0;
    std::optional<Date> m_stageTwoEnteredAt;
    std::optional<Date> m_stageTwoImageReadyAt;
    std::shared_ptr<CompanyCardWatch> m_companyCardCreationWatcher;
    // Lets posted work notice that the coordinator is gone.
    std::shared_ptr<OnboardingFlowCoordinator*> m_self = std::make_shared<OnboardingFlowCoordinator*>(this);
};

} // namespace tolvin::desktop
