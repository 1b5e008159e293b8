// Card actions that take a parameter or depend on a state and are carried out at once by
// built-in executions, and the resolvers that turn their arguments into values.
#pragma once

#include "Model/Models/ActionComposerResolvedArgument.hpp"
#include "Model/Models/CardAction.hpp"
#include "Model/Models/CardColors.hpp"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin::desktop {

struct CanvasImmediateActionSupport {
    CanvasImmediateActionSupport() = delete;

    // Each a new id on every call.
    // "table:set-font-size", with one required number argument "size".
    static CardAction tableFontSizeAction();
    // "folder:set-color" and "group:set-color", with one required string argument
    // "color" offering the presets' lower-cased display names.
    static CardAction folderColorAction();
    static CardAction groupColorAction();
    // The action that flips the group's dropbox mark.
    static CardAction groupDropboxAction(bool isDropbox);

    // The argument's text: the first argument named so (case and accents ignored); a
    // Boolean or number in words, a string trimmed; none for a blank string, an array, an
    // object or null.
    static std::optional<std::string> stringArgumentValue(std::string_view named, std::span<const ActionComposerResolvedArgument> in);
    // Trimmed, case and accents folded, only letters, marks and digits kept: "Light Blue",
    // "light-blue" and "LIGHT_BLUE" all give "lightblue".
    static std::string normalizedArgumentKey(std::string_view text);
    // The colour of the first preset whose name or display name the argument names; hex
    // forms and other colours are refused.
    static std::optional<RawCardColor> resolveFolderColor(std::span<const ActionComposerResolvedArgument> from, std::string_view named);
    static std::optional<RawCardColor> resolveGroupColor(std::span<const ActionComposerResolvedArgument> from, std::string_view named);
    // A number from 9 to 28 (fractions kept); text that is not wholly a finite number, and
    // sizes outside the range, are refused.
    static std::optional<double> resolveTableFontSize(std::span<const ActionComposerResolvedArgument> from, std::string_view named);
};

} // namespace tolvin::desktop
