// The second stage: the team image and slide jobs with their idempotency keys, their cards
// on the board, the narration that paces the reveal and the promotion to the stage's
// actions.
#include "Model/Onboarding/OnboardingFlowCoordinator.hpp"

#include "Model/Kit/Awaiters.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"

#include <algorithm>

namespace tolvin::desktop {

namespace {

using Role = OnboardingTranscriptEntry::Role;

// Cards may be placed or updated in both stages, so the slide can still change after the
// promotion.
bool isStageTwo(OnboardingStage stage)
{
    return stage == OnboardingStage::stageTwoPreparing || stage == OnboardingStage::stageTwoActions;
}

} // namespace

// MARK: Starting the jobs.

void OnboardingFlowCoordinator::startBackgroundArtifactsIfNeeded()
{
    // Can be called repeatedly: a job that is in flight or has a usable result is not started
    // again, and without a board or a company name nothing happens.
    CanvasViewModel* canvas = board();
    if (!canvas || !m_snapshot.companyName || m_snapshot.companyName->empty())
        return;
    const std::string name = normalizedOnboardingText(*m_snapshot.companyName);
    // The keys tie each job to one project and one normalised name. In project P, " Acme " gives
    // "P|acme|team-image", so a change of case or outer spaces keeps the finished work, while
    // another name or project discards it.
    const std::string base = canvas->projectId.get() + "|" + name;
    const std::string teamKey = base + "|team-image";
    const std::string slideKey = base + "|slide";
    // A new key means the stored card and file belong to another company or project. Setting the
    // state to idle also makes the completed test further down fail, so a new image is due.
    if (m_snapshot.teamImageIdempotencyKey != teamKey) {
        m_snapshot.teamImageIdempotencyKey = teamKey;
        m_snapshot.teamImageCardID.reset();
        m_snapshot.teamImageFilePath.reset();
        m_snapshot.teamImageJobState = BackgroundJobState::idle;
        persistSnapshot();
        refreshPublishedStateFromSnapshot();
        // The old image's ready time must go too, or the pause before the slide would be counted
        // from the wrong image.
        m_stageTwoImageReadyAt.reset();
    }
    if (m_snapshot.slideIdempotencyKey != slideKey) {
        m_snapshot.slideIdempotencyKey = slideKey;
        m_snapshot.slideCardID.reset();
        m_snapshot.slideJobState = BackgroundJobState::idle;
        // Stale use cases have to be cleared here, because runSlideJob reuses any list it finds
        // instead of generating one.
        m_snapshot.slideUseCases.clear();
        m_snapshot.slideImageURL.reset();
        persistSnapshot();
        refreshPublishedStateFromSnapshot();
    }
    // The jobs get the name as it was entered; the normalised form serves only the keys.
    const std::string companyName = *m_snapshot.companyName;
    // Completed counts only together with a file path. A failed job, or a running state without a
    // task behind it, is therefore started again on the next call.
    if (!m_teamImageTask && !(m_snapshot.teamImageJobState == BackgroundJobState::completed && m_snapshot.teamImageFilePath))
        launchTeamImageJob(companyName, teamKey);
    if (!m_slideTask && !(m_snapshot.slideJobState == BackgroundJobState::completed && !m_snapshot.slideUseCases.empty()))
        launchSlideJob(companyName, slideKey);
    // Earlier results may already be enough to place a card, even if neither job was started
    // above.
    materializeStageTwoArtifactsIfPossible();
    promoteStageTwoWhenReadyIfPossible();
}

void OnboardingFlowCoordinator::launchTeamImageJob(const std::string& companyName, const std::string& idempotencyKey)
{
    const auto hint = companyLogoReferenceHint();
    m_snapshot.teamImageJobState = BackgroundJobState::running;
    persistSnapshot();
    refreshPublishedStateFromSnapshot();
    if (m_teamImageTask)
        m_teamImageTask->handle.cancel();
    // The token tells this task from its successors. If task 4 is replaced by task 5, the end of
    // task 4 finds 5 in the member and leaves it alone.
    const uint64_t token = ++m_nextTaskToken;
    m_teamImageTask = BackgroundTask { m_scheduler.start(runTeamImageJob(token, companyName, idempotencyKey, hint)), token };
}

// The strings are taken by value because the coroutine outlives the call that starts it;
// references to the caller's strings could dangle after the first suspension.
Task<void> OnboardingFlowCoordinator::runTeamImageJob(uint64_t token, std::string companyName, std::string idempotencyKey,
    std::optional<std::string> logoHint)
{
    const std::function<void(std::string)> noThinking;
    const auto asset = co_await m_artifactBuilder.buildTeamImageAsset(companyName, logoHint, idempotencyKey, noThinking);
    // While the build was suspended the task may have been cancelled or the company changed. A
    // result whose key no longer matches is dropped without touching the snapshot.
    if (!Task<>::isCancelled() && m_snapshot.teamImageIdempotencyKey == idempotencyKey) {
        updateSnapshot([&](OnboardingProgressSnapshot& snapshot) {
            snapshot.teamImageFilePath = asset ? std::optional(asset->fileURL.string()) : std::nullopt;
            // A failed build clears the file path but leaves the slide's image URL as it was.
            if (asset)
                snapshot.slideImageURL = asset->canonicalResourceURL;
            snapshot.teamImageJobState = asset ? BackgroundJobState::completed : BackgroundJobState::failed;
        });
        // Has to be set before the cards are placed below, since the pause before the slide is
        // measured from this time.
        if (asset)
            m_stageTwoImageReadyAt = m_now();
        materializeStageTwoArtifactsIfPossible();
        promoteStageTwoWhenReadyIfPossible();
        refreshPublishedStateFromSnapshot();
    }
    // Clears the member only if it still holds this very task, so a newer one is not forgotten.
    if (m_teamImageTask && m_teamImageTask->token == token)
        m_teamImageTask.reset();
}

void OnboardingFlowCoordinator::launchSlideJob(const std::string& companyName, const std::string& idempotencyKey)
{
    m_snapshot.slideJobState = BackgroundJobState::running;
    persistSnapshot();
    refreshPublishedStateFromSnapshot();
    if (m_slideTask)
        m_slideTask->handle.cancel();
    const uint64_t token = ++m_nextTaskToken;
    m_slideTask = BackgroundTask { m_scheduler.start(runSlideJob(token, companyName, idempotencyKey)), token };
}

Task<void> OnboardingFlowCoordinator::runSlideJob(uint64_t token, std::string companyName, std::string idempotencyKey)
{
    // The use cases come without a model: the job ends in the turn it starts in.
    std::vector<std::string> useCases = m_snapshot.slideUseCases;
    // Use cases already in the snapshot are kept, so a repeated run does not change the slide's
    // text.
    if (useCases.empty())
        useCases = OnboardingArtifactBuilder::generateUseCases(companyName, companyContextForUseCaseGeneration());
    if (!Task<>::isCancelled() && m_snapshot.slideIdempotencyKey == idempotencyKey) {
        updateSnapshot([&](OnboardingProgressSnapshot& snapshot) {
            // The emptiness test must come before the move on the next line, which leaves the
            // local list without its contents.
            snapshot.slideJobState = useCases.empty() ? BackgroundJobState::failed : BackgroundJobState::completed;
            snapshot.slideUseCases = std::move(useCases);
        });
        materializeStageTwoArtifactsIfPossible();
        promoteStageTwoWhenReadyIfPossible();
        refreshPublishedStateFromSnapshot();
    }
    if (m_slideTask && m_slideTask->token == token)
        m_slideTask.reset();
    // Nothing is awaited here, so this statement is what makes the function a coroutine.
    co_return;
}

// MARK: Cards.

void OnboardingFlowCoordinator::materializeStageTwoArtifactsIfPossible()
{
    // Works in order: image card, its narration, then the slide. A call goes as far as the
    // snapshot allows and returns, so callers repeat it whenever a job ends or a wait is over.
    if (!isStageTwo(m_snapshot.stage) || !m_snapshot.companyName)
        return;
    const auto [slidePoint, teamImagePoint] = stageTwoLayoutPoints();
    const std::string companyName = *m_snapshot.companyName;
    if (!m_snapshot.teamImageCardID) {
        if (!m_snapshot.teamImageFilePath)
            return;
        const auto result = m_artifactBuilder.upsertTeamImageCard(companyName, *m_snapshot.teamImageFilePath, std::nullopt, teamImagePoint);
        // If the card could not be made, the snapshot stays unchanged and a later call tries
        // again.
        if (result) {
            updateSnapshot([&](OnboardingProgressSnapshot& snapshot) {
                snapshot.teamImageCardID = result->cardID;
                snapshot.teamImageFilePath = result->fileURL.string();
                snapshot.slideImageURL = result->canonicalResourceURL;
            });
            appendIfMissing(Role::assistant, imageNarration);
            focusOnCardIfPresent(result->cardID);
        }
        // Ends the call even after success; the slide is left to a later call, which also checks
        // the pause.
        return;
    }
    // Covers a snapshot that has the image card but no narration in its transcript. The message is
    // added first, and the slide waits for another call.
    if (!stageTwoImageNarrationShown()) {
        appendIfMissing(Role::assistant, imageNarration);
        return;
    }
    // The slide needs results from both jobs: the use cases from one and the image URL from the
    // other.
    if (!stageTwoSlideBreakElapsed() || m_snapshot.slideUseCases.empty() || !m_snapshot.slideImageURL)
        return;
    const std::string imageURL = *m_snapshot.slideImageURL;
    const auto slideID = m_artifactBuilder.upsertSlideCard(companyName, m_snapshot.slideUseCases, imageURL, m_snapshot.slideTheme,
        m_snapshot.slideCardID, slidePoint);
    // The same ID means the existing card was kept, or that there is still none. Either way there
    // is nothing to record, narrate or focus on.
    if (slideID == m_snapshot.slideCardID)
        return;
    updateSnapshot([&](OnboardingProgressSnapshot& snapshot) {
        snapshot.slideCardID = slideID;
        snapshot.slideImageURL = imageURL;
    });
    // The ID may have become empty, in which case it was cleared above and no narration follows.
    if (slideID) {
        appendIfMissing(Role::assistant, slideNarration);
        focusOnCardIfPresent(*slideID);
    }
}

void OnboardingFlowCoordinator::promoteStageTwoWhenReadyIfPossible()
{
    if (m_snapshot.stage != OnboardingStage::stageTwoPreparing)
        return;
    materializeStageTwoArtifactsIfPossible();
    // The stage is read again because placing the cards runs other coordinator methods in between.
    // Both cards must exist as well, so an open gate alone does not promote.
    if (m_snapshot.stage != OnboardingStage::stageTwoPreparing || !stageTwoRevealGateOpen() || !stageTwoCardsReady())
        return;
    m_snapshot.stage = OnboardingStage::stageTwoActions;
    persistSnapshot();
    refreshPublishedStateFromSnapshot();
    applyOnboardingCameraForCurrentStage();
}

bool OnboardingFlowCoordinator::stageTwoRevealGateOpen() const
{
    return backgroundArtifactsReady();
}

bool OnboardingFlowCoordinator::stageTwoCardsReady() const
{
    return m_snapshot.teamImageCardID && m_snapshot.slideCardID;
}

std::optional<Date> OnboardingFlowCoordinator::stageTwoImageNarrationAt() const
{
    // The transcript doubles as the record of when the narration appeared. The match is on the
    // whole trimmed text, so with a reworded imageNarration older transcripts would count as not
    // yet narrated.
    for (const auto& entry : m_snapshot.transcript) {
        if (entry.role == Role::assistant && trimmedOnboardingText(entry.text) == imageNarration)
            return entry.createdAt;
    }
    return std::nullopt;
}

bool OnboardingFlowCoordinator::stageTwoImageNarrationShown() const
{
    return stageTwoImageNarrationAt().has_value();
}

std::optional<Date> OnboardingFlowCoordinator::stageTwoSlideRevealAnchor() const
{
    // The pause starts at the later of the two events: an image ready at 10 s and narrated at 12 s
    // gives 12 s. If only one time is known that one is used, and with neither the result is
    // empty.
    const auto narration = stageTwoImageNarrationAt();
    if (m_stageTwoImageReadyAt && narration)
        return std::max(*m_stageTwoImageReadyAt, *narration);
    return m_stageTwoImageReadyAt ? m_stageTwoImageReadyAt : narration;
}

bool OnboardingFlowCoordinator::stageTwoSlideBreakElapsed() const
{
    // The pause only paces the first reveal; in any other stage it counts as over, so slide
    // updates are not held back.
    if (m_snapshot.stage != OnboardingStage::stageTwoPreparing)
        return true;
    const auto anchor = stageTwoSlideRevealAnchor();
    // Without an anchor the answer is false and the slide keeps waiting. The exact end of the
    // pause already counts as elapsed.
    return anchor && m_now() >= *anchor + slideBreak;
}

std::pair<Point, Point> OnboardingFlowCoordinator::stageTwoLayoutPoints() const
{
    CanvasViewModel* canvas = board();
    if (!canvas)
        return { Point {}, Point {} };
    // The slide comes first in the pair, the team image second. A centre of (1000, 500) puts the
    // slide at (145, 120) and the image at (1435, 220), to its right and slightly lower.
    const Point centre = canvas->currentViewportCenter();
    const Point slide { centre.x - 855, centre.y - 380 };
    return { slide, Point { slide.x + 1290, slide.y + 100 } };
}

Point OnboardingFlowCoordinator::slideAnchorPoint() const
{
    return stageTwoLayoutPoints().first;
}

std::optional<std::string> OnboardingFlowCoordinator::companyLogoReferenceHint() const
{
    CanvasViewModel* canvas = board();
    if (!canvas || !m_snapshot.companyCardID)
        return std::nullopt;
    const CanvasCard* card = canvas->card(*m_snapshot.companyCardID);
    if (!card)
        return std::nullopt;
    if (const auto* image = card->card.payload.as<ImageCardContent>()) {
        // Trimming only decides whether the URL is blank; the URL itself is returned unchanged.
        if (!trimmedOnboardingText(image->url).empty())
            return image->url;
        return std::nullopt;
    }
    if (const auto* link = card->card.payload.as<LinkCardContent>()) {
        // The empty check must come first, as front() on an empty vector is undefined. Only the
        // first image is considered, even if it is blank and others follow.
        if (!link->images.empty() && !trimmedOnboardingText(link->images.front()).empty())
            return link->images.front();
    }
    return std::nullopt;
}

std::optional<std::string> OnboardingFlowCoordinator::companyContextForUseCaseGeneration() const
{
    const CanvasCard* card = resolvedCompanyCanvasCard();
    if (!card)
        return std::nullopt;
    std::vector<std::string> lines;
    if (const std::string title = trimmedOnboardingText(card->card.title); !title.empty())
        lines.push_back("Company: " + title);
    // A card of another kind contributes only its title.
    if (const auto* link = card->card.payload.as<LinkCardContent>()) {
        if (const std::string note = trimmedOnboardingText(link->note); !note.empty())
            lines.push_back("Description: " + note);
        for (const auto& item : link->rowItems) {
            std::string value;
            if (const auto* keyValue = std::get_if<CardRowContent::KeyValue>(&item.content.value)) {
                value = trimmedOnboardingText(keyValue->value);
            } else if (const auto* todo = std::get_if<CardRowContent::Todo>(&item.content.value)) {
                value = todo->isChecked ? "Yes" : "No";
            } else if (const auto* rating = std::get_if<CardRowContent::Rating>(&item.content.value)) {
                value = std::to_string(rating->value);
            } else {
                // Assumes that every remaining kind of row is an expandable list; std::get throws
                // for anything else, so a new kind needs its own branch above.
                for (const auto& entry : std::get<CardRowContent::ExpandableList>(item.content.value).items) {
                    const std::string trimmed = trimmedOnboardingText(entry);
                    // Blank entries leave no stray separator: " a ", "" and "b" become "a, b".
                    if (!trimmed.empty())
                        value += (value.empty() ? "" : ", ") + trimmed;
                }
            }
            // A row without a value is left out instead of giving a label with nothing after it.
            if (!value.empty())
                lines.push_back(item.label + ": " + value);
        }
    }
    if (lines.empty())
        return std::nullopt;
    std::string joined;
    // Line breaks go between the lines only, so the text has none added at its end.
    for (size_t i = 0; i < lines.size(); ++i)
        joined += (i ? "\n" : "") + lines[i];
    return joined;
}

std::set<Uuid> OnboardingFlowCoordinator::stageTargetCardIDs() const
{
    std::set<Uuid> ids;
    switch (m_snapshot.stage) {
    case OnboardingStage::companyName:
        break;
    case OnboardingStage::stageOneActions:
        if (m_snapshot.companyCardID)
            ids.insert(*m_snapshot.companyCardID);
        break;
    default:
        // From the second stage on, the targets are whichever of the two cards exist; while the
        // slide is pending the set may hold the image card alone.
        for (const auto& id : { m_snapshot.teamImageCardID, m_snapshot.slideCardID }) {
            if (id)
                ids.insert(*id);
        }
    }
    return ids;
}

// MARK: Narration.

void OnboardingFlowCoordinator::startStageTwoNarrationSequenceIfNeeded()
{
    // One narration task at a time; the task clears the member itself when it ends, which allows a
    // later start.
    if (m_snapshot.stage != OnboardingStage::stageTwoPreparing || m_stageTwoNarrationTask)
        return;
    ensureStageTwoTimingAnchors();
    const uint64_t token = ++m_nextTaskToken;
    m_stageTwoNarrationTask = BackgroundTask { m_scheduler.start(runStageTwoNarration(token)), token };
}

Task<void> OnboardingFlowCoordinator::runStageTwoNarration(uint64_t token)
{
    // Asked again after each wait, because the stage may have moved on or the task been cancelled
    // while it was suspended.
    const auto stillPreparing = [this] { return !Task<>::isCancelled() && m_snapshot.stage == OnboardingStage::stageTwoPreparing; };
    co_await after(narrationFirstWait);
    if (stillPreparing()) {
        materializeStageTwoArtifactsIfPossible();
        promoteStageTwoWhenReadyIfPossible();
        // Polls until the image job has completed, the stage changes or the task is cancelled.
        while (stillPreparing()) {
            materializeStageTwoArtifactsIfPossible();
            promoteStageTwoWhenReadyIfPossible();
            if (m_snapshot.teamImageJobState == BackgroundJobState::completed && (m_snapshot.teamImageFilePath || m_snapshot.teamImageCardID)) {
                // An image can be complete without a ready time, which is held outside the
                // snapshot. It then counts as ready now, so the pause has a start.
                if (!m_stageTwoImageReadyAt)
                    m_stageTwoImageReadyAt = m_now();
                break;
            }
            co_await after(narrationPollInterval);
        }
        if (stillPreparing()) {
            Date anchor;
            if (const auto reveal = stageTwoSlideRevealAnchor()) {
                anchor = *reveal;
            } else {
                const Date now = m_now();
                anchor = std::max(m_stageTwoEnteredAt.value_or(now), m_stageTwoImageReadyAt.value_or(now));
            }
            // Waits only for what is left of the pause: if 3 s have passed since the anchor,
            // slideBreak less 3 s. A zero or negative rest skips the wait.
            const auto wait = anchor + slideBreak - m_now();
            const auto delay = std::chrono::duration_cast<Executor::Duration>(wait);
            if (wait > Date::duration::zero())
                co_await after(delay);
        }
        if (stillPreparing()) {
            // With the pause over, this pass can place the slide, and the promotion right after it
            // can then find both cards.
            materializeStageTwoArtifactsIfPossible();
            promoteStageTwoWhenReadyIfPossible();
            refreshPublishedStateFromSnapshot();
            applyOnboardingCameraForCurrentStage();
        }
    }
    if (m_stageTwoNarrationTask && m_stageTwoNarrationTask->token == token)
        m_stageTwoNarrationTask.reset();
}

} // namespace tolvin::desktop
