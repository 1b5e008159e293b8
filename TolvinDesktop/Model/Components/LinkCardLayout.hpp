// Where each part of a link card goes: the image box and its page indicator, the title, the
// note (or the empty note's strip), the key-value rows and the link line, top to bottom on
// a card of a given width. The card's painter, its widget and the model's height measure
// all lay the card out with this one function, so the height stored for a card is the
// height it is drawn at.
#pragma once

#include "Model/Kit/TextFont.hpp"
#include "Model/Models/CardData.hpp"
#include "Model/Models/Rgba.hpp"
#include "Platform/Geometry.hpp"

#include <optional>
#include <string>
#include <vector>

namespace tolvin::desktop {

struct LinkCardLayout {
    // Padding of the content column on all four sides, and of the image box on three.
    static constexpr double padding = 12;
    static constexpr double sectionSpacing = 12;
    static constexpr double defaultImageAspectRatio = 959.0 / 639.0;
    static constexpr double smallestImageAspectRatio = 0.1;
    // The page indicator: 12 above bars 3 high.
    static constexpr double pageIndicatorHeight = 15;
    static constexpr double pageBarHeight = 3;
    static constexpr double currentPageBarWidth = 33;
    static constexpr double pageBarWidth = 8;
    static constexpr double pageBarSpacing = 6;
    static constexpr double notePlaceholderHeight = 20;
    static constexpr double rowSpacing = 6;
    static constexpr double rowListBottomPadding = 6;
    static constexpr double linkLineHeight = 26;
    static constexpr double linkLineVerticalPadding = 6;

    struct Row {
        Rect frame;
        CardRowItem item;
    };

    double width = 0;
    double height = 0;
    // The image box (absent while the image is hidden), and the page indicator's strip
    // when the card has several images.
    std::optional<Rect> image;
    double imageAspectRatio = defaultImageAspectRatio;
    std::optional<Rect> pageIndicator;
    // The title's text is "Title" when the card has none (`isTitlePlaceholder`).
    std::optional<Rect> title;
    std::string titleText;
    bool isTitlePlaceholder = false;
    // The note, or the 20-point strip an empty note leaves (`isNotePlaceholder`).
    std::optional<Rect> note;
    bool isNotePlaceholder = false;
    std::vector<Row> rows;
    // The link line with its padding (the clickable zone "link").
    std::optional<Rect> link;

    // The card `cardWidth` points wide. `firstImageAspectRatio` is the measured ratio of the
    // first image when it is at hand (it wins over the card's stored ratio); ratios below
    // 0.1 are raised to it. `showNoteField`: an empty note shows as a field, not the strip.
    static LinkCardLayout make(const CardData& card, double cardWidth, std::optional<double> firstImageAspectRatio = std::nullopt,
        bool showNoteField = false);

    // The image strip alone (its height is the strip's: 12 above the box, the box, the
    // page indicator); empty while the image is hidden.
    static LinkCardLayout makeImageStrip(const CardData& card, double cardWidth, std::optional<double> firstImageAspectRatio = std::nullopt);

    // The widths the title, note and rows are laid out at: the card's less the padding.
    static double contentWidth(double cardWidth);
};

// The height of one row of a link card laid out `cardWidth` wide, and of the whole row
// list (rows 6 apart, without the 6 below the list); 0 without rows.
double linkCardRowHeight(const CardRowItem& row, double cardWidth);
double linkCardRowListHeight(const std::vector<CardRowItem>& rows, double cardWidth);

// The key-value row's measures, shared by the painter and the widget.
struct KeyValueRowMetrics {
    KeyValueRowMetrics() = delete;

    static constexpr double cornerRadius = 3;
    static constexpr double selectedPadding = 12;
    static constexpr double unselectedHorizontalPadding = 2;
    static constexpr double verticalPadding = 12;
    static constexpr double labelValueSpacing = 4;
    static constexpr Rgba highlightColor { 83 / 255.0, 146 / 255.0, 247 / 255.0, 1 };
    static constexpr Rgba labelColor { 0, 0, 0, 0.4 };
    static constexpr int valueLineLimit = 2;
    // The inline rows' heights: a to-do row, a rating row, and an expandable list's line.
    static constexpr double todoRowHeight = 46;
    static constexpr double ratingRowHeight = 47.5;
    static constexpr double expandableRowHeight = 68;
    static constexpr double expandedItemsTop = 12;
    static constexpr double expandedItemSpacing = 4;
    static constexpr double emptyExpandedRowHeight = 80;

    static TextFont labelFont() { return TextFont::system(10, TextFont::semibold); }
    static TextFont valueFont() { return TextFont::system(14); }
    // The width a row's texts wrap at: the card's less the padding and 4.
    static double textWidth(double cardWidth);
    // The height of `text` in `font` wrapped at `width` (at least 1), unhinted, in points.
    static double measuredTextHeight(const std::string& text, const TextFont& font, double width);
};

} // namespace tolvin::desktop
