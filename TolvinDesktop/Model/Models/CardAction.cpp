/*
 * Builds the actions offered on selected cards, together with the text a typed phrase is matched
 * against. Small helpers fill in a CardAction: row-adding actions keep the default execution and
 * are told apart by their semantic key, while transforms carry the operation to run. The
 * baseActions lists are function-local statics, so the ids in them stay the same between calls,
 * whereas a CardAction factory makes a new id at each call. Compare semantic keys, not ids, when
 * an action may come from either way. The agent guide wording is looked up in the CardActionTexts
 * table.
 */
#include "Model/Models/CardAction.hpp"

#include "Model/Models/CardActionTexts.hpp"
#include "Model/Models/CardData.hpp"
#include "Model/ViewModels/CanvasImmediateActionSupport.hpp"
#include "Platform/Unicode.hpp"

namespace tolvin::desktop {

namespace {

using Plain = BuiltinCardActionExecution::Plain;

// Puts the separator only between items, so an empty list gives "" and a single item comes back
// unchanged. Empty items are kept: "a", "", "b" with ", " gives "a, , b".
std::string joined(const std::vector<std::string>& items, std::string_view separator)
{
    std::string text;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            text += separator;
        text += items[i];
    }
    return text;
}

// Works byte by byte on its own copy. That suits UTF-8 text as long as `from` and `to` are ASCII,
// because each byte of a multi-byte character is 0x80 or above and cannot match.
std::string replacingAll(std::string text, char from, char to)
{
    for (char& c : text) {
        if (c == from)
            c = to;
    }
    return text;
}

// Leaves `type` at add and `execution` at Plain::legacy, the defaults of CardAction, so the
// semantic key alone says which kind of row is meant.
CardAction rowAddingAction(std::string semanticKey, std::string name, std::string description)
{
    return { .semanticKey = std::move(semanticKey), .name = std::move(name), .description = std::move(description) };
}

CardAction transformAction(std::string semanticKey, std::string name, std::vector<std::string> aliases, std::string description,
    CardActionExecution execution, std::vector<CardActionArgumentSpec> argumentSpecs = {})
{
    // Designated initialisers have to follow the declaration order in CardAction. The members left
    // out keep their defaults, among them a new random id.
    return {
        .semanticKey = std::move(semanticKey),
        .name = std::move(name),
        .aliases = std::move(aliases),
        .description = std::move(description),
        .type = ActionType::transform,
        .argumentSpecs = std::move(argumentSpecs),
        .execution = std::move(execution),
    };
}

// The property goes into both the key and the execution: "blur" gives "image:set-blur" and
// SetImageAdjustment { "blur", "value" }. The value range stands only in the description texts;
// the number is not limited here.
CardAction imageAdjustmentAction(std::string property, std::string name, std::vector<std::string> aliases, std::string description,
    std::string argumentDescription)
{
    const CardActionArgumentSpec value { .name = "value", .description = std::move(argumentDescription), .type = HTMLCardPublicFunctionParameterType::number };
    // The second string must equal the name in the argument spec above, since the execution finds
    // its number by that name.
    const BuiltinCardActionExecution execution { BuiltinCardActionExecution::SetImageAdjustment { property, "value" } };
    return transformAction("image:set-" + property, std::move(name), std::move(aliases), std::move(description),
        CardActionExecution::builtin(execution), { value });
}

std::string fieldDescriptionTail(const CardRowContent& content)
{
    constexpr std::string_view ending = " row. Use this only for information that already exists locally on the card.";
    std::string_view kind = "key-value";
    if (std::holds_alternative<CardRowContent::Todo>(content.value))
        kind = "todo";
    else if (std::holds_alternative<CardRowContent::Rating>(content.value))
        kind = "rating";
    else if (std::holds_alternative<CardRowContent::ExpandableList>(content.value))
        kind = "expandable";
    return " field from the selected cards as a visible " + std::string(kind) + std::string(ending);
}

// Feeds the description of an HTML function's action, while argumentText feeds the arguments line
// of semanticDocument. A parameter of such a function therefore appears twice in the matched text,
// in two layouts. Whether it is required is not mentioned in either.
std::string parameterSummary(const HTMLCardPublicFunctionParameter& parameter)
{
    std::string text = parameter.name + " (" + std::string(rawValue(parameter.type)) + ", " + std::string(rawValue(parameter.format)) + ")";
    if (!parameter.description.empty())
        text += "; " + parameter.description;
    if (!parameter.aliases.empty())
        text += "; aliases: " + joined(parameter.aliases, ", ");
    if (!parameter.valueOptions.empty())
        text += "; values: " + joined(parameter.valueOptions, ", ");
    return text;
}

std::string argumentText(const CardActionArgumentSpec& argument)
{
    std::string text = argument.name + " " + std::string(rawValue(argument.type)) + " " + std::string(rawValue(argument.format)) + ". "
        + argument.description;
    if (!argument.aliases.empty())
        text += " aliases: " + joined(argument.aliases, ", ");
    if (!argument.valueOptions.empty())
        text += " values: " + joined(argument.valueOptions, ", ");
    return text;
}

} // namespace

