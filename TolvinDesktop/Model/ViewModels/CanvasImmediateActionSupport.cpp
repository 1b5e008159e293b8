/*
 * Builds card actions for table font size, folder and group color and the group dropbox switch,
 * and reads the arguments of such actions back into values. An action that takes an argument
 * carries its name in the execution as well as in the spec, and the two must agree. The resolvers
 * look an argument up by name, turn it into text through stringArgumentValue, then match it to a
 * preset or parse it as a number. An empty result stands for a missing argument and an unusable
 * one alike.
 */
#include "Model/ViewModels/CanvasImmediateActionSupport.hpp"

#include "Model/Models/CardActionTexts.hpp"
#include "Platform/NumberText.hpp"
#include "Platform/TextFolding.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

namespace {

using Builtin = BuiltinCardActionExecution;

// Lower-casing the options does not stop them matching, because resolveColor folds both sides
// before it compares.
template<typename Presets>
std::vector<std::string> lowercasedDisplayNames(const Presets& presets)
{
    std::vector<std::string> names;
    for (const auto& preset : presets)
        names.push_back(unicode::lowercased(preset.displayName));
    return names;
}

// The name here must stay the same as the one both color actions put in their execution.
CardActionArgumentSpec colorArgument(std::string description, std::vector<std::string> valueOptions)
{
    return {
        .name = "color",
        .description = std::move(description),
        .type = HTMLCardPublicFunctionParameterType::string,
        .required = true,
        .aliases = { "preset" },
        .valueOptions = std::move(valueOptions),
        .format = HTMLCardPublicFunctionParameterFormat::plain,
    };
}

template<typename Presets>
std::optional<RawCardColor> resolveColor(std::span<const ActionComposerResolvedArgument> from, std::string_view named, const Presets& presets)
{
    const auto value = CanvasImmediateActionSupport::stringArgumentValue(named, from);
    if (!value)
        return std::nullopt;
    // The key is compared with the internal name and the display name of each preset, and the
    // first preset that matches wins.
    const std::string key = CanvasImmediateActionSupport::normalizedArgumentKey(*value);
    for (const auto& preset : presets) {
        if (CanvasImmediateActionSupport::normalizedArgumentKey(preset.name) == key
            || CanvasImmediateActionSupport::normalizedArgumentKey(preset.displayName) == key)
            return preset.color;
    }
    return std::nullopt;
}

} // namespace

CardAction CanvasImmediateActionSupport::tableFontSizeAction()
{
    CardAction action = CardActionTexts::action("table:set-font-size", CardActionExecution::builtin(Builtin { Builtin::SetTableFontSizeFromArgument { "size" } }));
    // The options are suggestions, not the limit: resolveTableFontSize also takes sizes between
    // them, such as 22.5.
    action.argumentSpecs = { CardActionArgumentSpec {
        .name = "size",
        .description = "Font size in pixels.",
        .type = HTMLCardPublicFunctionParameterType::number,
        .required = true,
        .aliases = { "px", "pixels" },
        .valueOptions = { "10", "11", "12", "13", "14", "15", "16", "18", "20", "24" },
        .format = HTMLCardPublicFunctionParameterFormat::plain,
    } };
    return action;
}

CardAction CanvasImmediateActionSupport::folderColorAction()
{
    CardAction action = CardActionTexts::action("folder:set-color", CardActionExecution::builtin(Builtin { Builtin::SetFolderColorFromArgument { "color" } }));
    action.argumentSpecs = { colorArgument("Folder color preset to apply.", lowercasedDisplayNames(FolderColorPreset::all())) };
    return action;
}

CardAction CanvasImmediateActionSupport::groupColorAction()
{
    CardAction action = CardActionTexts::action("group:set-color", CardActionExecution::builtin(Builtin { Builtin::SetGroupColorFromArgument { "color" } }));
    action.argumentSpecs = { colorArgument("Group color preset to apply.", lowercasedDisplayNames(GroupColorPreset::all())) };
    return action;
}

CardAction CanvasImmediateActionSupport::groupDropboxAction(bool isDropbox)
{
    // The action offered is the opposite of the present state: with isDropbox true it is
    // `group:dropbox:off` and carries false.
    return CardActionTexts::action(isDropbox ? "group:dropbox:off" : "group:dropbox:on",
        CardActionExecution::builtin(Builtin { Builtin::SetGroupDropbox { !isDropbox } }));
}

std::optional<std::string> CanvasImmediateActionSupport::stringArgumentValue(std::string_view named, std::span<const ActionComposerResolvedArgument> in)
{
    const std::string wanted = foldingCaseAndDiacritics(named);
    // If two arguments have names that fold to the same text, the first one counts.
    const auto found = std::ranges::find_if(in, [&](const auto& argument) { return foldingCaseAndDiacritics(argument.name) == wanted; });
    if (found == in.end())
        return std::nullopt;
    const AnyCodableValue& value = found->value;
    if (const auto flag = value.boolValue())
        return *flag ? "true" : "false";
    // Integers are tried before doubles, so an integer 14 reads as `14`, with no fraction.
    if (const auto integer = value.intValue())
        return std::to_string(*integer);
    if (const auto number = value.doubleValue())
        return NumberText::swiftDescription(*number);
    if (const std::string* text = value.stringValue())
        return unicode::trimmedUnlessBlank(*text);
    // A value of no kind tested above counts as missing.
    return std::nullopt;
}

std::string CanvasImmediateActionSupport::normalizedArgumentKey(std::string_view text)
{
    const std::string folded = unicode::lowercased(foldingCaseAndDiacritics(unicode::trimmingWhitespace(text)));
    std::string key;
    // Spaces and punctuation are dropped, so `Light Blue`, `light-blue` and `lightBlue` all give
    // `lightblue`. Marks are kept because some scripts write vowels with them.
    for (const auto& codePoint : unicode::CodePoints(folded)) {
        const auto category = unicode::generalCategory(codePoint.value);
        if (category == unicode::GeneralCategory::letter || category == unicode::GeneralCategory::mark
            || category == unicode::GeneralCategory::number)
            key += codePoint.bytes;
    }
    return key;
}

std::optional<RawCardColor> CanvasImmediateActionSupport::resolveFolderColor(std::span<const ActionComposerResolvedArgument> from, std::string_view named)
{
    return resolveColor(from, named, FolderColorPreset::all());
}

std::optional<RawCardColor> CanvasImmediateActionSupport::resolveGroupColor(std::span<const ActionComposerResolvedArgument> from, std::string_view named)
{
    return resolveColor(from, named, GroupColorPreset::all());
}

std::optional<double> CanvasImmediateActionSupport::resolveTableFontSize(std::span<const ActionComposerResolvedArgument> from, std::string_view named)
{
    const auto value = stringArgumentValue(named, from);
    // Going through text lets the number 14 and the string `14` give the same size. Both limits
    // are included: 9 and 28 pass, 8.5 and 28.5 do not, and a size out of range is refused rather
    // than clamped.
    const auto size = value ? NumberText::parseDouble(*value) : std::nullopt;
    // NaN and the infinities are no sizes, whatever the range test would say.
    if (!size || !std::isfinite(*size) || *size < 9 || *size > 28)
        return std::nullopt;
    return size;
}

} // namespace tolvin::desktop
