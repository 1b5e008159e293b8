// Card actions: each kind's built-in list, the factories, field and HTML-function
// actions and the text they are matched by.
#include "CardSamples.hpp"

#include "Model/Models/CardAction.hpp"
#include "Model/Models/CardData.hpp"
#include "Model/ViewModels/CanvasImmediateActionSupport.hpp"

#include <gtest/gtest.h>

namespace tolvin::desktop {
namespace {

using namespace testing;

// Reduces a list of actions to their semantic keys in list order, so one vector comparison fails
// on a missing, extra or moved action. Ids stay out of it because the factories give a new one on
// every call.
std::vector<std::string> keysOf(const std::vector<CardAction>& actions)
{
    std::vector<std::string> keys;
    for (const auto& action : actions)
        keys.push_back(action.semanticKey);
    return keys;
}

using Keys = std::vector<std::string>;
using Plain = BuiltinCardActionExecution::Plain;

TEST(CardModelActions, EachKindOffersItsOwnList)
{
    EXPECT_EQ(keysOf(sampleCard(CardKind::link).baseActions()), (Keys { "add:row", "add:expandable-row", "add:rating", "add:todo" }));
    EXPECT_EQ(keysOf(sampleCard(CardKind::image).baseActions()),
        (Keys { "image:rotate-left", "image:rotate-right", "image:flip-horizontal", "image:flip-vertical", "image:reset-crop",
            "image:set-contrast", "image:set-saturation", "image:set-exposure", "image:set-blur", "image:reset-adjustments" }));
    EXPECT_EQ(keysOf(sampleCard(CardKind::richText).baseActions()), (Keys { "transform:run-document" }));
    EXPECT_EQ(keysOf(sampleCard(CardKind::table).baseActions()), (Keys { "table:set-font-size" }));
    // These kinds have no built-in actions. The raw value goes into the message because the loop
    // would otherwise not tell which kind failed.
    for (const CardKind kind : { CardKind::chat, CardKind::html, CardKind::browser, CardKind::folder, CardKind::video })
        EXPECT_TRUE(sampleCard(kind).baseActions().empty()) << rawValue(kind);

    // The positions used below follow the key order checked above: 0 is rotate-left and 8 is
    // set-blur. An action inserted before them shifts both.
    const auto& image = ImageCardContent::baseActions();
    EXPECT_EQ(image[0].execution, CardActionExecution::builtin(Plain::rotateImageLeft));
    EXPECT_EQ(image[0].aliases, (Keys { "rotate counterclockwise", "rotate ccw", "turn left" }));
    // The second text, "value", is the same as the name of the argument spec checked below, so the
    // two have to be renamed together.
    EXPECT_EQ(image[8].execution, CardActionExecution::builtin(BuiltinCardActionExecution { BuiltinCardActionExecution::SetImageAdjustment { "blur", "value" } }));
    ASSERT_EQ(image[8].argumentSpecs.size(), 1u);
    EXPECT_EQ(image[8].argumentSpecs[0], (CardActionArgumentSpec { .name = "value", .description = "Blur amount (0.0 to 1.0)", .type = HTMLCardPublicFunctionParameterType::number }));
    for (const auto& action : image) {
        EXPECT_EQ(action.type, ActionType::transform);
        EXPECT_TRUE(action.isImplemented);
        EXPECT_FALSE(action.fieldId);
    }
}

TEST(CardModelActions, BuiltListsKeepTheirIdsAndFactoriesMakeNewOnes)
{
    // The card is made afresh, yet its action has the same id as the one from the static list, so
    // a built-in action keeps its identity across cards and calls.
    EXPECT_EQ(sampleCard(CardKind::link).baseActions()[0].id, LinkCardContent::baseActions()[0].id);
    EXPECT_EQ(sampleCard(CardKind::table).baseActions()[0].id, TableCardContent::baseActions()[0].id);
    // Two calls to one factory agree in semantic key but not in id, so separately made actions can
    // only be matched by key.
    const CardAction first = CardAction::rowAction();
    const CardAction second = CardAction::rowAction();
    EXPECT_NE(first.id, second.id);
    EXPECT_EQ(first.semanticKey, second.semanticKey);
    EXPECT_NE(CanvasImmediateActionSupport::tableFontSizeAction().id, CanvasImmediateActionSupport::tableFontSizeAction().id);
    EXPECT_EQ(CardAction::todoAction().description, "Add a new todo row to the selected cards so the user can track a checkbox task locally on the card.");
    EXPECT_EQ(CardAction::todoAction().type, ActionType::add);
}

TEST(CardModelActions, TheTableFontSizeAction)
{
    const CardAction action = CanvasImmediateActionSupport::tableFontSizeAction();
    EXPECT_EQ(action.name, "set font size");
    EXPECT_EQ(action.aliases, (Keys { "font size", "text size", "change font size", "set font" }));
    EXPECT_EQ(action.description, "Set the table font size in pixels.");
    EXPECT_EQ(action.type, ActionType::transform);
    // The execution holds the name of the argument to read, not a size. It has to stay equal to
    // the name in the spec below.
    EXPECT_EQ(action.execution,
        CardActionExecution::builtin(BuiltinCardActionExecution { BuiltinCardActionExecution::SetTableFontSizeFromArgument { "size" } }));
    ASSERT_EQ(action.argumentSpecs.size(), 1u);
    EXPECT_EQ(action.argumentSpecs[0],
        (CardActionArgumentSpec { "size", "Font size in pixels.", HTMLCardPublicFunctionParameterType::number, true, { "px", "pixels" },
            { "10", "11", "12", "13", "14", "15", "16", "18", "20", "24" }, HTMLCardPublicFunctionParameterFormat::plain }));
}

TEST(CardModelActions, AgentGuideActions)
{
    // The parameter is the opposite of the flag in the execution: false gives the "set" action
    // carrying true, and true gives the "clear" action carrying false.
    const CardAction set = CardAction::setBoardAgentGuideAction(false);
    EXPECT_EQ(set.semanticKey, "transform:set-board-agent-guide");
    EXPECT_EQ(set.execution, CardActionExecution::builtin(BuiltinCardActionExecution { BuiltinCardActionExecution::SetBoardAgentGuide { true } }));
    const CardAction clear = CardAction::setBoardAgentGuideAction(true);
    EXPECT_EQ(clear.semanticKey, "transform:clear-board-agent-guide");
    EXPECT_EQ(clear.name, "clear agent guide");
    EXPECT_EQ(clear.execution, CardActionExecution::builtin(BuiltinCardActionExecution { BuiltinCardActionExecution::SetBoardAgentGuide { false } }));
}

TEST(CardModelActions, FieldActions)
{
    // The outer spaces and capitals show how differently the label is treated in each text. The
    // key is trimmed and lowercased ("release date"), the name is lowercased but keeps its spaces,
    // and the description is trimmed but keeps its capitals.
    const CardRowItem row = CardRowItem::keyValue("  Release Date ", "May");
    const CardAction action = CardAction::fromField(row);
    EXPECT_EQ(action.semanticKey, "field:release date");
    EXPECT_EQ(action.name, "  release date ");
    EXPECT_EQ(action.description,
        "Show or add the existing Release Date field from the selected cards as a visible key-value row. Use this only for information that "
        "already exists locally on the card.");
    EXPECT_EQ(action.fieldId, row.id);
    EXPECT_EQ(action.type, ActionType::add);
    EXPECT_EQ(action.execution, CardActionExecution::builtin(Plain::legacy));

    // A second row whose label differs only in case and outer spaces gets the same key but its own
    // field id. The key alone therefore does not tell two such rows apart; fieldId does.
    const CardAction upper = CardAction::fromField(CardRowItem::keyValue("RELEASE DATE", ""));
    EXPECT_EQ(upper.semanticKey, action.semanticKey);
    EXPECT_NE(upper.fieldId, action.fieldId);
    // The end of the description depends on the row's type, "visible key-value row" above and
    // other words here, so only that fragment is searched for.
    EXPECT_TRUE(CardAction::fromField(CardRowItem::rating(0)).description.find("visible rating row.") != std::string::npos);
    EXPECT_TRUE(CardAction::fromField(CardRowItem::expandableList("L", {}, false)).description.find("visible expandable row.") != std::string::npos);
    EXPECT_TRUE(CardAction::fromField(CardRowItem::todo(false)).description.find("visible todo row.") != std::string::npos);
}

TEST(CardModelActions, HTMLFunctionActions)
{
    // The id is normalized before use: outer spaces go, letters become lowercase, and the
    // underscore and inner space become hyphens, while the dot and slash stay. " Save_File
    // now.v2/x " becomes "save-file-now.v2/x".
    const HTMLCardPublicFunction plain { .id = " Save_File now.v2/x ", .name = "Save", .description = "Saves it.", .jsFunction = "save", .aliases = { "store" } };
    const CardAction action = CardAction::fromHTMLPublicFunction(plain);
    EXPECT_EQ(action.semanticKey, "html-public:save-file-now.v2/x");
    // The execution carries the normalized id without the "html-public:" prefix, so a lookup by
    // this id has to normalize the declared one too.
    EXPECT_EQ(action.execution.value, (CardActionExecution { CardActionExecution::HTMLPublicFunction { "save-file-now.v2/x" } }).value);
    EXPECT_EQ(action.description, "Saves it.");
    EXPECT_EQ(action.aliases, (Keys { "store" }));
    EXPECT_EQ(action.type, ActionType::transform);

    const HTMLCardPublicFunction withParameters { .id = "zoom", .name = "zoom", .description = "", .jsFunction = "zoom",
        .parameters = {
            { "level", "", HTMLCardPublicFunctionParameterType::number, true, {}, {}, HTMLCardPublicFunctionParameterFormat::multiplier },
            { "mode", "How to zoom", HTMLCardPublicFunctionParameterType::string, false, { "m" }, { "fit", "fill" },
                HTMLCardPublicFunctionParameterFormat::ordinalIndex },
        } };
    const CardAction zoom = CardAction::fromHTMLPublicFunction(withParameters);
    // The parameter text is appended to the description after a space, hence the leading space
    // when the description is empty. "level" has no description, aliases or values, so only its
    // type and format appear; "mode" adds all three, separated by semicolons. The boolean that
    // differs between the two leaves no trace in the text and survives only in the argument specs.
    EXPECT_EQ(zoom.description,
        " Parameters: level (number, multiplier), mode (string, ordinal_index); How to zoom; aliases: m; values: fit, fill.");
    ASSERT_EQ(zoom.argumentSpecs.size(), 2u);
    EXPECT_EQ(zoom.argumentSpecs[1], (CardActionArgumentSpec { "mode", "How to zoom", HTMLCardPublicFunctionParameterType::string, false,
                                          { "m" }, { "fit", "fill" }, HTMLCardPublicFunctionParameterFormat::ordinalIndex }));
}

TEST(CardModelActions, SemanticDocuments)
{
    // Index 5 is set-contrast in the order checked in the first test. Its document is up to four
    // lines: name, aliases, description and arguments.
    const CardAction& contrast = ImageCardContent::baseActions()[5];
    EXPECT_EQ(contrast.semanticDocument(),
        "set contrast\nAliases: contrast, adjust contrast\nSet image contrast adjustment. Value from -1.0 to 1.0, 0 is default.\n"
        "Arguments: value number plain. Contrast value (-1.0 to 1.0)");
    CardAction bare = CardAction::rowAction();
    // A description of nothing but whitespace counts as empty and adds no line. With no alias or
    // argument line either, the name is all that remains.
    bare.description = " \n ";
    EXPECT_EQ(bare.semanticDocument(), "row");
    // Inside an argument, aliases and values follow the description after plain spaces, unlike the
    // semicolons used in an HTML function's description.
    EXPECT_EQ(CanvasImmediateActionSupport::tableFontSizeAction().semanticDocument(),
        "set font size\nAliases: font size, text size, change font size, set font\nSet the table font size in pixels.\n"
        "Arguments: size number plain. Font size in pixels. aliases: px, pixels values: 10, 11, 12, 13, 14, 15, 16, 18, 20, 24");
}

} // namespace
} // namespace tolvin::desktop
