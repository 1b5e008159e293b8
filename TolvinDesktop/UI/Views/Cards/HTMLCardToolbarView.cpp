/*
 * Builds a card's toolbar out of a content value: a row of controls and, below it, an optional
 * error message. `update` stores new content and `rebuild` empties the row and fills it again,
 * reusing the Edit and Reload buttons but creating the other controls afresh. The replaced widgets
 * wait in a retired list until a scheduled callback frees them. Choices travel from a control
 * through a lambda to the callbacks held in the current content. The smaller widgets further down
 * are the tag label, the error message and the alignment buttons that `rebuild` puts in place.
 */
#include "UI/Views/Cards/HTMLCardToolbarView.hpp"

#include "Model/Components/CardToolbarMetrics.hpp"
#include "Model/Components/HTMLCardToolbarValues.hpp"
#include "Render/Controls/ContinuousCorners.hpp"
#include "UI/Kit/CairoSnapshot.hpp"
#include "UI/Kit/TextAttributes.hpp"
#include "UI/Kit/ToolkitColor.hpp"
#include "UI/Views/Components/CardToolbarButton.hpp"
#include "UI/Views/Components/CardToolbarColorPaletteButton.hpp"
#include "UI/Views/Components/CardToolbarDivider.hpp"
#include "UI/Views/Components/CardToolbarDropdown.hpp"
#include "UI/Views/Components/CardToolbarPanel.hpp"
#include "UI/Views/Components/CardToolbarToggleButton.hpp"

