/*
 * Lays the formatting controls out in one row and turns their clicks into calls on the editor
 * controller held in m_inputs. New values enter through update(), which the constructor also ends
 * with: it stores the inputs, recolours the swatch, subscribes to the controller if it is a
 * different one, and refreshes the heading title and table button. A heading choice takes one
 * path, from the menu or chooseHeading() through the "heading.select" action to
 * applyHeadingOption(). Changes in the controller come back through its two publishers, one idle
 * turn later.
 */
#include "UI/Views/TextCard/RichTextFloatingToolbar.hpp"

#include "Model/Components/RichTextToolbarMetrics.hpp"
#include "UI/Kit/ToolkitColor.hpp"

namespace tolvin::desktop {

namespace {

using Metrics = RichTextToolbarMetrics;

// The operation is a pointer to member, so the table can be constant and name no particular
// controller; the click handler supplies the object.
struct ButtonSpec {
    const char* icon;
    const char* title;
    void (MarkdownEditorController::*operation)();
};

// Array order is the left-to-right order in the row, and each title is also the key that button()
// searches by.
constexpr ButtonSpec formattingButtons[] = {
    { "bold", "Bold", &MarkdownEditorController::toggleBold },
    { "italic", "Italic", &MarkdownEditorController::toggleItalic },
    { "underline", "Underline", &MarkdownEditorController::toggleUnderline },
    { "strikethrough", "Strikethrough", &MarkdownEditorController::toggleStrikethrough },
    { "chevron.left.forwardslash.chevron.right", "Inline Code", &MarkdownEditorController::toggleInlineCode },
    { "list.bullet", "Bulleted List", &MarkdownEditorController::insertBulletedList },
    { "list.number", "Numbered List", &MarkdownEditorController::insertNumberedList },
    { "tablecells", "Insert Table", &MarkdownEditorController::insertTable },
};

// Without a read callback the result is no colour, which the swatch shows as the slashed circle.
std::optional<CodableColor> backgroundColor(const RichTextCardBinding& card)
{
    if (!card.read)
        return std::nullopt;
    return card.read().richTextBackgroundColor();
}

} // namespace

// The click handlers look up m_inputs.controller when they run, so controls built once follow a
// controller that update() swaps in later.
RichTextFloatingToolbar::RichTextFloatingToolbar(RichTextFloatingToolbarInputs inputs)
    : Glib::ObjectBase("TolvinRichTextFloatingToolbar")
    , m_inputs(std::move(inputs))
    , m_row(Gtk::Orientation::HORIZONTAL, static_cast<int>(Metrics::controlSpacing))
    , m_heading([this] {
        // The host may rebuild this toolbar's values from inside its action.
        if (const auto dismiss = m_inputs.onDismissBackgroundPalette)
            dismiss();
        // Runs after the dismiss callback and reads m_inputs afresh, so the menu reflects values
        // the host replaced in the meantime.
        presentHeadingMenu();
    })
    , m_deleteTable("trash", "Delete Table", [this] { m_inputs.controller->deleteTable(); })
    , m_color(std::nullopt, nullptr)
{
    m_row.set_margin(static_cast<int>(Metrics::toolbarPadding));
    append(m_row);
    set_halign(Gtk::Align::START);
    set_valign(Gtk::Align::START);
    set_hexpand(false);
    set_vexpand(false);
    m_row.append(m_heading);
    m_row.append(m_divider);
    for (const auto& spec : formattingButtons) {
        // The operation is copied into the closure, while the controller is resolved at the click.
        m_buttons.push_back(std::make_unique<RichTextToolbarButton>(spec.icon, spec.title, [this, operation = spec.operation] {
            (m_inputs.controller.get()->*operation)();
        }));
        m_row.append(*m_buttons.back());
    }
    m_row.append(m_deleteTable);
    m_row.append(m_color);

    m_actions = Gio::SimpleActionGroup::create();
    // A radio action carries a string state; the menu item whose target equals that state is drawn
    // checked.
    m_selectHeading = Gio::SimpleAction::create_radio_string("select", "body");
    // Once a handler is connected, GIO no longer changes the state by itself on activation. The
    // state therefore stays as it was until presentHeadingMenu() sets it from the controller.
    m_selectHeading->signal_activate().connect([this](const Glib::VariantBase& parameter) {
        const auto raw = Glib::VariantBase::cast_dynamic<Glib::Variant<Glib::ustring>>(parameter).get();
        // A string that matches no option is ignored.
        if (const auto option = fromRawValue<RichTextHeadingOption>(raw.raw()))
            applyHeadingOption(*option);
    });
    m_actions->add_action(m_selectHeading);
    // The group name is the prefix in "heading.select". Widgets below the toolbar, the popover
    // included, find the action by walking up to here.
    insert_action_group("heading", m_actions);
    // The by-value parameter takes the contents out of m_inputs before update() assigns them back,
    // so this is not a self-move.
    update(std::move(m_inputs));
}

RichTextFloatingToolbar::~RichTextFloatingToolbar()
{
    // A popover attached with set_parent() has to be detached by hand before its parent goes. The
    // members are still alive here, m_heading among them.
    if (m_headingMenu)
        m_headingMenu->unparent();
}

void RichTextFloatingToolbar::update(RichTextFloatingToolbarInputs inputs)
{
    // Must come first: the steps below read the controller and card from m_inputs.
    m_inputs = std::move(inputs);
    m_color.update(backgroundColor(m_inputs.card), m_inputs.onToggleBackgroundPalette);
    observeController();
    refreshFromController();
}

void RichTextFloatingToolbar::observeController()
{
    // The host calls update() often, so the existing subscriptions are kept while the controller
    // is the same object.
    if (m_observed == m_inputs.controller.get())
        return;
    m_observed = m_inputs.controller.get();
    // Published values announce themselves before they are stored: read them a turn later.
    const auto refreshSoon = [this](const auto&) { Glib::signal_idle().connect_once([this] { refreshFromController(); }); };
    m_headingConnection = m_observed->currentHeadingOption.publisher.connect(refreshSoon);
    m_tableConnection = m_observed->isSelectionInTable.publisher.connect(refreshSoon);
}

void RichTextFloatingToolbar::refreshFromController()
{
    const auto& controller = *m_inputs.controller;
    m_heading.setOption(controller.currentHeadingOption.get());
    // A hidden child takes no room in a GTK box, so the colour button moves up beside the
    // formatting buttons.
    m_deleteTable.set_visible(controller.isSelectionInTable.get());
}

std::vector<Gtk::Widget*> RichTextFloatingToolbar::visibleControls() const
{
    std::vector<Gtk::Widget*> controls;
    // Walks the row's children, so the divider is in the result too. The const_cast is needed
    // because callers get mutable widgets from a const method.
    for (auto* child = const_cast<Gtk::Box&>(m_row).get_first_child(); child; child = child->get_next_sibling()) {
        if (child->get_visible())
            controls.push_back(child);
    }
    return controls;
}

RichTextToolbarButton& RichTextFloatingToolbar::button(std::string_view title)
{
    for (auto& button : m_buttons) {
        if (button->title() == title)
            return *button;
    }
    // "Delete Table" is kept outside m_buttons and is reached by falling through the search; a
    // title that matches nothing ends here as well.
    return m_deleteTable;
}

std::vector<std::pair<std::string, bool>> RichTextFloatingToolbar::headingMenuItems() const
{
    // Taken from the controller, not from the action's state, which is brought up to date when the
    // menu opens.
    const RichTextHeadingOption current = m_inputs.controller->currentHeadingOption.get();
    std::vector<std::pair<std::string, bool>> items;
    for (const auto option : allCases<RichTextHeadingOption>())
        items.emplace_back(std::string(displayTitle(option)), option == current);
    return items;
}

void RichTextFloatingToolbar::presentHeadingMenu()
{
    // The selection may have moved since the last opening, so the checked item is set again before
    // the popup.
    m_selectHeading->change_state(Glib::Variant<Glib::ustring>::create(std::string(rawValue(m_inputs.controller->currentHeadingOption.get()))));
    // The menu is built at the first opening and reused, since its titles and targets stay the
    // same and the check mark comes from the action's state.
    if (!m_headingMenu) {
        auto menu = Gio::Menu::create();
        for (const auto option : allCases<RichTextHeadingOption>())
            menu->append(std::string(displayTitle(option)), "heading.select::" + std::string(rawValue(option)));
        m_headingMenu = std::make_unique<Gtk::PopoverMenu>(menu);
        m_headingMenu->set_parent(m_heading);
        m_headingMenu->set_has_arrow(false);
        m_headingMenu->set_position(Gtk::PositionType::BOTTOM);
        m_headingMenu->set_offset(0, 6);
    }
    m_headingMenu->popup();
}

void RichTextFloatingToolbar::chooseHeading(RichTextHeadingOption option)
{
    // Activating the action, instead of calling applyHeadingOption(), keeps this on the path a
    // menu click takes.
    m_selectHeading->activate(Glib::Variant<Glib::ustring>::create(std::string(rawValue(option))));
}

void RichTextFloatingToolbar::applyHeadingOption(RichTextHeadingOption option)
{
    // An option without a level is plain text, so the heading is removed.
    if (const auto level = headingLevel(option))
        m_inputs.controller->applyHeading(*level);
    else
        m_inputs.controller->clearHeading();
}

// Paints back to front: shadow, rounded surface, then the controls through the base class.
void RichTextFloatingToolbar::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot)
{
    GskRoundedRect shape;
    const graphene_rect_t bounds = GRAPHENE_RECT_INIT(0, 0, float(get_width()), float(get_height()));
    gsk_rounded_rect_init_from_rect(&shape, &bounds, float(Metrics::cornerRadius));
    const GdkRGBA shadow = toolkitColor(Metrics::toolbarShadowColor);
    // Offset 3 down, no spread, blur 8. It lies outside the shape, so it has to be added before
    // the clip is pushed or it would be cut away.
    gtk_snapshot_append_outset_shadow(snapshot->gobj(), &shape, &shadow, 0, 3, 0, 8);
    gtk_snapshot_push_rounded_clip(snapshot->gobj(), &shape);
    const GdkRGBA surface = toolkitColor(Metrics::toolbarSurfaceColor);
    gtk_snapshot_append_color(snapshot->gobj(), &surface, &bounds);
    // Ends the clip before the children are drawn; push and pop must stay paired.
    gtk_snapshot_pop(snapshot->gobj());
    Gtk::Box::snapshot_vfunc(snapshot);
}

} // namespace tolvin::desktop
