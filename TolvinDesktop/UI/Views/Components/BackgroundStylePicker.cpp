/*
 * Builds one row per background style from the shared menu table and keeps selection, hover and
 * the rows' look in step. Callbacks change m_selectedStyle or m_hover, and refreshRows then
 * repaints every row from those two. A click goes through choose, which reports to the host, while
 * setSelectedStyle updates the look without calling back.
 */
#include "UI/Views/Components/BackgroundStylePicker.hpp"

#include "UI/Kit/TextAttributes.hpp"

namespace tolvin::desktop {

namespace {

// Plain's square is the system grey at half opacity, in every row and on the trigger.
constexpr Rgba plainIconColor { 142.0 / 255, 142.0 / 255, 147.0 / 255, 0.5 };

// A row that keeps its icon colour ignores the caller's; the others take a lighter tone on the
// trigger than in the panel.
Rgba iconColor(const BackgroundStyleMenuRow& row, const Rgba& rowColor)
{
    return row.keepsIconColor ? plainIconColor : rowColor;
}

} // namespace

BackgroundStylePicker::BackgroundStylePicker(CanvasBackgroundStyle selectedStyle, std::function<void(CanvasBackgroundStyle)> onSelectedStyleChange)
    : Glib::ObjectBase("TolvinBackgroundStylePicker")
    , m_onSelectedStyleChange(std::move(onSelectedStyleChange))
    , m_selectedStyle(selectedStyle)
    , m_triggerIcon(BackgroundStyleMenuRow::row(selectedStyle).iconName, 12,
          iconColor(BackgroundStyleMenuRow::row(selectedStyle), CanvasChromeStyle::secondaryLabel))
{
    m_triggerIcon.set_size_request(14, 14);
    setLeading(m_triggerIcon);
    optionsPanel().set_size_request(160, -1);
    for (const auto& style : BackgroundStyleMenuRow::rows()) {
        ChromeButtonBox& row = addRow(style.hasDividerAfter);
        auto& icon = keep(std::make_unique<SymbolView>(style.iconName, 12, iconColor(style, CanvasChromeStyle::primaryLabel)));
        icon.set_size_request(16, 16);
        icon.set_margin_start(10);
        icon.set_margin_top(8);
        icon.set_margin_bottom(8);
        row.append(icon);
        auto& title = keep(std::make_unique<Gtk::Label>(style.title));
        styleLabel(title, TextFont::system(12, TextFont::medium), CanvasChromeStyle::primaryLabel);
        title.set_hexpand(true);
        title.set_xalign(0);
        row.append(title);
        auto& checkmark = keep(std::make_unique<SymbolView>("checkmark", 10, CanvasChromeStyle::checkmarkBlue));
        checkmark.set_margin_end(10);
        row.append(checkmark);
        // refreshRows walks the row map and dereferences the checkmark found under the same style,
        // so a style must be entered in both maps.
        m_checkmarks[style.style] = &checkmark;
        m_rowsByStyle[style.style] = &row;
        row.onClick = [this, value = style.style] { choose(value); };
        row.onHover = [this, value = style.style](bool isHovering) {
            m_hover.update(value, isHovering);
            refreshRows();
        };
    }
    // Widgets start opaque, so this first pass is what hides every checkmark but the selected one.
    refreshRows();
}

void BackgroundStylePicker::setSelectedStyle(CanvasBackgroundStyle style)
{
    m_selectedStyle = style;
    const auto& row = BackgroundStyleMenuRow::row(style);
    m_triggerIcon.setSymbol(row.iconName);
    m_triggerIcon.setColor(iconColor(row, CanvasChromeStyle::secondaryLabel));
    refreshRows();
}

bool BackgroundStylePicker::isHighlighted(CanvasBackgroundStyle style) const
{
    return style == m_selectedStyle || m_hover.isHovered(style);
}

void BackgroundStylePicker::clearHover()
{
    // Changes the state only; the rows keep their fill until refreshRows runs.
    m_hover.clear();
}

void BackgroundStylePicker::refreshRows()
{
    for (auto& [style, row] : m_rowsByStyle) {
        row->setFill(isHighlighted(style) ? CanvasChromeStyle::rowHighlight : Rgba { 0, 0, 0, 0 });
        // Opacity is used and not visibility, so an unseen checkmark keeps its space and the
        // title's width stays the same.
        m_checkmarks[style]->set_opacity(style == m_selectedStyle ? 1 : 0);
    }
}

void BackgroundStylePicker::choose(CanvasBackgroundStyle style)
{
    // The selection is updated before the report, so a handler that reads selectedStyle gets the
    // new value.
    setSelectedStyle(style);
    if (auto report = m_onSelectedStyleChange)
        report(style);
    changeExpanded(false);
}

} // namespace tolvin::desktop
