// An operation offered on the selected cards (add a row, rotate an image, run a
// document, call a function of an HTML card, …), how it runs, and the text a typed
// phrase is matched against. Actions live in memory only; they have no JSON form.
#pragma once

#include "Model/Models/CardColors.hpp"
#include "Model/Models/CardRowItem.hpp"
#include "Model/Models/FolderCardContent.hpp"
#include "Model/Models/HTMLCardContent.hpp"
#include "Platform/Enum.hpp"
#include "Platform/Uuid.hpp"
#include "Platform/ValueEquality.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

namespace tolvin::desktop {

enum class ActionType { add, create, transform, external };

// The same seven fields as HTMLCardPublicFunctionParameter.
struct CardActionArgumentSpec {
    std::string name {};
    std::string description {};
    HTMLCardPublicFunctionParameterType type = HTMLCardPublicFunctionParameterType::string;
    bool required = true;
    std::vector<std::string> aliases {};
    std::vector<std::string> valueOptions {};
    HTMLCardPublicFunctionParameterFormat format = HTMLCardPublicFunctionParameterFormat::plain;

    auto members() const { return std::tie(name, description, type, required, aliases, valueOptions, format); }
    bool operator==(const CardActionArgumentSpec& other) const { return valuesEqual(members(), other.members()); }
};

// A displayed part of a card.
struct CardActionFieldTarget {
    struct Row {
        std::string label;
        bool operator==(const Row& other) const { return valuesEqual(label, other.label); }
    };
    struct Image {
        bool operator==(const Image&) const = default;
    };
    struct Title {
        bool operator==(const Title&) const = default;
    };
    struct Description {
        bool operator==(const Description&) const = default;
    };
    struct Link {
        bool operator==(const Link&) const = default;
    };

    std::variant<Row, Image, Title, Description, Link> value;
    bool operator==(const CardActionFieldTarget&) const = default;
};

// The operations the application performs itself: the sixteen cases with values in
// declaration order, then the cases without values as one enumeration.
struct BuiltinCardActionExecution {
    struct SetBoardAgentGuide {
        bool enabled;
        bool operator==(const SetBoardAgentGuide&) const = default;
    };
    struct SetFieldVisibility {
        CardActionFieldTarget target;
        bool visible;
        bool operator==(const SetFieldVisibility&) const = default;
    };
    struct CopyField {
        CardActionFieldTarget target;
        bool operator==(const CopyField&) const = default;
    };
    struct CreateGroup {
        FolderLayout layout;
        std::optional<int64_t> gridColumnCount;
        bool operator==(const CreateGroup&) const = default;
    };
    struct SetGroupPresentation {
        GroupDisplayMode mode;
        bool operator==(const SetGroupPresentation&) const = default;
    };
    struct SetGroupLayout {
        FolderLayout layout;
        std::optional<int64_t> gridColumnCount;
        bool operator==(const SetGroupLayout&) const = default;
    };
    struct SortGroup {
        GroupSortCriterion criterion;
        bool operator==(const SortGroup&) const = default;
    };
    struct SetFolderColor {
        RawCardColor color;
        bool operator==(const SetFolderColor&) const = default;
    };
    struct SetGroupColor {
        RawCardColor color;
        bool operator==(const SetGroupColor&) const = default;
    };
    struct SetGroupDropbox {
        bool isDropbox;
        bool operator==(const SetGroupDropbox&) const = default;
    };
    struct SetLinkCardTemplate {
        bool isTemplate;
        bool operator==(const SetLinkCardTemplate&) const = default;
    };
    struct SetFolderColorFromArgument {
        std::string argumentName;
        bool operator==(const SetFolderColorFromArgument&) const = default;
    };
    struct SetGroupColorFromArgument {
        std::string argumentName;
        bool operator==(const SetGroupColorFromArgument&) const = default;
    };
    struct SetShadow {
        bool enabled;
        bool operator==(const SetShadow&) const = default;
    };
    // Sets the adjustment named `property` from the argument named `argumentName`.
    struct SetImageAdjustment {
        std::string property;
        std::string argumentName;
        bool operator==(const SetImageAdjustment&) const = default;
    };
    struct SetTableFontSizeFromArgument {
        std::string argumentName;
        bool operator==(const SetTableFontSizeFromArgument&) const = default;
    };
    // `legacy`: no operation of its own; the action layer acts on the semantic key.
    enum class Plain {
        legacy,
        revealMoreImages,
        runDocument,
        openInBrowser,
        exportHTMLAsPDF,
        exportGroupAsImage,
        exportGroupAsPDF,
        exportSelectedGroupsAsPDF,
        openFolder,
        rename,
        ungroup,
        showInFinder,
        saveSelectionToCurrentFolder,
        removeSelection,
        rotateImageLeft,
        rotateImageRight,
        flipImageHorizontal,
        flipImageVertical,
        resetImageCrop,
        resetImageAdjustments,
    };