CardAction CardAction::rowAction()
{
    return rowAddingAction("add:row", "row", "Add a new visible key-value row to the selected cards so the user can type a custom label and value locally.");
}

CardAction CardAction::expandableRowAction()
{
    return rowAddingAction("add:expandable-row", "expandable row",
        "Add a new expandable row to the selected cards for multiline or list-style content that should stay collapsed until opened.");
}

CardAction CardAction::ratingAction()
{
    return rowAddingAction("add:rating", "rating", "Add a new rating row to the selected cards so the user can score or rank the item locally.");
}

CardAction CardAction::todoAction()
{
    return rowAddingAction("add:todo", "todo", "Add a new todo row to the selected cards so the user can track a checkbox task locally on the card.");
}

CardAction CardAction::runDocumentAction()
{
    return transformAction("transform:run-document", "run", { "run doc", "run document" },
        "Open a new chat and run this document's markdown as the prompt using the default model path.", CardActionExecution::builtin(Plain::runDocument));
}

// `isActive` is the present state and the execution carries the wanted one, so the two are
// opposite: true gives the "clear" key with enabled = false. Both keys must stay in the
// CardActionTexts table, otherwise the lookup throws.
CardAction CardAction::setBoardAgentGuideAction(bool isActive)
{
    const auto execution = CardActionExecution::builtin(BuiltinCardActionExecution { BuiltinCardActionExecution::SetBoardAgentGuide { !isActive } });
    return CardActionTexts::action(isActive ? "transform:clear-board-agent-guide" : "transform:set-board-agent-guide", execution);
}

// The label "Price" gives the key "field:price", the name "price" and a description that keeps
// "Price". Labels that differ only in case or outer spaces share a key; `fieldId` still tells
// their rows apart.
CardAction CardAction::fromField(const CardRowItem& row)
{
    const std::string trimmed = unicode::trimmingWhitespace(row.label);
    return {
        .semanticKey = "field:" + unicode::lowercased(trimmed),
        .name = unicode::lowercased(row.label),
        .description = "Show or add the existing " + trimmed + fieldDescriptionTail(row.content),
        .type = ActionType::add,
        .fieldId = row.id,
    };
}

// Trimming comes first so that outer spaces do not turn into dashes. Different spellings can meet
// in one id: "Set_Title" and "set title" both become "set-title". Runs are not shortened, so
// "a__b" becomes "a--b".
std::string CardAction::normalizedHTMLFunctionID(std::string_view id)
{
    return replacingAll(replacingAll(unicode::lowercased(unicode::trimmingWhitespace(id)), '_', '-'), ' ', '-');
}

CardAction CardAction::fromHTMLPublicFunction(const HTMLCardPublicFunction& function)
{
    // The key and the execution both use this normalised id, so a function has to be looked up by
    // normalising its own id before comparing.
    const std::string functionID = normalizedHTMLFunctionID(function.id);
    std::vector<CardActionArgumentSpec> argumentSpecs;
    std::vector<std::string> summaries;
    for (const auto& parameter : function.parameters) {
        // Filled by position, in the member order of CardActionArgumentSpec. Name and description
        // have the same type, as do aliases and value options, so swapping either pair would still
        // compile.
        argumentSpecs.push_back({ parameter.name, parameter.description, parameter.type, parameter.required, parameter.aliases,
            parameter.valueOptions, parameter.format });
        summaries.push_back(parameterSummary(parameter));
    }
    std::string description = function.description;
    // A function without parameters keeps its description as it is. With an empty description the
    // added text begins with a space, which semanticDocument trims away.
    if (!summaries.empty())
        description += " Parameters: " + joined(summaries, ", ") + ".";
    return {
        .semanticKey = "html-public:" + functionID,
        .name = function.name,
        .aliases = function.aliases,
        .description = std::move(description),
        .type = ActionType::transform,
        .argumentSpecs = std::move(argumentSpecs),
        .execution = { CardActionExecution::HTMLPublicFunction { functionID } },
    };
}