namespace tolvin::desktop {

namespace {

constexpr int padding = 4;
constexpr int stackSpacing = 8;
constexpr int rowSpacing = 2;
constexpr double cornerRadius = 3;

constexpr Rgba statusForeground { 0.45, 0.24, 0.04, 1 };
constexpr Rgba statusFill { 0.99, 0.93, 0.78, 1 };

} // namespace

// MARK: Toolbar

HTMLCardToolbarView::HTMLCardToolbarView(HTMLCardToolbarContent content)
    : Glib::ObjectBase("TolvinHTMLCardToolbarView")
    , Gtk::Box(Gtk::Orientation::VERTICAL, stackSpacing)
    , m_content(std::move(content))
    , m_row(Gtk::Orientation::HORIZONTAL, rowSpacing)
    , m_edit(std::make_unique<CardToolbarToggleButton>("character", "Edit", false, nullptr))
    , m_reload(std::make_unique<CardToolbarButton>("arrow.clockwise", "Reload", nullptr))
{
    set_margin(0);
    // Start alignment without expansion keeps the toolbar at its natural size in a larger host.
    set_halign(Gtk::Align::START);
    set_valign(Gtk::Align::START);
    set_hexpand(false);
    set_vexpand(false);
    m_row.set_margin_start(padding);
    m_row.set_margin_end(padding);
    // The bottom margin is missing here because `rebuild` sets it, depending on whether a message
    // follows.
    m_row.set_margin_top(padding);
    m_row.set_halign(Gtk::Align::START);
    m_row.set_valign(Gtk::Align::CENTER);
    append(m_row);
    rebuild();
}

HTMLCardToolbarView::~HTMLCardToolbarView()
{
    // The scheduled callback captures `this`, so it must not run once the toolbar is gone.
    m_retiring.cancel();
}

void HTMLCardToolbarView::update(HTMLCardToolbarContent content)
{
    m_content = std::move(content);
    rebuild();
}

// Detaches the old widgets first, then appends in display order: tag and divider, Edit, Reload,
// the style sections, and the message below the row.
void HTMLCardToolbarView::rebuild()
{
    for (Gtk::Widget* child = m_row.get_first_child(); child;) {
        // The sibling is read before the removal, which unlinks the child from the list being
        // walked.
        Gtk::Widget* next = child->get_next_sibling();
        m_row.remove(*child);
        child = next;
    }
    // Edit and Reload are not in this list, so they leave the row above but stay alive and are
    // appended again below.
    for (auto& control : m_controls)
        m_retired.push_back(std::move(control));
    m_controls.clear();
    if (m_status) {
        remove(*m_status);
        m_retired.push_back(std::move(m_status));
    }
    // One pending run serves several updates: if a second one comes before it fires, its widgets
    // join the list and are freed together with the first ones.
    if (!m_retired.empty() && !m_retiring.isScheduled())
        m_retiring.schedule(*this, [this] { m_retired.clear(); });

    // The row shows the widget while `m_controls` owns it, which lets the next rebuild retire it.
    // Appending comes first, as the pointer is empty after the move.
    auto keep = [this](std::unique_ptr<Gtk::Widget> widget) {
        m_row.append(*widget);
        m_controls.push_back(std::move(widget));
    };
    // Both the tag and the styles are needed; with just one of them the row starts at the Edit
    // button.
    const bool hasElementSelection = m_content.selectedElementTag && m_content.elementStyles;
    if (hasElementSelection) {
        keep(std::make_unique<HTMLToolbarLabel>(*m_content.selectedElementTag));
        keep(std::make_unique<CardToolbarDivider>());
    }
    const bool editing = m_content.isTextEditEnabled;
    // The lambda reads `m_content` at the time of the click, so it reaches the callback of the
    // latest update.
    m_edit->update(editing ? "character.cursor.ibeam" : "character", "Edit", editing, [this] {
        if (m_content.onToggleTextEdit)
            m_content.onToggleTextEdit();
    });
    m_row.append(*m_edit);
    m_reload->update("arrow.clockwise", "Reload", [this] {
        if (m_content.onReload)
            m_content.onReload();
    });
    m_row.append(*m_reload);

    for (const HTMLToolbarControl& control : HTMLCardToolbarValues::sectionControls(m_content.selectedElementTag, m_content.elementStyles)) {
        // Each choice sends the property with its value as the page takes it.
        auto send = [this, property = control.property](const std::string& value) {
            if (m_content.onStyleChange)
                m_content.onStyleChange(property, HTMLCardToolbarValues::valueToSend(property, value));
        };
        switch (control.kind) {
        case HTMLToolbarControl::Kind::divider:
            keep(std::make_unique<CardToolbarDivider>());
            break;
        case HTMLToolbarControl::Kind::dropdown: {
            std::vector<CardToolbarDropdown::Option> options;
            for (const auto& [value, label] : control.options)
                options.push_back({ value, label });
            keep(std::make_unique<CardToolbarDropdown>(control.label, control.displayValue, std::move(options), control.selectedValue, send));
            break;
        }
        case HTMLToolbarControl::Kind::colorPalette:
            keep(std::make_unique<CardToolbarColorPaletteButton>(control.label, control.displayValue, send));
            break;
        case HTMLToolbarControl::Kind::alignmentPicker:
            keep(std::make_unique<HTMLToolbarAlignmentPicker>(control.displayValue, send));
            break;
        }
    }

    // The row's bottom padding belongs to the stack's last line.
    if (m_content.inlineEditErrorMessage) {
        // Set in both branches, since the row outlives rebuilds and would otherwise keep the
        // previous margin. With a message, the stack spacing of 8 separates the two lines and the
        // message carries the bottom padding of 4; without one, the row carries it.
        m_row.set_margin_bottom(0);
        auto status = std::make_unique<HTMLToolbarStatusMessage>(*m_content.inlineEditErrorMessage);
        status->set_margin_start(padding);
        status->set_margin_end(padding);
        status->set_margin_bottom(padding);
        status->set_halign(Gtk::Align::START);
        append(*status);
        m_status = std::move(status);
    } else {
        m_row.set_margin_bottom(padding);
    }
}

std::vector<Gtk::Widget*> HTMLCardToolbarView::rowControls() const
{
    std::vector<Gtk::Widget*> controls;
    // The const cast is needed to hand out mutable widgets from a const method; the row itself is
    // not changed.
    for (Gtk::Widget* child = const_cast<Gtk::Box&>(m_row).get_first_child(); child; child = child->get_next_sibling())
        controls.push_back(child);
    return controls;
}

void HTMLCardToolbarView::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot)
{
    // The panel goes in before the children, which would otherwise be covered by it.
    CardToolbarPanel::append(snapshot, get_width(), get_height());
    Gtk::Box::snapshot_vfunc(snapshot);
}

// MARK: Tag label