    std::variant<SetBoardAgentGuide, SetFieldVisibility, CopyField, CreateGroup, SetGroupPresentation, SetGroupLayout, SortGroup,
        SetFolderColor, SetGroupColor, SetGroupDropbox, SetLinkCardTemplate, SetFolderColorFromArgument, SetGroupColorFromArgument,
        SetShadow, SetImageAdjustment, SetTableFontSizeFromArgument, Plain>
        value;

    bool operator==(const BuiltinCardActionExecution&) const = default;
};

struct CardActionExecution {
    struct Builtin {
        BuiltinCardActionExecution execution;
        bool operator==(const Builtin&) const = default;
    };
    // Calls the public function of the selected HTML card whose normalised id this is.
    struct HTMLPublicFunction {
        std::string functionID;
        bool operator==(const HTMLPublicFunction&) const = default;
    };

    std::variant<Builtin, HTMLPublicFunction> value;

    static CardActionExecution builtin(BuiltinCardActionExecution execution) { return { Builtin { std::move(execution) } }; }
    static CardActionExecution builtin(BuiltinCardActionExecution::Plain plain) { return builtin(BuiltinCardActionExecution { plain }); }

    bool operator==(const CardActionExecution&) const = default;
};

// Identified by `id`, which is new for every build; the semantic key is the same for
// every build of one action.
struct CardAction {
    Uuid id = Uuid::random();
    // "namespace:name", such as "image:rotate-left".
    std::string semanticKey {};
    std::string name {};
    std::vector<std::string> aliases {};
    std::string description {};
    ActionType type = ActionType::add;
    bool isImplemented = true;
    // The row a field action was built from.
    std::optional<Uuid> fieldId {};
    std::vector<CardActionArgumentSpec> argumentSpecs {};
    CardActionExecution execution = CardActionExecution::builtin(BuiltinCardActionExecution::Plain::legacy);

    // The four row-adding actions.
    static CardAction rowAction();
    static CardAction expandableRowAction();
    static CardAction ratingAction();
    static CardAction todoAction();
    static CardAction runDocumentAction();
    // The action that sets the selected text card as the board's Agent Guide, or clears
    // it when it already is (`isActive`).
    static CardAction setBoardAgentGuideAction(bool isActive);
    // Shows or adds the existing field `row`.
    static CardAction fromField(const CardRowItem& row);
    static CardAction fromHTMLPublicFunction(const HTMLCardPublicFunction& function);

    // The id of a public function as its action names it: trimmed, lower-cased, "_" and
    // then spaces replaced by "-".
    static std::string normalizedHTMLFunctionID(std::string_view id);

    // What a typed phrase is matched against: the name, the aliases, the description and
    // the arguments, one per line.
    std::string semanticDocument() const;
};

} // namespace tolvin::desktop

template<>
struct tolvin::EnumTraits<tolvin::desktop::ActionType> {
    static constexpr std::string_view name = "ActionType";
    static constexpr std::array values {
        std::pair { desktop::ActionType::add, std::string_view("add") },
        std::pair { desktop::ActionType::create, std::string_view("create") },
        std::pair { desktop::ActionType::transform, std::string_view("transform") },
        std::pair { desktop::ActionType::external, std::string_view("external") },
    };
};
