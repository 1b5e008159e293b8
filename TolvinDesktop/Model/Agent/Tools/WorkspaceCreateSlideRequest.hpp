// The wire contract of the live "create_slide" tool: the request an agent sends (every key
// optional, exact snake_case keys, null as absent, enumerations by their exact values),
// the slot inputs, the response (every key always present), the coded build error and
// the prepared slot that carries one template slot from its frame to its card.
#pragma once

#include "Agent/Slides/SlideTemplateSpec.hpp"
#include "Platform/AnyCodableValue.hpp"
#include "Platform/Enum.hpp"
#include "Platform/Error.hpp"
#include "Platform/Geometry.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin::desktop::createslide {

// In applySlideGroup create makes a new group, while the other three work on an existing one. A
// new value here, as in the enums below, also needs a row in its EnumTraits table.
enum class OperationMode { create, upsert, replace, reflow };
enum class SlotConflictPolicy { error, overwrite };
enum class UnmentionedSlotPolicy { keep, remove };
enum class MoveMode { move, copy };
// Stored on the group by name through SlideLayoutMode, so a name unknown to either enum comes back
// as adaptive.
enum class LayoutMode { fixed, adaptive, free };
// Spelled automatic because auto is a reserved word in C++; on the wire it is "auto".
enum class PlacementMode { automatic, coordinates };
// The vertical stack is what the search uses when the request names no layout.
enum class AutoLayout { verticalStack, grid };
enum class SlotCardType { richText, image, table };

// One struct serves all card types, so the content fields are optional and nothing here ties them
// to the type.
struct SlotInput {
    std::string slotId;
    // The default helps code that builds a slot directly; JSON has to name the type.
    SlotCardType type = SlotCardType::richText;
    std::optional<std::string> title {};
    std::optional<std::string> summary {};
    std::optional<std::string> url {};
    std::optional<std::string> markdown {};
    std::optional<std::vector<std::string>> tableColumns {};
    // The outer list holds rows and each inner list the cells of one row. Their lengths are not
    // compared with the column list here.
    std::optional<std::vector<std::vector<std::string>>> tableRows {};
    std::optional<bool> showsRowHeaders {};
    std::optional<double> tableFontSize {};

    // Compares all the fields, including ones added later. An absent title differs from an empty
    // one.
    bool operator==(const SlotInput&) const = default;
    AnyCodableValue toJSON() const;
    static SlotInput fromJSON(const AnyCodableValue& json);
};

// What the agent asked for, before any default is applied. An empty optional means the key was not
// given, and the code using the request decides what that stands for.
struct Request {
    struct StyleOverrides {
        std::optional<std::string> groupColor {};
        AnyCodableValue toJSON() const;
        static StyleOverrides fromJSON(const AnyCodableValue& json);
    };
    struct Coordinates {
        double x = 0;
        double y = 0;
        AnyCodableValue toJSON() const;
        static Coordinates fromJSON(const AnyCodableValue& json);
    };
    struct AutoOptions {
        std::optional<AutoLayout> layout {};
        // Used between 1 and 12, with 3 when absent.
        std::optional<int64_t> itemsPerRow {};
        AnyCodableValue toJSON() const;
        static AutoOptions fromJSON(const AnyCodableValue& json);
    };
    struct Placement {
        // Decides which of the two fields below may be set: coordinates belong to the coordinates
        // mode, options to the automatic one. A mismatch is found when the centre is resolved, not
        // when the JSON is read.
        PlacementMode mode = PlacementMode::automatic;
        std::optional<Coordinates> coordinates {};
        std::optional<AutoOptions> autoOptions {};
        AnyCodableValue toJSON() const;
        static Placement fromJSON(const AnyCodableValue& json);
    };
    // Both sides must be finite and above zero by the time resolveGroupSize uses them; the zeros
    // here would be refused.
    struct RequestSize {
        double width = 0;
        double height = 0;
        AnyCodableValue toJSON() const;
        static RequestSize fromJSON(const AnyCodableValue& json);
    };

    std::optional<OperationMode> operationMode {};
    std::optional<SlotConflictPolicy> slotConflictPolicy {};
    std::optional<UnmentionedSlotPolicy> unmentionedSlotPolicy {};
    std::optional<MoveMode> moveMode {};
    std::optional<LayoutMode> layoutMode {};
    std::optional<std::string> templateId {};
    std::optional<std::string> themeId {};
    std::optional<StyleOverrides> styleOverrides {};
    std::optional<std::string> groupId {};
    std::optional<std::string> groupTitle {};
    std::optional<Placement> placement {};
    // When given, takes precedence over the fallback size and the template's canvas.
    std::optional<RequestSize> size {};
    std::optional<std::string> groupColor {};
    // Kept as text, so a malformed id doesn't stop the request from decoding.
    std::optional<std::vector<std::string>> cardIds {};
    std::optional<std::vector<SlotInput>> slots {};

