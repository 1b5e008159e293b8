// What one row of the inbox list shows of its item: title, subtitle, thumbnail address,
// whether a spinner stands in place of the buttons, the failure mark's tooltip, and the
// row's tints.
#pragma once

#include "Model/Services/BrowserInbox/BrowserInboxItemRecord.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace tolvin::desktop {

struct BrowserInboxRowValues {
    static constexpr std::string_view untitledTitle = "Untitled Link";
    static constexpr std::string_view previewUnavailable = "Preview unavailable.";
    static constexpr std::string_view addTooltip = "Add to canvas";
    static constexpr std::string_view discardTooltip = "Discard";
    static constexpr double minimumWidth = 240;
    static constexpr double minimumHeight = 44;

    // The first non-blank (trimmed) of the shown card's title (the "Loading..."
    // placeholder while there is no preview), the payload's title and the address.
    std::string title {};
    // The trimmed display domain, else the normalised address.
    std::string subtitle {};
    // The shown card's first image.
    std::optional<std::string> thumbnailURL {};
    // Being placed: a spinner, and no drag.
    bool isBusy = false;
    // Loading or being placed: a spinner in place of the buttons.
    bool showsLoadingSpinnerOnly = false;
    // Failed: the warning mark with this tooltip, before the buttons.
    std::optional<std::string> failureTooltip {};

    static BrowserInboxRowValues of(const BrowserInboxItemRecord& item);

    // A colour as the row paints it: accent or the foreground, at an opacity (0: clear).
    struct Tint {
        enum class Colour { clear, accent, primary };
        Colour colour = Colour::clear;
        double opacity = 0;
        bool operator==(const Tint&) const = default;
    };
    static Tint background(bool isSelected, bool isActive, bool isHovering, bool isDark);
    static Tint border(bool isSelected);
};

} // namespace tolvin::desktop
