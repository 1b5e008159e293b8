// Everything the first-run tour remembers across launches: the stage, the transcript, the
// organisation the user named, the onboarding board, the cards the tour placed and the
// two background artefact jobs. Stored as one JSON document (OnboardingProgressStore).
#pragma once

#include "Model/Onboarding/OnboardingModels.hpp"

#include <optional>
#include <string>
#include <vector>

namespace tolvin::desktop {

struct OnboardingProgressSnapshot {
    OnboardingStage stage = OnboardingStage::companyName;
    std::vector<OnboardingTranscriptEntry> transcript {};
    std::optional<std::string> companyName {};
    std::optional<std::string> boardPath {};
    std::optional<Uuid> companyCardID {};
    bool competitorActionCompleted = false;
    bool convertActionCompleted = false;
    std::optional<Uuid> teamImageCardID {};
    std::optional<std::string> teamImageFilePath {};
    BackgroundJobState teamImageJobState = BackgroundJobState::idle;
    std::optional<std::string> teamImageIdempotencyKey {};
    std::optional<Uuid> slideCardID {};
    BackgroundJobState slideJobState = BackgroundJobState::idle;
    std::optional<std::string> slideIdempotencyKey {};
    // The only optional flag: the initial snapshot holds false (and writes the key), a
    // stored document without the key reads as absent; both count as not done.
    std::optional<bool> slideThemeActionCompleted = false;
    OnboardingSlideTheme slideTheme = OnboardingSlideTheme::light;
    std::vector<std::string> slideUseCases {};
    std::optional<std::string> slideImageURL {};
    bool isCompleted = false;
    Date lastUpdatedAt {};

    // A tour that has not begun, stamped `now`.
    static OnboardingProgressSnapshot initial(Date now = std::chrono::system_clock::now());

    bool slideThemeChanged() const { return slideThemeActionCompleted.value_or(false); }

    // One object; absent optionals left out; dates whole-second ISO 8601 in UTC, UUIDs
    // upper case. Decoding throws a DecodingError for a missing required key, a wrong
    // type, an unknown raw value, an unreadable UUID or date.
    AnyCodableValue toJSON() const;
    static OnboardingProgressSnapshot fromJSON(const AnyCodableValue& json);
};

} // namespace tolvin::desktop
