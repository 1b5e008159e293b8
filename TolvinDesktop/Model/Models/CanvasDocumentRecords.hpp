// Small values the canvas document hands around: the background style, how a card is
// drawn, the enter-edit behaviour, what opening a link does, where the action input was
// opened, the delegated-task indicator, a slider group's position and why a save was
// refused.
#pragma once

#include "Platform/Enum.hpp"
#include "Platform/Geometry.hpp"
#include "Platform/Url.hpp"
#include "Platform/Uuid.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace tolvin::desktop {

// Stored and shown as "Grid", "Dots", "Plain"; any other text (also "dots") is no style.
enum class CanvasBackgroundStyle { grid, dots, plain };

enum class CanvasCardState { deselected, selected, editable };

// What chooses a card's enter-edit behaviour: its kind, with group folders apart.
enum class EnterEditCardType { link, image, chat, richText, html, browser, folder, group, table, video };

struct EnterEditCameraBehavior {
    enum class FocusTarget { cardCenter, cardOrigin };
    struct KeepCurrent {
        bool operator==(const KeepCurrent&) const = default;
    };
    struct DefaultZoom {
        bool operator==(const DefaultZoom&) const = default;
    };
    struct Fixed {
        double zoom = 1;
        bool operator==(const Fixed&) const = default;
    };
    struct FitCard {
        double padding = 0;
        bool operator==(const FitCard&) const = default;
    };
    using ZoomTarget = std::variant<KeepCurrent, DefaultZoom, Fixed, FitCard>;

    FocusTarget focusTarget = FocusTarget::cardCenter;
    ZoomTarget zoomTarget = KeepCurrent {};

    bool operator==(const EnterEditCameraBehavior&) const = default;
};

struct EnterEditBehavior {
    bool shouldAutoFocusTitle = false;
    EnterEditCameraBehavior camera {};

    bool operator==(const EnterEditBehavior&) const = default;
};

// What opening a link card does: open the address, or show the file in the file manager.
struct LinkOpenIntent {
    enum class Action { open, revealInFinder };

    Action action;
    Url url;

    static LinkOpenIntent open(Url url) { return { Action::open, std::move(url) }; }
    static LinkOpenIntent revealInFinder(Url url) { return { Action::revealInFinder, std::move(url) }; }

    bool operator==(const LinkOpenIntent&) const = default;
};

// Where the action input was opened: on the board at a point, or on the selection.
struct ActionInputContext {
    struct Board {
        Point point {};
        bool operator==(const Board&) const = default;
    };
    struct Selection {
        bool operator==(const Selection&) const = default;
    };
    std::variant<Board, Selection> value = Selection {};

    bool operator==(const ActionInputContext&) const = default;
};

struct DelegatedActionTaskVisualState {
    enum class Phase { planning, searching, editing, thinking, done, failed };

    Uuid chatId {};
    std::string query {};
    std::set<Uuid> selectionIds {};
    std::optional<Point> cursorPoint {};
    std::optional<Uuid> cursorFolderId {};
    std::optional<std::string> accentID {};
    Phase phase = Phase::planning;

    bool operator==(const DelegatedActionTaskVisualState&) const = default;
};

struct GroupSliderStatus {
    std::optional<Uuid> activeChildID {};
    int64_t currentIndex = 0;
    int64_t totalCount = 0;

    bool operator==(const GroupSliderStatus&) const = default;
};

// Why a save was refused: the cards whose local edits conflict with changes made to the
// project folder by other programs.
struct ProjectSaveBlockReason {
    std::set<Uuid> unresolvedExternalCardConflicts {};

    bool operator==(const ProjectSaveBlockReason&) const = default;
};

} // namespace tolvin::desktop

template<>
struct tolvin::EnumTraits<tolvin::desktop::CanvasBackgroundStyle> {
    static constexpr std::string_view name = "CanvasBackgroundStyle";
    static constexpr std::array values {
        std::pair { tolvin::desktop::CanvasBackgroundStyle::grid, std::string_view("Grid") },
        std::pair { tolvin::desktop::CanvasBackgroundStyle::dots, std::string_view("Dots") },
        std::pair { tolvin::desktop::CanvasBackgroundStyle::plain, std::string_view("Plain") },
    };
};
