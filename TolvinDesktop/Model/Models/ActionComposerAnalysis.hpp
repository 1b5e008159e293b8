// What the action composer made of a typed text: the spans that name actions or their
// argument values, the actions recognised with their arguments, the part of the text to
// hand to an agent and the ghost completion. Ranges count UTF-16 units of `text`.
#pragma once

#include "Model/Models/ActionComposerResolvedArgument.hpp"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tolvin::desktop {

struct ActionComposerHighlightKind {
    // A word that names the action.
    struct Local {
        std::string actionKey;
        bool operator==(const Local&) const = default;
    };
    // An argument value of the action.
    struct LocalArgument {
        std::string actionKey;
        std::string parameterName;
        bool operator==(const LocalArgument&) const = default;
    };

    std::variant<Local, LocalArgument> value;
    bool operator==(const ActionComposerHighlightKind&) const = default;
};

struct ActionComposerHighlight {
    TextOffsets::Range range {};
    ActionComposerHighlightKind kind { ActionComposerHighlightKind::Local {} };

    // "local:" + key, or "local-argument:" + key + ":" + parameter, then ":" + location +
    // ":" + length.
    std::string id() const
    {
        std::string text;
        if (const auto* local = std::get_if<ActionComposerHighlightKind::Local>(&kind.value))
            text = "local:" + local->actionKey;
        else {
            const auto& argument = std::get<ActionComposerHighlightKind::LocalArgument>(kind.value);
            text = "local-argument:" + argument.actionKey + ":" + argument.parameterName;
        }
        return text + ":" + std::to_string(range.location) + ":" + std::to_string(range.length);
    }
    bool operator==(const ActionComposerHighlight&) const = default;
};

struct ActionComposerResolvedInvocation {
    // The action's semantic key.
    std::string actionKey {};
    std::vector<ActionComposerResolvedArgument> arguments {};
    bool operator==(const ActionComposerResolvedInvocation&) const = default;
};

struct ActionComposerAutocomplete {
    std::string suffix {};
    std::optional<std::string> actionKey {};
    bool operator==(const ActionComposerAutocomplete&) const = default;
};

struct ActionComposerAnalysis {
    std::string text {};
    std::vector<ActionComposerHighlight> highlights {};
    std::vector<ActionComposerResolvedInvocation> matchedInvocations {};
    std::vector<std::string> matchedActionKeysInOrder {};
    std::string delegatedText {};
    std::optional<ActionComposerAutocomplete> autocomplete {};

    // The text with nothing found in it.
    static ActionComposerAnalysis empty(std::string text) { return { .text = std::move(text) }; }
    bool operator==(const ActionComposerAnalysis&) const = default;
};

} // namespace tolvin::desktop