    AnyCodableValue toJSON() const;
    // Throws the decoder's DecodingError.
    static Request fromJSON(const AnyCodableValue& json);
};

// The answer sent back to the agent. Enumerated values are held here as plain text, so whoever
// fills the response must use the wire names.
struct Response {
    struct Frame {
        double x = 0, y = 0, width = 0, height = 0;
        AnyCodableValue toJSON() const;
        static Frame fromJSON(const AnyCodableValue& json);
    };
    // Wire counterparts of the geometry types: Point and Size are copied into these so that they
    // can be written as JSON.
    struct PointValue {
        double x = 0, y = 0;
        AnyCodableValue toJSON() const;
        static PointValue fromJSON(const AnyCodableValue& json);
    };
    struct SizeValue {
        double width = 0, height = 0;
        // An exact comparison of doubles with no tolerance, so a tiny rounding difference counts
        // as a change.
        bool operator==(const SizeValue&) const = default;
        AnyCodableValue toJSON() const;
        static SizeValue fromJSON(const AnyCodableValue& json);
    };
    struct CreatedSlot {
        std::string slotId;
        // The card's id as uppercase text, as makeCreatedSlot writes it.
        std::string cardId;
        std::string type;
        PointValue center;
        SizeValue requestedSize;
        // What the card got after resizing; a side for which the resize gave no value repeats the
        // requested one.
        SizeValue appliedSize;
        AnyCodableValue toJSON() const;
        static CreatedSlot fromJSON(const AnyCodableValue& json);
    };
    struct SlotResult {
        std::string slotId;
        // "created", "updated", "reused", "moved" or "removed".
        std::string action;
        // Empty when the result has no card to name.
        std::optional<std::string> cardId {};
        std::optional<std::string> cardType {};
        std::optional<std::string> message {};
        AnyCodableValue toJSON() const;
        static SlotResult fromJSON(const AnyCodableValue& json);
    };
    // Tells of one slot whose size was changed, with a code for programs and a message for
    // readers.
    struct ConstraintAction {
        std::string slotId;
        std::string code;
        std::string message;
        SizeValue before;
        SizeValue after;
        AnyCodableValue toJSON() const;
        static ConstraintAction fromJSON(const AnyCodableValue& json);
    };
    struct PostSlideState {
        std::string templateId;
        std::string themeId;
        std::string layoutMode;
        // The count stored on the group: 0 before a slide has been written, at least 1 once
        // applySlideGroup has run.
        int64_t slideVersion = 0;
        std::map<std::string, std::string> slotBindings;
        std::vector<std::string> unresolvedSlots;
        AnyCodableValue toJSON() const;
        static PostSlideState fromJSON(const AnyCodableValue& json);
    };

    // Starts as success, so code that reports anything else has to set it.
    std::string status = "ok";
    std::string operationMode;
    std::string templateId;
    std::string themeId;
    std::string layoutMode;
    std::string groupId;
    Frame groupFrame;
    std::vector<CreatedSlot> createdSlots;
    std::vector<SlotResult> slotResults;
    std::vector<ConstraintAction> constraintActions;
    std::vector<std::string> errorCodes;
    std::vector<std::string> warnings;
    std::vector<std::string> errors;
    PostSlideState postSlideState;

    // The fourteen keys, always.
    AnyCodableValue toJSON() const;
    static Response fromJSON(const AnyCodableValue& json);
};

// A slot problem that ends the run: "[" + code + "] " + message.
class BuildError : public Error {
public:
    BuildError(std::string code, std::string message);
    // The bare code without brackets, so a handler can compare it directly instead of taking the
    // joined text apart.
    const std::string& code() const { return m_code; }
    const std::string& message() const { return m_message; }

private:
    std::string m_code;
    std::string m_message;
};

// One template slot ready to become, update or resize its card.
struct PreparedSlot {
    // The content asked for this slot, whose type becomes the reported card type.
    SlotInput slotInput;
    // Its id is the key under which the card is found in the bindings, so it has to match the id
    // used when the binding was stored.
    SlideTemplateSlotSpec slotSpec;
    Point center;
    // The size before resizing, reported as requested and used again for any side the resize
    // leaves out.
    Size requestedSize;
};