HTMLToolbarLabel::HTMLToolbarLabel(const std::string& text)
    : Gtk::Label(text)
{
    styleLabel(*this, TextFont::monospaced(11, TextFont::medium), CardToolbarMetrics::secondaryForegroundColor);
    // The minimum width of 28 keeps a short tag such as "p" from shrinking the label; the text is
    // centred in that space.
    set_size_request(28, static_cast<int>(CardToolbarMetrics::controlMinimumHeight));
    set_xalign(0.5);
    set_yalign(0.5);
}

// MARK: Status message

HTMLToolbarStatusMessage::HTMLToolbarStatusMessage(const std::string& text)
    : Glib::ObjectBase("TolvinHTMLToolbarStatusMessage")
    , Gtk::Box(Gtk::Orientation::HORIZONTAL, 6)
    , m_icon(std::make_unique<SymbolView>("exclamationmark.triangle.fill", 10, statusForeground))
    , m_text(text)
{
    styleLabel(m_text, TextFont::system(11, TextFont::medium), statusForeground);
    m_text.set_single_line_mode(true);
    // A message longer than the available width ends in an ellipsis instead of wrapping, so the
    // toolbar grows by one line at most.
    m_text.set_ellipsize(Pango::EllipsizeMode::END);
    m_icon->set_valign(Gtk::Align::CENTER);
    m_text.set_valign(Gtk::Align::CENTER);
    // The list needs a single pointer type, hence the cast of the label to the base class that
    // `m_icon` already has.
    for (Gtk::Widget* child : { m_icon.get(), static_cast<Gtk::Widget*>(&m_text) }) {
        child->set_margin_top(6);
        child->set_margin_bottom(6);
    }
    m_icon->set_margin_start(8);
    m_text.set_margin_end(8);
    append(*m_icon);
    append(m_text);
}

HTMLToolbarStatusMessage::~HTMLToolbarStatusMessage() = default;

void HTMLToolbarStatusMessage::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot)
{
    const Rect bounds { 0, 0, double(get_width()), double(get_height()) };
    // The fill covers the whole allocation, including the inner margins of the icon and text, and
    // is drawn beneath them.
    drawWithCairo(snapshot, bounds, [&](cairo_t* cr) { fillContinuousRoundedRect(cr, bounds, cornerRadius, statusFill); });
    Gtk::Box::snapshot_vfunc(snapshot);
}

// MARK: Alignment

HTMLToolbarAlignmentButton::HTMLToolbarAlignmentButton(
    const std::string& name, std::string icon, bool isActive, std::function<void()> action)
    : Glib::ObjectBase("TolvinHTMLToolbarAlignmentButton")
    , CardToolbarControl(0, 0)
    , m_icon(std::move(icon), CardToolbarMetrics::labelFontSize, CardToolbarMetrics::toggleForegroundColor(isActive))
    , m_isActive(isActive)
    , m_action(std::move(action))
{
    set_size_request(28, static_cast<int>(CardToolbarMetrics::controlMinimumHeight));
    content().set_halign(Gtk::Align::CENTER);
    content().set_hexpand(true);
    content().append(m_icon);
    // The button shows a symbol without text, so its name has to be given to assistive technology
    // separately.
    setAccessibleName(name);
}

Rgba HTMLToolbarAlignmentButton::backgroundColor() const
{
    // The active state is fixed at construction and the hover state is asked for on each call; a
    // new alignment shows up when the toolbar rebuilds its picker.
    return CardToolbarMetrics::toggleBackgroundColor(m_isActive, isHovered());
}

void HTMLToolbarAlignmentButton::clicked(double, double)
{
    if (m_action)
        m_action();
}

HTMLToolbarAlignmentPicker::HTMLToolbarAlignmentPicker(const std::string& value, std::function<void(const std::string&)> onSelect)
    : Gtk::Box(Gtk::Orientation::HORIZONTAL, 1)
{
    set_valign(Gtk::Align::CENTER);
    for (const auto& [option, symbol] : HTMLCardToolbarValues::alignmentOptions()) {
        // The lambda copies the callback and the option, as both must outlast this constructor. A
        // value that equals none of the options leaves each button inactive.
        auto button = std::make_unique<HTMLToolbarAlignmentButton>(option, symbol, option == value, [onSelect, option] {
            if (onSelect)
                onSelect(option);
        });
        append(*button);
        m_buttons.push_back(std::move(button));
    }
}

HTMLToolbarAlignmentPicker::~HTMLToolbarAlignmentPicker() = default;

} // namespace tolvin::desktop
