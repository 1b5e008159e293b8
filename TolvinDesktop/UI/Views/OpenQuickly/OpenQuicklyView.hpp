// The board's search panel: a search field (magnifying glass, the query, a spinner or a
// clear button), a divider, and one of five contents: loading the search model, the
// model's error, the empty state, no results, or the result list. Everything it shows
// comes from the search model and everything the user does goes back to it: typing sets
// the query, Up and Down move the highlight, Return opens the highlighted card, Escape
// hides the panel, a click on a row highlights it, opens its card and hides the panel.
// The field takes the keyboard when the panel is mapped.
//
// The host builds a panel each time the model shows and removes it when the model hides;
// `onSelect` and the hide run inside the panel's own key or click handler, so the host
// takes the panel down on a later turn of the main loop, never inside that change.
#pragma once

#include "Model/ViewModels/OpenQuickly/OpenQuicklyPanelState.hpp"
#include "UI/Views/Components/CanvasChromeStyle.hpp"
#include "UI/Views/Components/ChromeFade.hpp"
#include "UI/Views/Components/SymbolView.hpp"
#include "UI/Views/OpenQuickly/SearchResultRow.hpp"

#include "Platform/Signal.hpp"

#include <gtkmm.h>

#include <functional>
#include <memory>
#include <vector>

namespace tolvin::desktop {

class OpenQuicklyViewModel;

class OpenQuicklyView final : public ChromeSurfaceBox {
public:
    static constexpr int panelWidth = 680;
    static constexpr int panelHeight = 420;

    OpenQuicklyView(OpenQuicklyViewModel& viewModel, std::function<void(const Uuid& cardId)> onSelect);
    ~OpenQuicklyView() override;

    Gtk::Text& searchField() { return m_searchField; }
    OpenQuicklyPanelContent shownContent() const { return m_shownContent; }
    OpenQuicklySearchAccessory shownAccessory() const { return m_shownAccessory; }
    const std::vector<std::unique_ptr<SearchResultRow>>& rows() const { return m_rows; }
    Gtk::ScrolledWindow& resultsList() { return m_resultsScroller; }
    ChromeButtonBox& clearButton() { return m_clearButton; }
    // The texts of the shown state view, top to bottom (for tests and accessibility).
    std::vector<std::string> shownTexts() const;

protected:
    void on_map() override;

private:
    void buildSearchField();
    void buildStateViews();
    Gtk::Box& stateView(int spacing, const std::string& symbol, const Rgba& symbolColor, Gtk::Label& second, const std::string& secondText,
        Gtk::Label& third, const std::string& thirdText);
    void refresh();
    void rebuildRows();
    void scrollToSelection();
    bool openHighlighted();

    OpenQuicklyViewModel& m_viewModel;
    std::function<void(const Uuid&)> m_onSelect;
    Connection m_modelChanged;
    sigc::connection m_focusIdle;
    sigc::connection m_adjustmentChanged;
    bool m_isUpdatingField = false;
    OpenQuicklyPanelContent m_shownContent = OpenQuicklyPanelContent::emptyState;
    OpenQuicklySearchAccessory m_shownAccessory = OpenQuicklySearchAccessory::none;
    std::vector<SearchResultItem> m_shownResults;
    int m_shownSelection = -1;
    bool m_isScrollPending = false;

    Gtk::Box m_fieldRow { Gtk::Orientation::HORIZONTAL, 12 };
    SymbolView m_fieldSymbol;
    Gtk::Text m_searchField;
    Gtk::Spinner m_spinner;
    ChromeButtonBox m_clearButton;
    SymbolView m_clearSymbol;
    ChromeFade m_spinnerFade { m_spinner, std::chrono::milliseconds(100) };
    ChromeFade m_clearButtonFade { m_clearButton, std::chrono::milliseconds(100) };
    Gtk::Separator m_divider { Gtk::Orientation::HORIZONTAL };
    Gtk::Stack m_content;

    std::vector<std::unique_ptr<Gtk::Widget>> m_stateParts;
    Gtk::ProgressBar m_progress;
    Gtk::Label m_loadingTitle;
    Gtk::Label m_loadingPercent;
    Gtk::Label m_emptyTitle;
    Gtk::Label m_emptyHint;
    Gtk::Label m_noResultsTitle;
    Gtk::Label m_noResultsHint;
    Gtk::Label m_errorTitle;
    Gtk::Label m_errorMessage;

    Gtk::ScrolledWindow m_resultsScroller;
    Gtk::Box m_resultsBox { Gtk::Orientation::VERTICAL, 0 };
    std::vector<std::unique_ptr<SearchResultRow>> m_rows;
};

} // namespace tolvin::desktop
