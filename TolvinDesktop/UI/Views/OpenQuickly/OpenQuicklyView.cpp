/*
 * Builds the search panel once and then keeps it a mirror of the view model. Typing, keys and
 * clicks call the model; its change signal runs refresh, which rewrites the field, the accessory,
 * the visible stack page, the rows and the highlight. Result rows are rebuilt only when something
 * they show has changed, and a scroll to the highlight waits until new rows have been laid out.
 */
#include "UI/Views/OpenQuickly/OpenQuicklyView.hpp"

#include "Model/ViewModels/OpenQuickly/OpenQuicklyViewModel.hpp"
#include "UI/Kit/TextAttributes.hpp"
#include "UI/Kit/TolvinKeyPress.hpp"

#include <algorithm>

namespace tolvin::desktop {

namespace {

constexpr Rgba panelFill { 1, 1, 1, 0.94 };
constexpr Rgba orange { 1, 0.584, 0, 1 };
constexpr double panelCornerRadius = 12;
constexpr int fieldHeight = 52;

// The names are the keys of the stack's pages: buildStateViews registers each page under the name
// refresh later asks for, so both must go through this function.
const char* pageName(OpenQuicklyPanelContent content)
{
    switch (content) {
    case OpenQuicklyPanelContent::loading:
        return "loading";
    case OpenQuicklyPanelContent::error:
        return "error";
    case OpenQuicklyPanelContent::emptyState:
        return "empty";
    case OpenQuicklyPanelContent::noResults:
        return "no-results";
    case OpenQuicklyPanelContent::results:
        return "results";
    }
    return "empty";
}

// Compares the fields a SearchResultRow is built from; a field added to the row has to be added
// here too, or a change in it will not reach the screen. Lists of different lengths are unequal,
// and so are the same results in another order.
bool sameRows(const std::vector<SearchResultItem>& shown, const std::vector<SearchResultItem>& results)
{
    return std::equal(shown.begin(), shown.end(), results.begin(), results.end(), [](const SearchResultItem& a, const SearchResultItem& b) {
        return a.id == b.id && a.score == b.score && a.title == b.title && a.subtitle == b.subtitle && a.domain == b.domain
            && a.imageURL == b.imageURL;
    });
}

} // namespace

OpenQuicklyView::OpenQuicklyView(OpenQuicklyViewModel& viewModel, std::function<void(const Uuid& cardId)> onSelect)
    : Glib::ObjectBase("TolvinOpenQuicklyView")
    , ChromeSurfaceBox(Gtk::Orientation::VERTICAL)
    , m_viewModel(viewModel)
    , m_onSelect(std::move(onSelect))
    , m_fieldSymbol("magnifyingglass", 18, CanvasChromeStyle::secondaryLabel)
    , m_clearSymbol("xmark.circle.fill", 14, CanvasChromeStyle::secondaryLabel)
{
    set_size_request(panelWidth, panelHeight);
    set_halign(Gtk::Align::CENTER);
    set_valign(Gtk::Align::START);
    setFill(panelFill);
    setCornerRadius(panelCornerRadius);
    setShadow(ChromeShadow { { 0, 0, 0, 0.3 }, 20, 10 });
    setClipsChildren(true);

    buildSearchField();
    append(m_fieldRow);
    append(m_divider);
    buildStateViews();
    m_content.set_hexpand(true);
    m_content.set_vexpand(true);
    m_content.set_transition_type(Gtk::StackTransitionType::NONE);
    append(m_content);

    // Connected once all widgets are built, since refresh touches every part of the panel.
    m_modelChanged = m_viewModel.changed.connect([this] { refresh(); });
    // The signal tells only of later changes, so the model's present state is read here.
    refresh();
}

// Both handlers capture this, so neither may stay connected after the panel is gone: the idle may
// still be queued, and someone else may hold a reference to the adjustment.
OpenQuicklyView::~OpenQuicklyView()
{
    m_focusIdle.disconnect();
    m_adjustmentChanged.disconnect();
}

void OpenQuicklyView::buildSearchField()
{
    m_fieldRow.set_size_request(-1, fieldHeight);
    m_fieldRow.set_margin_start(16);
    m_fieldRow.set_margin_end(16);
    m_fieldSymbol.set_valign(Gtk::Align::CENTER);
    m_fieldRow.append(m_fieldSymbol);

    m_searchField.set_placeholder_text("Search cards...");
    Pango::AttrList fieldAttributes = textAttributes(TextFont::system(20), CanvasChromeStyle::primaryLabel);
    m_searchField.set_attributes(fieldAttributes);
    m_searchField.set_hexpand(true);
    m_searchField.set_valign(Gtk::Align::CENTER);
    m_searchField.signal_changed().connect([this] {
        // Setting the text from refresh also raises this signal; the flag keeps the model's own
        // text from being sent back to it as if the user had typed it.
        if (!m_isUpdatingField)
            m_viewModel.setSearchText(m_searchField.get_text());
    });
    // Every key here is the panel's: taken before the field's own editing sees it.
    const auto capture = [](const Glib::RefPtr<Gtk::EventControllerKey>& controller) {
        controller->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    };
    // The key counts as handled even when no row is highlighted and nothing opens, so Return never
    // goes on to the field.
    capture(tolvinOnKeyPress(m_searchField, KeyEquivalent::returnKey(), [this] {
        openHighlighted();
        return TolvinKeyPressResult::handled;
    }));
    capture(tolvinOnKeyPress(m_searchField, KeyEquivalent::escape(), [this] {
        m_viewModel.hide();
        return TolvinKeyPressResult::handled;
    }));
    capture(tolvinOnKeyPress(m_searchField, KeyEquivalent::upArrow(), [this] {
        m_viewModel.moveSelectionUp();
        return TolvinKeyPressResult::handled;
    }));
    capture(tolvinOnKeyPress(m_searchField, KeyEquivalent::downArrow(), [this] {
        m_viewModel.moveSelectionDown();
        return TolvinKeyPressResult::handled;
    }));
    m_fieldRow.append(m_searchField);

    m_spinner.set_size_request(11, 11);
    m_spinner.set_valign(Gtk::Align::CENTER);
    m_fieldRow.append(m_spinner);
    m_clearSymbol.set_size_request(16, 16);
    m_clearButton.append(m_clearSymbol);
    m_clearButton.set_valign(Gtk::Align::CENTER);
    // Only the model's text is cleared here; the field follows when refresh finds that the two
    // differ.
    m_clearButton.onClick = [this] { m_viewModel.setSearchText(""); };
    m_fieldRow.append(m_clearButton);
}

// Builds an optional symbol above two labels, centred. The labels belong to the caller, while the
// box and the symbol are kept in m_stateParts, because the stack and the box are given plain
// references. An empty symbol name leaves the symbol out.
Gtk::Box& OpenQuicklyView::stateView(int spacing, const std::string& symbol, const Rgba& symbolColor, Gtk::Label& second,
    const std::string& secondText, Gtk::Label& third, const std::string& thirdText)
{
    auto box = std::make_unique<Gtk::Box>(Gtk::Orientation::VERTICAL, spacing);
    box->set_halign(Gtk::Align::CENTER);
    box->set_valign(Gtk::Align::CENTER);
    if (!symbol.empty()) {
        auto icon = std::make_unique<SymbolView>(symbol, 32, symbolColor);
        icon->set_halign(Gtk::Align::CENTER);
        box->append(*icon);
        m_stateParts.push_back(std::move(icon));
    }
    second.set_text(secondText);
    third.set_text(thirdText);
    for (Gtk::Label* label : { &second, &third }) {
        label->set_halign(Gtk::Align::CENTER);
        label->set_justify(Gtk::Justification::CENTER);
        box->append(*label);
    }
    // Taken before the move, which empties the pointer; the box itself stays at the same address.
    Gtk::Box& made = *box;
    m_stateParts.push_back(std::move(box));
    return made;
}

void OpenQuicklyView::buildStateViews()
{
    const Rgba secondary = CanvasChromeStyle::secondaryLabel;
    const Rgba tertiary = CanvasChromeStyle::tertiaryLabel;

    // Built by hand because it has a progress bar where stateView puts a symbol.
    auto loading = std::make_unique<Gtk::Box>(Gtk::Orientation::VERTICAL, 16);
    loading->set_halign(Gtk::Align::CENTER);
    loading->set_valign(Gtk::Align::CENTER);
    m_progress.set_size_request(200, -1);
    m_progress.set_halign(Gtk::Align::CENTER);
    loading->append(m_progress);
    m_loadingTitle.set_text("Loading search model...");
    styleLabel(m_loadingTitle, TextFont::system(13), secondary);
    styleLabel(m_loadingPercent, TextFont::monospaced(12), tertiary);
    for (Gtk::Label* label : { &m_loadingTitle, &m_loadingPercent }) {
        label->set_halign(Gtk::Align::CENTER);
        loading->append(*label);
    }
    // The page is added before its pointer is moved into m_stateParts, as the dereference needs
    // it.
    m_content.add(*loading, pageName(OpenQuicklyPanelContent::loading));
    m_stateParts.push_back(std::move(loading));

    styleLabel(m_errorTitle, TextFont::system(14), secondary);
    styleLabel(m_errorMessage, TextFont::system(12), tertiary);
    m_errorMessage.set_wrap(true);
    m_errorMessage.set_margin_start(16);
    m_errorMessage.set_margin_end(16);
    // The message starts empty; refresh fills it from the model.
    m_content.add(stateView(8, "exclamationmark.triangle", orange, m_errorTitle, "Search unavailable", m_errorMessage, ""),
        pageName(OpenQuicklyPanelContent::error));

    styleLabel(m_emptyTitle, TextFont::system(14), secondary);
    styleLabel(m_emptyHint, TextFont::system(12), tertiary);
    m_content.add(stateView(8, "magnifyingglass", tertiary, m_emptyTitle, "Type to search cards", m_emptyHint,
                      std::string(openQuicklyEmptyStateHint)),
        pageName(OpenQuicklyPanelContent::emptyState));

    styleLabel(m_noResultsTitle, TextFont::system(14), secondary);
    styleLabel(m_noResultsHint, TextFont::system(12), tertiary);
    m_content.add(stateView(8, "doc.text.magnifyingglass", tertiary, m_noResultsTitle, "No results found", m_noResultsHint,
                      "Try different search terms"),
        pageName(OpenQuicklyPanelContent::noResults));

    m_resultsBox.set_margin_top(8);
    m_resultsBox.set_margin_bottom(8);
    m_resultsScroller.set_child(m_resultsBox);
    m_resultsScroller.set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
    m_resultsScroller.set_has_frame(false);
    // GTK raises this signal when the list's extent or page size changes, which happens once new
    // rows are laid out, and that is when a postponed scroll can succeed. Setting the scroll value
    // raises a different signal, so scrollToSelection does not call itself through here.
    m_adjustmentChanged = m_resultsScroller.get_vadjustment()->signal_changed().connect([this] {
        if (m_isScrollPending)
            scrollToSelection();
    });
    m_content.add(m_resultsScroller, pageName(OpenQuicklyPanelContent::results));
}

// Focus is taken on the next idle turn, after mapping is done. Dropping the earlier connection
// first leaves at most one such idle waiting when the panel is mapped again.
void OpenQuicklyView::on_map()
{
    ChromeSurfaceBox::on_map();
    m_focusIdle.disconnect();
    m_focusIdle = Glib::signal_idle().connect([this] {
        m_searchField.grab_focus();
        // Taking focus can select the whole text, and the next key would then replace it; this
        // puts the caret at the end with nothing selected.
        m_searchField.set_position(-1);
        return false;
    });
}

void OpenQuicklyView::refresh()
{
    // While the user types, the field already matches the model and is left alone. Writing it
    // again would throw the caret to the end in the middle of an edit.
    if (m_searchField.get_text().raw() != m_viewModel.searchText()) {
        m_isUpdatingField = true;
        m_searchField.set_text(m_viewModel.searchText());
        m_searchField.set_position(-1);
        m_isUpdatingField = false;
    }
    const OpenQuicklyPanelState state = OpenQuicklyPanelState::of(m_viewModel);
    m_shownAccessory = state.accessory();
    m_spinnerFade.setShown(m_shownAccessory == OpenQuicklySearchAccessory::spinner);
    m_spinner.set_spinning(m_shownAccessory == OpenQuicklySearchAccessory::spinner);
    m_clearButtonFade.setShown(m_shownAccessory == OpenQuicklySearchAccessory::clearButton);

    m_shownContent = state.content();
    m_content.set_visible_child(pageName(m_shownContent));
    // The bar accepts fractions from 0 to 1, so a progress of 1.2 is shown as 1.
    m_progress.set_fraction(std::clamp(m_viewModel.modelLoadProgress(), 0.0, 1.0));
    const auto percent = modelLoadProgressText(m_viewModel.modelLoadProgress());
    m_loadingPercent.set_text(percent.value_or(""));
    m_loadingPercent.set_visible(percent.has_value());
    m_errorMessage.set_text(m_viewModel.errorMessage().value_or(""));

    // This must come before the highlight is applied below, since it replaces the rows and resets
    // m_shownSelection.
    if (!sameRows(m_shownResults, m_viewModel.results()))
        rebuildRows();
    const int selection = m_viewModel.selectedIndex();
    for (size_t index = 0; index < m_rows.size(); ++index)
        m_rows[index]->setSelected(int(index) == selection);
    // The list scrolls only when the highlight has moved or the rows are new, so other model
    // changes leave the user's own scroll position as it is.
    if (selection != m_shownSelection) {
        m_shownSelection = selection;
        scrollToSelection();
    }
}

void OpenQuicklyView::rebuildRows()
{
    // Rows taken down here may be the ones whose click is running: they go on the next turn.
    auto retired = std::make_shared<std::vector<std::unique_ptr<SearchResultRow>>>(std::move(m_rows));
    for (const auto& row : *retired)
        m_resultsBox.remove(*row);
    Glib::signal_idle().connect_once([retired] { retired->clear(); });
    m_rows.clear();
    m_shownResults = m_viewModel.results();
    for (size_t index = 0; index < m_shownResults.size(); ++index) {
        auto row = std::make_unique<SearchResultRow>(m_shownResults[index], int(index) == m_viewModel.selectedIndex(), &m_viewModel.scheduler());
        const Uuid id = m_shownResults[index].id;
        // Index and id are captured by value because m_shownResults may be replaced while the
        // handler runs. The row is highlighted first, then its card is opened, and the panel is
        // hidden last.
        row->onClick = [this, index, id] {
            m_viewModel.selectResult(int(index));
            if (auto onSelect = m_onSelect)
                onSelect(id);
            m_viewModel.hide();
        };
        m_resultsBox.append(*row);
        m_rows.push_back(std::move(row));
    }
    // Makes refresh treat the highlight as moved even if its index is the same: with row 2
    // highlighted before and after, -1 differs from 2 and the new row is scrolled into view.
    m_shownSelection = -1;
}

// Centres the highlighted row in the list, or does nothing if the index is negative or past the
// last row.
void OpenQuicklyView::scrollToSelection()
{
    m_isScrollPending = false;
    const int selection = m_viewModel.selectedIndex();
    if (selection < 0 || size_t(selection) >= m_rows.size())
        return;
    SearchResultRow& row = *m_rows[size_t(selection)];
    graphene_rect_t bounds;
    // A row that has not been laid out has no height and no usable position. The request is then
    // remembered, and the adjustment's signal tries again.
    if (row.get_height() <= 0 || !gtk_widget_compute_bounds(GTK_WIDGET(row.gobj()), GTK_WIDGET(m_resultsBox.gobj()), &bounds)) {
        m_isScrollPending = true;
        return;
    }
    const auto adjustment = m_resultsScroller.get_vadjustment();
    // The bounds are relative to the results box, whose top margin lies outside them and is added.
    // A row at 300, 60 high, with a margin of 8 and a page of 360 gives 300 + 8 + 30 - 180 = 158.
    const double centred = bounds.origin.y + m_resultsBox.get_margin_top() + bounds.size.height / 2 - adjustment->get_page_size() / 2;
    // With an upper end of 400 and a page of 360 the furthest value is 40, so 158 becomes 40 and
    // the last rows rest at the bottom. The inner max keeps the upper limit from falling below the
    // lower one, which std::clamp does not allow.
    adjustment->set_value(std::clamp(centred, adjustment->get_lower(), std::max(adjustment->get_lower(), adjustment->get_upper() - adjustment->get_page_size())));
}

// Without a highlighted result it returns false and the panel stays open. Otherwise it takes the
// same steps as a click, except that the row is highlighted already.
bool OpenQuicklyView::openHighlighted()
{
    const auto id = highlightedResultId(m_viewModel.results(), m_viewModel.selectedIndex());
    if (!id)
        return false;
    if (auto onSelect = m_onSelect)
        onSelect(*id);
    m_viewModel.hide();
    return true;
}

// Reads the labels of the content chosen by the last refresh. For the result list it returns the
// rows' card ids in uppercase, from top to bottom, not their titles.
std::vector<std::string> OpenQuicklyView::shownTexts() const
{
    switch (m_shownContent) {
    case OpenQuicklyPanelContent::loading:
        return { m_loadingTitle.get_text(), m_loadingPercent.get_text() };
    case OpenQuicklyPanelContent::error:
        return { m_errorTitle.get_text(), m_errorMessage.get_text() };
    case OpenQuicklyPanelContent::emptyState:
        return { m_emptyTitle.get_text(), m_emptyHint.get_text() };
    case OpenQuicklyPanelContent::noResults:
        return { m_noResultsTitle.get_text(), m_noResultsHint.get_text() };
    case OpenQuicklyPanelContent::results:
        break;
    }
    std::vector<std::string> titles;
    for (const auto& row : m_rows)
        titles.push_back(row->resultId().uppercaseString());
    return titles;
}

} // namespace tolvin::desktop
