// The editor inside the note and title fields: a `RichNSTextView` in a container that
// measures the laid-out text after every layout, update and edit, and publishes the
// height (never below the container's minimum, whole pixels) only when it moved by more
// than half a point, on a later turn of the main loop. The editor writes every edit to
// its owner's text, reports focus, gives up focus when its card is deselected or when
// asked to, and takes it by itself when asked to.
#pragma once

#include "Model/Components/RichTextStyle.hpp"
#include "UI/Views/Components/RichNSTextView.hpp"

#include <gtkmm.h>

#include <functional>
#include <string>

namespace tolvin::desktop {

class RichTextContainerView final : public Gtk::Widget {
public:
    RichTextContainerView();
    ~RichTextContainerView() override;

    RichNSTextView& textView() { return m_textView; }

    // Told each published height.
    std::function<void(double)> heightChanged;
    double minHeight = 0;

    // Publishes max(minHeight, the text's height rounded up) when it differs from the
    // last published height by more than 0.5. Nothing before the container has a width.
    void recalculateHeight();
    // The text's laid-out height in the view now, in whole pixels.
    int textLayoutHeight();
    double lastReportedHeight() const { return m_lastReportedHeight; }

protected:
    Gtk::SizeRequestMode get_request_mode_vfunc() const override;
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
        int& naturalBaseline) const override;
    void size_allocate_vfunc(int width, int height, int baseline) override;

private:
    RichNSTextView m_textView;
    double m_lastReportedHeight = 0;
};

class RichTextEditor : public sigc::trackable {
public:
    struct Configuration {
        std::string text;
        // Writes an edit to the owner's text.
        std::function<void(const std::string&)> onTextChange;
        // The card is selected: while false the editor keeps no selection and no focus.
        bool isSelected = false;
        std::function<void(bool)> onFocusChange;
        std::function<void()> onCommit;
        RichTextStyle style;
        bool shouldAutoFocus = false;
        // The automatic focusing ended with the editor focused.
        std::function<void()> onAutoFocus;
        // While set the editor gives up focus and never takes it by itself.
        bool forceResignFocus = false;
    };

    // `dynamicHeight` is told every published height.
    RichTextEditor(Configuration configuration, std::function<void(double)> dynamicHeight);

    RichTextContainerView& view() { return m_container; }
    const RichTextContainerView& view() const { return m_container; }
    RichNSTextView& textView() { return m_container.textView(); }

    // The caller's current values: a different text replaces the editor's (unless an
    // input method is composing), resetting bold and italic; focus follows
    // `isSelected`, `forceResignFocus` and `shouldAutoFocus`.
    void update(Configuration configuration);

private:
    void textDidChange();
    void autoFocus();
    void publishHeight(double height);

    Configuration m_configuration;
    std::function<void(double)> m_dynamicHeight;
    RichTextContainerView m_container;
    bool m_isApplyingText = false;
};

} // namespace tolvin::desktop
