// The small records of the first-run tour that its coordinator, its store and its views
// share: stages, background job states, slide themes, transcript entries, composer modes,
// actions and action buttons.
#pragma once

#include "Platform/AnyCodableValue.hpp"
#include "Platform/DateTime.hpp"
#include "Platform/Enum.hpp"
#include "Platform/Uuid.hpp"

#include <array>
#include <string>
#include <string_view>
#include <variant>

namespace tolvin::desktop {

// The coordinator stays in stageTwoPreparing until both the team image and the slide have cards,
// then moves to stageTwoActions. A new stage also needs a pair in the EnumTraits table below.
enum class OnboardingStage { companyName, stageOneActions, stageTwoPreparing, stageTwoActions, stageThreeActions, completed };

// A job returns to idle when its key changes, and ends as failed when it yields no image or no use
// cases. Only completed, together with the stored result, keeps the coordinator from starting it
// again.
enum class BackgroundJobState { idle, running, completed, failed };

enum class OnboardingSlideTheme { light, dark };

enum class OnboardingAction {
    exploreCompetition,
    convertToTable,
    continueFromStageOne,
    changeSlideColorTheme,
    continueFromStageTwo,
    installChromeExtension,
    tryFileImport,
    complete,
};

// One message of the tour's chat; its text is trimmed already and may hold markdown.
struct OnboardingTranscriptEntry {
    enum class Role { assistant, user, system };

    // fromJSON fills the fields with designated initialisers, which must follow this order of
    // declaration; moving a field here means moving it there too.
    Uuid id = Uuid::random();
    Role role = Role::assistant;
    std::string text {};
    // More than a display value: the creation time of the image narration helps decide when the
    // slide may appear.
    Date createdAt {};

    // Compares the time as well, so an entry whose time has a fraction of a second no longer
    // equals itself after a round trip through JSON.
    bool operator==(const OnboardingTranscriptEntry&) const = default;

    // Keys "createdAt", "id", "role", "text"; the date as whole-second ISO 8601.
    AnyCodableValue toJSON() const;
    static OnboardingTranscriptEntry fromJSON(const AnyCodableValue& json);
};

// What the chat panel shows below the transcript; derived from the stage, never stored.
struct OnboardingComposerMode {
    struct TextField {
        std::string placeholder {};
        std::string submitTitle {};
        bool secure = false;
        bool operator==(const TextField&) const = default;
    };
    // Holds no data; the type alone says that buttons are shown. It still needs its own
    // comparison, because comparing the variant requires one for each alternative.
    struct ButtonRow {
        bool operator==(const ButtonRow&) const = default;
    };
    struct Hidden {
        bool operator==(const Hidden&) const = default;
    };

    // Exactly one mode is held at a time, and a default-made mode shows nothing.
    std::variant<TextField, ButtonRow, Hidden> value = Hidden {};

    // Takes the strings by value and moves them in, so a caller passing temporaries pays for no
    // extra copy.
    static OnboardingComposerMode textField(std::string placeholder, std::string submitTitle, bool secure)
    {
        return { TextField { std::move(placeholder), std::move(submitTitle), secure } };
    }
    static OnboardingComposerMode buttonRow() { return { ButtonRow {} }; }
    static OnboardingComposerMode hidden() { return { Hidden {} }; }

    // Null in the other two modes. The pointer refers into this object, so it must not be kept
    // after the mode is replaced or destroyed.
    const TextField* asTextField() const { return std::get_if<TextField>(&value); }
    bool isButtonRow() const { return std::holds_alternative<ButtonRow>(value); }
    bool isHidden() const { return std::holds_alternative<Hidden>(value); }

    // Two modes are equal only if they hold the same alternative; two text fields must also agree
    // in placeholder, title and the secure flag.
    bool operator==(const OnboardingComposerMode&) const = default;
    // The case name; a text field with its three values: textField(placeholder: "…",
    // submitTitle: "…", secure: false).
    std::string description() const;
};

struct OnboardingActionButton {
    OnboardingAction action = OnboardingAction::continueFromStageOne;
    std::string title {};
    bool isDisabled = false;
    // Covers the title and the disabled flag too, so a button that merely becomes disabled counts
    // as changed.
    bool operator==(const OnboardingActionButton&) const = default;
};

// Trimmed of white space and line breaks, then lower-cased; the form in which the tour
// compares company names and card titles.
std::string normalizedOnboardingText(std::string_view text);
// Trimmed of white space and line breaks at both ends.
std::string trimmedOnboardingText(std::string_view text);

} // namespace tolvin::desktop

