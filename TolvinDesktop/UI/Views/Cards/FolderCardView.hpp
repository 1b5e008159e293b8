// The closed-folder look of a folder card on the canvas: the white bar of
// `FolderCardLayout` with the folder symbol in the folder's colour, the title (an in-place
// editor when editable, else a one-line label) and the item count when known. The same
// layout as the folder painter's, so the snapshot and the live card match. It keeps no
// state of its own: `update` takes the card's current values.
#pragma once

#include "Model/Components/FolderCardLayout.hpp"
#include "Model/Kit/NotificationCenter.hpp"
#include "Model/Models/CardData.hpp"
#include "UI/Views/Components/InlineTitleTextField.hpp"
#include "UI/Views/Components/SymbolView.hpp"

#include <gtkmm.h>

#include <functional>
#include <memory>
#include <optional>

namespace tolvin::desktop {

class FolderCardView final : public Gtk::Widget {
public:
    struct Configuration {
        CardData card;
        // The title editor's writes of `card.title`.
        std::function<void(const std::string& title)> onTitleChange;
        bool isEditable = false;
        std::optional<int64_t> itemCount;
        std::function<void(bool)> onEditingChange;
        std::function<void()> onCommit;
        bool shouldAutoFocusTitle = false;
        std::function<void()> onTitleFocused;
    };

    // `isEditable` is fixed here; later updates keep the first one.
    explicit FolderCardView(Configuration configuration, NotificationCenter& notifications = NotificationCenter::defaultCenter());
    ~FolderCardView() override;

    void update(Configuration configuration);

    InlineTitleTextField* titleField() { return m_titleField.get(); }
    Gtk::Label* titleLabel() { return m_titleLabel.get(); }
    Gtk::Label& countLabel() { return m_count; }

protected:
    Gtk::SizeRequestMode get_request_mode_vfunc() const override;
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
        int& naturalBaseline) const override;
    void size_allocate_vfunc(int width, int height, int baseline) override;
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

private:
    InlineTitleTextField::Configuration titleConfiguration() const;
    Gtk::Widget& title();

    Configuration m_configuration;
    bool m_isEditable;
    SymbolView m_symbol;
    std::unique_ptr<InlineTitleTextField> m_titleField;
    std::unique_ptr<Gtk::Label> m_titleLabel;
    Gtk::Label m_count;
};

} // namespace tolvin::desktop