// "rich_text", "image" or "table".
std::string_view slotTypeName(SlotCardType type);
// The reverse of slotTypeName; an unknown name gives nothing instead of throwing.
std::optional<SlotCardType> slotCardType(std::string_view name);

// The font of rich-text cards in title slots: the serif family's medium weight.
inline constexpr std::string_view titleFontName = "RobotoSerif-Medium";
inline constexpr std::string_view bodyFontName = "SF Pro Text";
inline constexpr double slotFontScale = 1.2;

} // namespace tolvin::desktop::createslide

// These specialisations stand outside the createslide namespace because the template belongs to
// tolvin. The text in each row is the wire format: changing it breaks agents that send the old
// word, while renaming the C++ value does not.
template<>
struct tolvin::EnumTraits<tolvin::desktop::createslide::OperationMode> {
    using Type = desktop::createslide::OperationMode;
    static constexpr std::string_view name = "OperationMode";
    // The array takes its length from the rows, so adding one needs no count to be changed.
    static constexpr std::array values {
        std::pair { Type::create, std::string_view("create") },
        std::pair { Type::upsert, std::string_view("upsert") },
        std::pair { Type::replace, std::string_view("replace") },
        std::pair { Type::reflow, std::string_view("reflow") },
    };
};

template<>
struct tolvin::EnumTraits<tolvin::desktop::createslide::SlotConflictPolicy> {
    using Type = desktop::createslide::SlotConflictPolicy;
    static constexpr std::string_view name = "SlotConflictPolicy";
    static constexpr std::array values {
        std::pair { Type::error, std::string_view("error") },
        std::pair { Type::overwrite, std::string_view("overwrite") },
    };
};

template<>
struct tolvin::EnumTraits<tolvin::desktop::createslide::UnmentionedSlotPolicy> {
    using Type = desktop::createslide::UnmentionedSlotPolicy;
    static constexpr std::string_view name = "UnmentionedSlotPolicy";
    static constexpr std::array values {
        std::pair { Type::keep, std::string_view("keep") },
        std::pair { Type::remove, std::string_view("remove") },
    };
};

template<>
struct tolvin::EnumTraits<tolvin::desktop::createslide::MoveMode> {
    using Type = desktop::createslide::MoveMode;
    static constexpr std::string_view name = "MoveMode";
    static constexpr std::array values {
        std::pair { Type::move, std::string_view("move") },
        std::pair { Type::copy, std::string_view("copy") },
    };
};

// These words are also how the mode is carried to and from the card model's own enum, so a changed
// word would no longer match there and would fall back to adaptive.
template<>
struct tolvin::EnumTraits<tolvin::desktop::createslide::LayoutMode> {
    using Type = desktop::createslide::LayoutMode;
    static constexpr std::string_view name = "LayoutMode";
    static constexpr std::array values {
        std::pair { Type::fixed, std::string_view("fixed") },
        std::pair { Type::adaptive, std::string_view("adaptive") },
        std::pair { Type::free, std::string_view("free") },
    };
};

// The one table here where a C++ name and its wire word differ by more than letter case and
// underscores: automatic is "auto".
template<>
struct tolvin::EnumTraits<tolvin::desktop::createslide::PlacementMode> {
    using Type = desktop::createslide::PlacementMode;
    static constexpr std::string_view name = "Mode";
    static constexpr std::array values {
        std::pair { Type::automatic, std::string_view("auto") },
        std::pair { Type::coordinates, std::string_view("coordinates") },
    };
};

// The layout words also become part of the cursor key that keeps placement sequences apart.
template<>
struct tolvin::EnumTraits<tolvin::desktop::createslide::AutoLayout> {
    using Type = desktop::createslide::AutoLayout;
    static constexpr std::string_view name = "Layout";
    static constexpr std::array values {
        std::pair { Type::verticalStack, std::string_view("vertical_stack") },
        std::pair { Type::grid, std::string_view("grid") },
    };
};

// Feeds slotTypeName and slotCardType as well as the JSON code, so slot inputs and created slots
// use the same words.
template<>
struct tolvin::EnumTraits<tolvin::desktop::createslide::SlotCardType> {
    using Type = desktop::createslide::SlotCardType;
    static constexpr std::string_view name = "CardType";
    static constexpr std::array values {
        std::pair { Type::richText, std::string_view("rich_text") },
        std::pair { Type::image, std::string_view("image") },
        std::pair { Type::table, std::string_view("table") },
    };
};