// The specialisations stand outside tolvin::desktop because C++ allows them only in a namespace
// that encloses the primary template's. Code that uses these traits must see them first, which is
// why they sit in the header beside the enums.
template<>
struct tolvin::EnumTraits<tolvin::desktop::OnboardingStage> {
    static constexpr std::string_view name = "OnboardingStage";
    // The array takes its size from the pairs listed, so the compiler does not notice a missing
    // one. Each new enumerator has to be added by hand.
    static constexpr std::array values {
        std::pair { desktop::OnboardingStage::companyName, std::string_view("companyName") },
        std::pair { desktop::OnboardingStage::stageOneActions, std::string_view("stageOneActions") },
        std::pair { desktop::OnboardingStage::stageTwoPreparing, std::string_view("stageTwoPreparing") },
        std::pair { desktop::OnboardingStage::stageTwoActions, std::string_view("stageTwoActions") },
        std::pair { desktop::OnboardingStage::stageThreeActions, std::string_view("stageThreeActions") },
        std::pair { desktop::OnboardingStage::completed, std::string_view("completed") },
    };
};

template<>
struct tolvin::EnumTraits<tolvin::desktop::BackgroundJobState> {
    static constexpr std::string_view name = "BackgroundJobState";
    static constexpr std::array values {
        std::pair { desktop::BackgroundJobState::idle, std::string_view("idle") },
        std::pair { desktop::BackgroundJobState::running, std::string_view("running") },
        std::pair { desktop::BackgroundJobState::completed, std::string_view("completed") },
        std::pair { desktop::BackgroundJobState::failed, std::string_view("failed") },
    };
};

template<>
struct tolvin::EnumTraits<tolvin::desktop::OnboardingSlideTheme> {
    static constexpr std::string_view name = "OnboardingSlideTheme";
    static constexpr std::array values {
        std::pair { desktop::OnboardingSlideTheme::light, std::string_view("light") },
        std::pair { desktop::OnboardingSlideTheme::dark, std::string_view("dark") },
    };
};

// Role must be named through its struct, so this has to come after the full definition of
// OnboardingTranscriptEntry.
template<>
struct tolvin::EnumTraits<tolvin::desktop::OnboardingTranscriptEntry::Role> {
    // The bare name, without the struct around it.
    static constexpr std::string_view name = "Role";
    static constexpr std::array values {
        std::pair { desktop::OnboardingTranscriptEntry::Role::assistant, std::string_view("assistant") },
        std::pair { desktop::OnboardingTranscriptEntry::Role::user, std::string_view("user") },
        std::pair { desktop::OnboardingTranscriptEntry::Role::system, std::string_view("system") },
    };
};

template<>
struct tolvin::EnumTraits<tolvin::desktop::OnboardingAction> {
    static constexpr std::string_view name = "OnboardingAction";
    // Lists the actions in the order of their declaration, which makes a missing pair easy to
    // spot.
    static constexpr std::array values {
        std::pair { desktop::OnboardingAction::exploreCompetition, std::string_view("exploreCompetition") },
        std::pair { desktop::OnboardingAction::convertToTable, std::string_view("convertToTable") },
        std::pair { desktop::OnboardingAction::continueFromStageOne, std::string_view("continueFromStageOne") },
        std::pair { desktop::OnboardingAction::changeSlideColorTheme, std::string_view("changeSlideColorTheme") },
        std::pair { desktop::OnboardingAction::continueFromStageTwo, std::string_view("continueFromStageTwo") },
        std::pair { desktop::OnboardingAction::installChromeExtension, std::string_view("installChromeExtension") },
        std::pair { desktop::OnboardingAction::tryFileImport, std::string_view("tryFileImport") },
        std::pair { desktop::OnboardingAction::complete, std::string_view("complete") },
    };
};
