// The action composer's text view: the analysis's spans and the agent token drawn as chips
// behind the text, a grey ghost completion after the caret that Tab or Right accepts,
// Return submitting without a line break, and its height reported when it moves by more
// than half a point. A presentation only replaces the text when it differs (clearing the
// undo history, as an outside change); one that only changes chips keeps the user's undo.
#pragma once

#include "UI/Views/ActionComposer/ActionChipTextView.hpp"

#include <functional>
#include <optional>
#include <string>

namespace tolvin::desktop {

class ActionComposerEditorTextView final : public ActionChipTextView {
public:
    // What the field shows: the binding's text and the analysis, with their colours.
    struct Presentation {
        std::string text;
        ActionComposerAnalysis analysis;
        Rgba localHighlightColor = ActionInputTheme::localHighlightColor;
        Rgba localArgumentHighlightColor = ActionInputTheme::localArgumentHighlightColor;
        std::optional<TextRange> dedicatedAgentRange;
        std::optional<Rgba> dedicatedAgentHighlightColor;
        Rgba textColor = ActionInputTheme::textColor;
        Rgba caretColor = ActionInputTheme::caretColor;
        Rgba ghostCompletionColor = ActionInputTheme::ghostCompletionColor;
        std::function<std::string(const std::string&)> ghostCompletionSuffixProvider;
    };

    ActionComposerEditorTextView();
    ~ActionComposerEditorTextView() override;

    // The binding's write (after the field itself changed the text).
    std::function<void(const std::string&)> onTextChange {};
    std::function<void(double)> onMeasuredHeightChange {};
    // Return; without one Return does nothing (and still inserts no line break).
    std::function<void()> onReturn {};

    void applyPresentation(Presentation presentation);
    std::string text() const;

    const std::string& ghostCompletionSuffix() const { return m_ghostSuffix; }
    // A suffix, no selection and the caret at the end.
    bool hasActiveGhostCompletion() const;
    bool acceptAutocomplete();
    // The used height plus the insets, rounded up, at least 24.
    double measuredHeight() const;
    double lastReportedHeight() const { return m_lastReportedHeight; }
    void invalidateMeasuredHeight();

    // What a key press does here (true: consumed); public so that tests drive it.
    bool handleKeyPress(guint keyval, Gdk::ModifierType state);

protected:
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;
    void size_allocate_vfunc(int width, int height, int baseline) override;

private:
    void userDidEdit();
    void setGhostSuffix(std::string suffix);

    Presentation m_presentation;
    std::string m_ghostSuffix;
    bool m_isApplyingPresentation = false;
    double m_lastReportedHeight = ActionInputTheme::minimumTextHeight;
    sigc::connection m_heightIdle;
    Glib::RefPtr<Gtk::EventControllerKey> m_keys;
};

} // namespace tolvin::desktop