// The name line is always present, and the other lines are left out when they have no content. The
// semantic key is not part of the text. "image:set-blur" gives four lines: "set blur", "Aliases:
// blur, adjust blur", the description and the arguments.
std::string CardAction::semanticDocument() const
{
    std::vector<std::string> lines { name };
    if (!aliases.empty())
        lines.push_back("Aliases: " + joined(aliases, ", "));
    if (std::string trimmed = unicode::trimmingWhitespace(description); !trimmed.empty())
        lines.push_back(std::move(trimmed));
    if (!argumentSpecs.empty()) {
        std::vector<std::string> arguments;
        for (const auto& argument : argumentSpecs)
            arguments.push_back(argumentText(argument));
        lines.push_back("Arguments: " + joined(arguments, " "));
    }
    return joined(lines, "\n");
}

// MARK: - The actions each card kind offers. Built once; later requests share the ids.

const std::vector<CardAction>& LinkCardContent::baseActions()
{
    // Each factory call makes a new id, so calling CardAction::rowAction() directly gives an
    // action that differs from the one in this list by id but not by key.
    static const std::vector<CardAction> actions { CardAction::rowAction(), CardAction::expandableRowAction(), CardAction::ratingAction(),
        CardAction::todoAction() };
    return actions;
}

const std::vector<CardAction>& ImageCardContent::baseActions()
{
    // These texts are written here and have no rows in the CardActionTexts table, so
    // CardActionTexts::text throws for a key that starts with "image:".
    static const std::vector<CardAction> actions {
        transformAction("image:rotate-left", "rotate left", { "rotate counterclockwise", "rotate ccw", "turn left" },
            "Rotate the image 90 degrees counterclockwise.", CardActionExecution::builtin(Plain::rotateImageLeft)),
        transformAction("image:rotate-right", "rotate right", { "rotate clockwise", "rotate cw", "turn right" },
            "Rotate the image 90 degrees clockwise.", CardActionExecution::builtin(Plain::rotateImageRight)),
        transformAction("image:flip-horizontal", "flip horizontal", { "mirror horizontal", "flip h", "mirror h" },
            "Flip the image horizontally.", CardActionExecution::builtin(Plain::flipImageHorizontal)),
        transformAction("image:flip-vertical", "flip vertical", { "mirror vertical", "flip v", "mirror v" }, "Flip the image vertically.",
            CardActionExecution::builtin(Plain::flipImageVertical)),
        transformAction("image:reset-crop", "reset crop", { "clear crop", "remove crop" }, "Reset the image crop to show the full image.",
            CardActionExecution::builtin(Plain::resetImageCrop)),
        imageAdjustmentAction("contrast", "set contrast", { "contrast", "adjust contrast" },
            "Set image contrast adjustment. Value from -1.0 to 1.0, 0 is default.", "Contrast value (-1.0 to 1.0)"),
        imageAdjustmentAction("saturation", "set saturation", { "saturation", "adjust saturation" },
            "Set image saturation adjustment. Value from -1.0 to 1.0, 0 is default.", "Saturation value (-1.0 to 1.0)"),
        imageAdjustmentAction("exposure", "set exposure", { "exposure", "brightness", "adjust exposure" },
            "Set image exposure adjustment. Value from -1.0 to 1.0, 0 is default.", "Exposure value (-1.0 to 1.0)"),
        imageAdjustmentAction("blur", "set blur", { "blur", "adjust blur" }, "Set image blur amount. Value from 0.0 to 1.0, 0 is default (no blur).",
            "Blur amount (0.0 to 1.0)"),
        transformAction("image:reset-adjustments", "reset adjustments", { "clear adjustments", "reset filters" },
            "Reset all image adjustments to defaults.", CardActionExecution::builtin(Plain::resetImageAdjustments)),
    };
    return actions;
}

const std::vector<CardAction>& RichTextCardContent::baseActions()
{
    // The agent guide action cannot be a fixed entry in this list, since its key and flag depend
    // on `isActive` and the list does not change after the first call.
    static const std::vector<CardAction> actions { CardAction::runDocumentAction() };
    return actions;
}

const std::vector<CardAction>& TableCardContent::baseActions()
{
    static const std::vector<CardAction> actions { CanvasImmediateActionSupport::tableFontSizeAction() };
    return actions;
}

namespace {

// The callers return a reference, so the empty list has to outlive the call. One static list
// serves all the card kinds that have no base actions.
const std::vector<CardAction>& noActions()
{
    static const std::vector<CardAction> actions;
    return actions;
}

} // namespace

const std::vector<CardAction>& ChatCardContent::baseActions() { return noActions(); }
const std::vector<CardAction>& HTMLCardContent::baseActions() { return noActions(); }
const std::vector<CardAction>& BrowserCardContent::baseActions() { return noActions(); }
const std::vector<CardAction>& FolderCardContent::baseActions() { return noActions(); }
const std::vector<CardAction>& VideoCardContent::baseActions() { return noActions(); }

} // namespace tolvin::desktop
