// The body of a link card: image carousel, title, note (or the empty note's strip), rows
// and the link line on a white rounded card of a fixed width, laid out by `LinkCardLayout`
// as the link painter lays it out. Interactive (given `onCardChange`): the title and note
// are editors, the image, a row or the link line can be clicked, and Delete removes the
// selected row, else the selected image; every edit is one write of the card through
// `onCardChange`. Static (no `onCardChange`): the card is drawn by the link painter, with
// nothing editable or clickable. The view posts nothing itself: its effects go through the
// callbacks its host passes in.
#pragma once

#include "Model/Components/InteractiveZones.hpp"
#include "Model/Kit/TolvinKeyPressResult.hpp"
#include "Model/Models/CardData.hpp"
#include "Render/Images/SnapshotImageProvider.hpp"
#include "UI/Views/Cards/CardImageView.hpp"
#include "UI/Views/Cards/KeyValueListView.hpp"
#include "UI/Views/Components/InteractiveZoneHost.hpp"
#include "UI/Views/Components/NoteField.hpp"

#include <gtkmm.h>

#include <functional>
#include <memory>
#include <optional>

namespace tolvin::desktop {

class CardView final : public Gtk::Widget {
public:
    struct Configuration {
        CardData card;
        // Writes of the card; none makes the view static.
        std::function<void(const CardData&)> onCardChange;
        bool isSelected = false;
        std::function<void()> onSelect;
        std::function<void()> onLinkClick;
        std::function<void(bool)> onEditingChange;
        std::function<void()> onDeselect;
        std::optional<RegisterInteractiveZone> onRegisterZone;
        // Whether the card's image is selected, where the board keeps it: read on every
        // use, written on a tap of the image; without it the view keeps its own.
        std::function<bool()> isImageSelected;
        std::function<void(bool)> setImageSelected;
        // Where the carousel's images come from.
        std::optional<SnapshotImageProvider> images;
        double cardWidth = 360;
        bool autoFocusTitle = false;
        std::function<void()> onTitleFocused;
    };

    explicit CardView(Configuration configuration);
    ~CardView() override;

    void update(Configuration configuration);

    bool isInteractive() const { return bool(m_configuration.onCardChange); }
    bool isImageSelected() const;
    const std::optional<Uuid>& selectedRowId() const { return m_selectedRowId; }
    bool showsNoteField() const { return m_showNoteField; }
    // The card as the view lays it out now.
    double layoutHeight() const;

    // What the Delete key does to the card.
    TolvinKeyPressResult handleDeleteKey();
    // The image's click, a row selection, a tap on the empty note's strip, on the link
    // line and on the card, as the view's gestures make them.
    void imageTapped();
    void selectRow(std::optional<Uuid> rowId);
    void notePlaceholderTapped();
    void linkTapped();
    void cardTapped();

    CardImageView* imageView() { return m_image.get(); }
    TitleField* titleField() { return m_title.get(); }
    NoteField* noteField() { return m_note.get(); }
    KeyValueListView* rowList() { return m_rows.get(); }
    Gtk::Widget& linkLine() { return m_link; }
    InteractiveZoneHost& zones() { return m_zones; }

protected:
    Gtk::SizeRequestMode get_request_mode_vfunc() const override;
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
        int& naturalBaseline) const override;
    void size_allocate_vfunc(int width, int height, int baseline) override;
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

private:
    class Body;

    void write(const CardData& card);
    void rebuild();
    bool shouldResignTextFocus() const { return isImageSelected() || m_selectedRowId.has_value(); }
    void setImageSelected(bool selected);

    Configuration m_configuration;
    // The image's selection of a view the board keeps none for.
    bool m_ownImageSelection = false;
    bool m_showNoteField = false;
    std::optional<Uuid> m_selectedRowId;
    // The body outlives the zone host, which lets go of it when it ends.
    std::unique_ptr<Body> m_body;
    InteractiveZoneHost m_zones;
    std::unique_ptr<CardImageView> m_image;
    std::unique_ptr<TitleField> m_title;
    std::unique_ptr<NoteField> m_note;
    Gtk::Box m_notePlaceholder;
    std::unique_ptr<KeyValueListView> m_rows;
    Gtk::Box m_link;
    Gtk::Label m_linkText;
};

} // namespace tolvin::desktop
