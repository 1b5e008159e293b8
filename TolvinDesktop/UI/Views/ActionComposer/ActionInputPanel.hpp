// The floating panel of the action composer: a wand icon, the pill of the dedicated agent
// the request goes to (or would create), the placeholder "Describe what to do" while the
// text is empty, and the composer's text view. It keeps no request state: the host hands
// it the inputs each time the composer's state changes and reacts to its callbacks. Its
// only own state is the text view's last measured height, taken a main-loop turn after
// it is reported and only when it moved by more than half a point.
#pragma once

#include "Model/Models/DedicatedAgentAccentPreset.hpp"
#include "Model/Models/DedicatedAgentDescriptor.hpp"
#include "UI/Views/ActionComposer/ActionComposerEditorTextView.hpp"

#include <gtkmm.h>

#include <functional>
#include <optional>
#include <string>

namespace tolvin::desktop {

class ActionInputPanel final : public Gtk::Box {
public:
    struct Inputs {
        std::string searchText;
        ActionComposerAnalysis analysis;
        std::optional<DedicatedAgentDescriptor> selectedDedicatedAgent;
        std::optional<std::string> createDedicatedAgentHandle;
        std::optional<DedicatedAgentAccentPreset> createDedicatedAgentAccent;
        std::optional<TextRange> dedicatedAgentTokenRange;
        std::optional<Rgba> dedicatedAgentHighlightColor;
        // The characters completing a handle typed at the start; empty: none.
        std::function<std::string(const std::string&)> dedicatedAgentInlineAutocompleteSuffix;
        double panelWidth = 420;
    };

    ActionInputPanel();

    // The binding's write, and the three actions.
    std::function<void(const std::string&)> onSearchTextChange {};
    std::function<void()> onClearDedicatedAgent {};
    std::function<void()> onSubmit {};
    std::function<void()> onDismiss {};

    void update(Inputs inputs);

    // The handle's completion when there is one, else what the analysis still adds.
    std::string resolvedGhostCompletionSuffix(const std::string& text) const;
    double measuredEditorHeight() const { return m_measuredEditorHeight; }
    // The pill's text; empty without a pill.
    std::string pillText() const;
    bool isPlaceholderShown() const { return m_placeholder.get_visible(); }

    ActionComposerEditorTextView& editor() { return m_editor; }
    Gtk::Button& clearButton() { return m_clear; }

    // Escape dismisses, Return submits (true: consumed); public so that tests drive it.
    bool handleKeyPress(guint keyval);

private:
    void applyLayout();

    Inputs m_inputs;
    double m_measuredEditorHeight = ActionInputTheme::minimumTextHeight;
    Gtk::Image m_icon;
    Gtk::Box m_column { Gtk::Orientation::VERTICAL, 8 };
    Gtk::Box m_pillRow { Gtk::Orientation::HORIZONTAL, 8 };
    Gtk::Box m_pill { Gtk::Orientation::HORIZONTAL, 6 };
    Gtk::DrawingArea m_dot;
    Gtk::Label m_pillLabel;
    Gtk::Button m_clear;
    Gtk::Overlay m_editorStack;
    Gtk::Label m_placeholder { "Describe what to do" };
    ActionComposerEditorTextView m_editor;
    Rgba m_dotColor {};
    Glib::RefPtr<Gtk::CssProvider> m_pillStyle = Gtk::CssProvider::create();
    sigc::connection m_heightUpdate;
};

} // namespace tolvin::desktop
