// Read-only markdown drawn in place: the render state's markdown styled once per state
// (an equal state, colours made anew or the canvas's rendering scale changing, does not
// style again), laid out at the view's width with the paragraph stack the snapshot painter
// and the height measurer use, and each table shown as a read-only grid over its hidden
// lines. Its height for a width is the measured height (at least 1, never above a table's
// bottom edge). A click on a link opens it through the desktop opener, which opens web and
// mail addresses and asks before anything else. A view given a styler styles long texts off
// the main loop: it keeps showing what it showed (or nothing) until the styling arrives.
#pragma once

#include "Model/Markdown/BackgroundMarkdownStyler.hpp"
#include "Model/Markdown/MarkdownRenderState.hpp"
#include "Model/Markdown/MarkdownRenderedText.hpp"
#include "Model/Services/Desktop/DesktopOpener.hpp"
#include "UI/Views/Markdown/MarkdownTableGridView.hpp"

#include <gtkmm.h>

#include <memory>
#include <optional>
#include <vector>

namespace tolvin::desktop {

class MarkdownRenderView final : public Gtk::Widget {
public:
    MarkdownRenderView();
    ~MarkdownRenderView() override;

    // Styles the text again only when `state` differs from the applied state (with a
    // styler: from the state last asked for).
    void applyRenderState(const MarkdownRenderState& state);
    // Long texts are styled through `styler` from now on; null: inline.
    void setStyler(std::unique_ptr<BackgroundMarkdownStyler> styler) { m_styler = std::move(styler); }
    // Whether a state asked for is being styled off the main loop.
    bool isStyling() const { return m_styler && m_styler->isStyling(); }
    // Paragraphs below `limit` points are not laid out (see StyledTextLayout): for a view
    // cut at that height. None: all of them.
    void setLayoutLimit(std::optional<double> limit);
    const std::optional<MarkdownRenderState>& appliedRenderState() const { return m_appliedState; }
    // How often the text was styled: once per applied state change.
    int restyleCount() const { return m_restyleCount; }

    // The laid-out text at the current width; null before the first state.
    const MarkdownRenderedText* renderedText() const { return m_rendered.get(); }
    const std::vector<std::unique_ptr<MarkdownTableGridView>>& tableViews() const { return m_tables; }

    // Held without ownership; without one, links are not opened.
    void setDesktopOpener(DesktopOpener* opener) { m_opener = opener; }
    // The link drawn at a point of the view.
    std::optional<Url> linkAt(Point point) const;
    // Opens the link at a point: true when there is one and the opener did not refuse it
    // (an address it asks about counts as handled: the question is on screen).
    bool openLinkAt(Point point);

protected:
    Gtk::SizeRequestMode get_request_mode_vfunc() const override;
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
        int& naturalBaseline) const override;
    void size_allocate_vfunc(int width, int height, int baseline) override;
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

private:
    // The text laid out at `width`, kept while the width stays.
    const MarkdownRenderedText& layoutAt(double width) const;
    void removeTables();
    void installLinkHandling();
    void install(const MarkdownRenderState& state, std::shared_ptr<const StyledMarkdown> styled);

    std::optional<MarkdownRenderState> m_appliedState;
    std::shared_ptr<const StyledMarkdown> m_styled;
    std::unique_ptr<BackgroundMarkdownStyler> m_styler;
    std::optional<double> m_layoutLimit;
    mutable std::unique_ptr<MarkdownRenderedText> m_rendered;
    std::vector<std::unique_ptr<MarkdownTableGridView>> m_tables;
    int m_restyleCount = 0;
    DesktopOpener* m_opener = nullptr;
    bool m_showsLinkCursor = false;
};

} // namespace tolvin::desktop
