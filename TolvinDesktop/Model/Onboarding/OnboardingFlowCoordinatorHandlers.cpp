// What the user's submission and actions do: the company and competitor research through
// the agent, the table conversion, continuing from stages one and two, the slide's theme,
// and where imported files go.
#include "Model/Onboarding/OnboardingFlowCoordinator.hpp"

#include "Model/ViewModels/CanvasViewModel.hpp"

#include <algorithm>

namespace tolvin::desktop {

namespace {

using Role = OnboardingTranscriptEntry::Role;

} // namespace

// The user's text goes in twice, as the company name and in the rule for answers that are no
// organisation. The row labels requested here matter later, because convertCompanyCardToTable
// copies a link card's labels into its Field column.
std::string OnboardingFlowCoordinator::companyResearchPrompt(const std::string& name)
{
    std::string prompt = "User gives you a company name: " + name;
    const std::string lines[] = {
        "Work fast with minimal steps.",
        "Use fast_web_query first with one batched queries request to gather all required fields in parallel.",
        "Include: short company description, head office location, Category, contacts.",
        "Build exactly one company item card as soon as you have the first viable identity + core facts.",
        "Use row_items with explicit labels: Head Office, Category, Contacts. Use expandable rows when multiple values exist.",
        "For official website image or company logo extraction use fetch_url, as it will provide you with a list of reliable image URLs.",
        "If any required field is missing after create, run one edit_cards patch pass and stop.",
        "Only if critical info is still missing, run one fetch_url on the best official source (about/company/profile or social).",
        "Keep fields concise and factual.",
        "",
        "if  '" + name + "' is clearly not an organization name or doesn't contain it, if it's an arbitrary sentence, just use  fetch_url to load this page "
            + std::string(unemploymentArticleURL) + ", and show 2-4 stats from it via item card and rows.",
        "If the user tells describes the the profession or tells us he is a freelancer or self-employed, then let's fetch a wiki about his line of work.",
        "And if image is not found on wiki, just use a wiki logo.",
    };
    // Each entry is preceded by a line break, so the empty entry in the list becomes a blank line
    // ahead of the special cases.
    for (const auto& line : lines)
        prompt += "\n" + line;
    return prompt;
}

// The agent may answer with one table in place of three cards, so handleExploreCompetition does
// not count the results and focuses the last card added.
std::string OnboardingFlowCoordinator::competitorResearchPrompt(const std::string& name)
{
    return "Create top 3 competitor artifacts for " + name + ". Match the same property schema as the company card."
        + "\nPrioritize localized competitors based on company geography and business footprint."
        + "\nUse simple search first for speed; use fetch_url only when needed for image extraction; use deep search only if required."
        + "\nIf links cannot be validated but data is found, create a single competitor table instead.";
}

// The callback may outlive the coordinator, so it holds it weakly and drops text that arrives too
// late. Each text replaces the trace shown before it.
std::function<void(std::string)> OnboardingFlowCoordinator::thinkingPublisher()
{
    return [self = std::weak_ptr(m_self)](std::string text) {
        if (const auto coordinator = self.lock())
            (*coordinator)->liveThinkingTrace.set(std::move(text));
    };
}

// Records the name, runs the research while the watch looks for the new card, then moves on to the
// stage-one actions. When the run fails the stage stays as it was, so the user can submit the name
// again.
Task<void> OnboardingFlowCoordinator::handleCompanySubmission(std::string name)
{
    appendTranscript(Role::user, name);
    // Saved before the agent starts, so the name is kept even if the run fails or the application
    // quits meanwhile.
    m_snapshot.companyName = name;
    persistSnapshot();
    refreshPublishedStateFromSnapshot();
    isPerformingAction.set(true);
    liveThinkingTrace.set("Planning company research...");
    // This early exit has to clear the busy flag and the trace itself, because it skips the
    // clearing at the end.
    if (!projectController()) {
        isPerformingAction.set(false);
        liveThinkingTrace.set("");
        co_return;
    }
    // Taken before the run: both the watch and the search below treat cards outside this set as
    // the agent's work.
    const std::set<Uuid> before = boardCardIDs();
    startCompanyCardCreationWatcher(before, name);
    const std::string prompt = companyResearchPrompt(name);
    const auto onThinking = thinkingPublisher();
    const OnboardingAgentExecutor::RunOutcome outcome = co_await m_agentExecutor->run(prompt, onThinking);
    // Ends the watch on success and failure alike, so that a link card the user adds later is not
    // mistaken for the company card.
    stopCompanyCardCreationWatcher();
    if (const auto* error = std::get_if<OnboardingAgentExecutor::RunError>(&outcome)) {
        appendTranscript(Role::assistant,
            "I couldn\u2019t complete company research. " + error->description() + "\n\nPlease retry with the same company name.");
    } else {
        std::optional<Uuid> companyCardID = m_snapshot.companyCardID;
        // Evaluations of the watch run on a later turn of the main loop, so the last one may not
        // have happened when the run returns. The created cards are therefore searched here as
        // well, before a fallback card is made.
        if (!companyCardID) {
            std::set<Uuid> created;
            for (const auto& id : boardCardIDs()) {
                if (!before.contains(id))
                    created.insert(id);
            }
            companyCardID = selectCompanyCardID(created);
            if (!companyCardID)
                companyCardID = createFallbackCompanyCard(name);
        }
        // The stage advances even if no card could be found or made, for instance without a board.
        // The ID then stays empty and resolvedCompanyCanvasCard searches the board when it is
        // needed.
        updateSnapshot([&](OnboardingProgressSnapshot& snapshot) {
            snapshot.companyCardID = companyCardID;
            snapshot.stage = OnboardingStage::stageOneActions;
        });
        appendIfMissing(Role::assistant, "Tolvin creates structured artifacts based on your research, highlighting **only what matters**.");
        refreshPublishedStateFromSnapshot();
        // Requested already in stage one, so the artefact jobs can get ahead while the user tries
        // the actions. handleContinueFromStageOne asks for them again.
        startBackgroundArtifactsIfNeeded();
        applyOnboardingCameraForCurrentStage();
    }
    isPerformingAction.set(false);
    liveThinkingTrace.set("");
}

// Runs the competitor research and brings its result into view. It needs the name stored by
// handleCompanySubmission and does nothing without one.
Task<void> OnboardingFlowCoordinator::handleExploreCompetition()
{
    if (!m_snapshot.companyName)
        co_return;
    isPerformingAction.set(true);
    liveThinkingTrace.set("Researching competitor landscape...");
    // Must precede the run, or the agent's cards could not be told from those already on the
    // board.
    const std::set<Uuid> before = boardCardIDs();
    const std::string prompt = competitorResearchPrompt(*m_snapshot.companyName);
    const auto onThinking = thinkingPublisher();
    const OnboardingAgentExecutor::RunOutcome outcome = co_await m_agentExecutor->run(prompt, onThinking);
    if (const auto* error = std::get_if<OnboardingAgentExecutor::RunError>(&outcome)) {
        appendTranscript(Role::assistant, "I couldn\u2019t generate the competition landscape yet. " + error->description() + "\n\nYou can retry.");
    } else {
        // Set on success only; after a failure the action stays uncompleted and the message offers
        // a retry.
        m_snapshot.competitorActionCompleted = true;
        persistSnapshot();
        refreshPublishedStateFromSnapshot();
        appendTranscript(Role::assistant, "Added a localized competition landscape.");
        std::set<Uuid> created;
        for (const auto& id : boardCardIDs()) {
            if (!before.contains(id))
                created.insert(id);
        }
        // If the run added no card there is nothing to focus, and the camera returns to the view
        // of the current stage.
        if (const auto latest = latestCreatedCardID(created))
            focusOnCardIfPresent(*latest);
        else
            applyOnboardingCameraForCurrentStage();
    }
    isPerformingAction.set(false);
    liveThinkingTrace.set("");
}

// Runs without suspending, so the busy flag is raised and lowered within one call. The action is
// marked as completed only when a table was made.
void OnboardingFlowCoordinator::handleConvertCardToTable()
{
    isPerformingAction.set(true);
    const auto tableID = convertCompanyCardToTable();
    if (!tableID) {
        appendTranscript(Role::assistant, "I couldn\u2019t convert the company card to a table yet. Please retry after company data is available.");
    } else {
        m_snapshot.convertActionCompleted = true;
        persistSnapshot();
        refreshPublishedStateFromSnapshot();
        appendTranscript(Role::assistant, "Visualise the data the way you see it.");
        // Comes after the conversion has grouped the table with the company card, so the camera
        // moves to the table's final place.
        focusOnCardIfPresent(*tableID);
    }
    isPerformingAction.set(false);
}

// Enters stage two. The stage is saved first, because the steps below work for the stage recorded
// in the snapshot.
void OnboardingFlowCoordinator::handleContinueFromStageOne()
{
    m_snapshot.stage = OnboardingStage::stageTwoPreparing;
    persistSnapshot();
    refreshPublishedStateFromSnapshot();
    // Kept in memory and not in the snapshot. It is set before the narration starts, so the
    // narration finds the time of entry in place.
    m_stageTwoEnteredAt = m_now();
    // The narration is anchored to this line, so it has to be in the transcript before the
    // narration starts. Adding it only if missing keeps it from appearing twice.
    appendIfMissing(Role::assistant, stageTwoIntroduction);
    refreshPublishedStateFromSnapshot();
    startBackgroundArtifactsIfNeeded();
    startStageTwoNarrationSequenceIfNeeded();
    // The artefacts may be finished already, having been requested in stage one, so promotion is
    // tried at once.
    promoteStageTwoWhenReadyIfPossible();
    applyOnboardingCameraForCurrentStage();
}

// Builds the slide again in the other theme from the saved use cases and image, without another
// agent run. It does nothing until the name, the use cases and the image are all there.
void OnboardingFlowCoordinator::handleToggleSlideTheme()
{
    if (!m_snapshot.companyName || m_snapshot.slideUseCases.empty() || !m_snapshot.slideImageURL)
        return;
    // Light becomes dark, and whatever else is stored becomes light.
    const OnboardingSlideTheme theme = m_snapshot.slideTheme == OnboardingSlideTheme::light ? OnboardingSlideTheme::dark : OnboardingSlideTheme::light;
    // The recorded card ID is passed along so that the builder can update the existing slide
    // instead of adding a second one.
    const auto slideID = m_artifactBuilder.upsertSlideCard(*m_snapshot.companyName, m_snapshot.slideUseCases, *m_snapshot.slideImageURL, theme,
        m_snapshot.slideCardID, slideAnchorPoint());
    // The ID and the theme are saved in one update, so the snapshot is not written with one
    // changed and the other still old.
    updateSnapshot([&](OnboardingProgressSnapshot& snapshot) {
        snapshot.slideCardID = slideID;
        snapshot.slideTheme = theme;
    });
    if (slideID)
        focusOnCardIfPresent(*slideID);
    appendTranscript(Role::assistant, "You can edit any card the same way, just ask your agent to do it.");
}

// Enters the stage of the closing actions. The stage is saved before the message is added and the
// camera moves, since the camera step goes by the current stage.
void OnboardingFlowCoordinator::handleContinueFromStageTwo()
{
    m_snapshot.stage = OnboardingStage::stageThreeActions;
    persistSnapshot();
    refreshPublishedStateFromSnapshot();
    appendIfMissing(Role::assistant,
        "Tolvin is an open-ended tool for open-ended use cases. It takes care of your links, files, and media by understanding and "
        "visually normalizing them, so they are easy to grasp and ready for action.");
    applyOnboardingCameraForCurrentStage();
}

// Returns a point to the right of the tour's own cards, level with the average of their vertical
// middles. It is empty only without a board.
std::optional<Point> OnboardingFlowCoordinator::importAnchorPoint() const
{
    CanvasViewModel* canvas = board();
    if (!canvas)
        return std::nullopt;
    std::set<Uuid> ids;
    // Artefacts that were never recorded are skipped, and those whose cards have left the board
    // drop out in the loop below.
    for (const auto& id : { m_snapshot.teamImageCardID, m_snapshot.slideCardID, m_snapshot.companyCardID }) {
        if (id)
            ids.insert(*id);
    }
    std::vector<const CanvasCard*> cards;
    for (const auto& card : canvas->cards()) {
        if (ids.contains(card->id))
            cards.push_back(card.get());
    }
    // None of the tour's cards is on the board, so the centre of the view serves instead. This
    // also keeps the division at the end from dividing by zero.
    if (cards.empty())
        return canvas->currentViewportCenter();
    // Starts at minus infinity so that the first card sets the edge even at a negative position.
    double right = -std::numeric_limits<double>::infinity();
    double middle = 0;
    for (const CanvasCard* card : cards) {
        // Cards count as at least 360 wide and 220 high. With one at (0, 0) sized 400 by 300 and
        // one at (500, 100) sized 200 by 100, the right edge is 860 and the middles are 150 and
        // 210, which gives the point (1180, 180).
        right = std::max(right, card->position.x + std::max(card->actualWidth, 360.0));
        middle += card->position.y + std::max(card->actualHeight, 220.0) / 2;
    }
    return Point { right + 320, middle / double(cards.size()) };
}

// Selects the imported cards that are on the board. IDs without a card are dropped, and if none
// remains the current selection is left alone.
void OnboardingFlowCoordinator::applyImportedSelection(const std::vector<Uuid>& ids)
{
    CanvasViewModel* canvas = board();
    if (!canvas || ids.empty())
        return;
    std::vector<Uuid> present;
    for (const auto& id : ids) {
        if (canvas->card(id))
            present.push_back(id);
    }
    if (present.empty())
        return;
    if (present.size() == 1) {
        canvas->selectCard(present.front(), false);
        return;
    }
    // Going through a set removes repeated IDs.
    canvas->setSelectedCardIds(std::set<Uuid>(present.begin(), present.end()));
}

} // namespace tolvin::desktop
