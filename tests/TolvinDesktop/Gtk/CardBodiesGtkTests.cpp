// Link and folder cards on a display: the live cards against their painters' pictures
// (link cards with no, one and three images, a folder card), and the link card's tap,
// Delete-key and row-drag rules, each edit one write of the card.
#include "ToolbarKitGtkSupport.hpp"

#include "Model/Components/LinkCardLayout.hpp"
#include "Render/Painters/FolderCardPainter.hpp"
#include "Render/Painters/LinkCardPainter.hpp"
#include "UI/Views/Cards/CardView.hpp"
#include "UI/Views/Cards/FolderCardView.hpp"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <map>

namespace tolvin::desktop::testing {
namespace {

// The mean channel difference between the live widget and what `paint` draws at its size.
double meanDifferenceFromPainter(Gtk::Widget& widget, const std::function<void(cairo_t*, Size)>& paint)
{
    // The capture fixes the size, so the painter draws into a surface with exactly as many pixels.
    // The comparison is byte by byte, so it relies on the capture holding its channels in the
    // order of CAIRO_FORMAT_ARGB32.
    const CapturedPixels live = CapturedPixels::of(widget);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, live.width, live.height);
    cairo_t* cr = cairo_create(surface);
    paint(cr, { double(live.width), double(live.height) });
    cairo_destroy(cr);
    // Cairo may still hold pending drawing, so the surface is flushed before its bytes are read
    // directly.
    cairo_surface_flush(surface);
    const unsigned char* painted = cairo_image_surface_get_data(surface);
    // Cairo may pad its rows, so painted pixels are indexed by the stride, while the captured rows
    // are packed at four bytes a pixel.
    const int stride = cairo_image_surface_get_stride(surface);
    double total = 0;
    for (int y = 0; y < live.height; ++y) {
        for (int x = 0; x < live.width * 4; ++x)
            total += std::abs(int(live.bytes[size_t(y) * size_t(live.width) * 4 + size_t(x)]) - int(painted[y * stride + x]));
    }
    cairo_surface_destroy(surface);
    // The mean runs over all four channels, alpha included: one channel off by 16 in every pixel
    // gives 4.0, which already fails the tests' limit. An empty capture would give 0/0, a NaN, and
    // that fails EXPECT_LT too.
    return total / (double(live.width) * live.height * 4);
}

SharedSnapshotBitmap filled(int width, int height, double red, double green, double blue)
{
    auto bitmap = SnapshotBitmap::create(width, height, { double(width), double(height) });
    cairo_t* cr = cairo_create(bitmap->surface());
    cairo_set_source_rgb(cr, red, green, blue);
    cairo_paint(cr);
    cairo_destroy(cr);
    bitmap->flush();
    return bitmap;
}

// Every card gets the same link, so the tests differ only by title, images and what they set
// afterwards.
CardData linkCard(std::string title, std::vector<std::string> images = {})
{
    CardData card = CardData::create(CardKind::link, std::move(title));
    card.setLink("https://www.example.com/articles/planning");
    card.setImages(std::move(images));
    return card;
}

class CardBodiesWidgets : public ::testing::Test {
protected:
    // A selected card whose callbacks record into the fixture. They capture `this`, so a view
    // built from it must not outlive the test; the tests keep their views as locals. A test that
    // needs an unselected card overrides isSelected on the returned value.
    CardView::Configuration interactive(CardData card)
    {
        return {
            .card = std::move(card),
            .onCardChange = [this](const CardData& written) { writes.push_back(written); },
            .isSelected = true,
            .onSelect = [this] { ++selects; },
        };
    }

    // One entry for each call of onCardChange, holding the whole card as written, so the size
    // counts the writes. GoogleTest builds a new fixture for each test, so both records start
    // empty.
    std::vector<CardData> writes;
    int selects = 0;
};

TEST_F(CardBodiesWidgets, LiveCardsMatchTheirPainters)
{
    // Two shapes, 1.6 and 0.6 wide to high. The third URL used below, 2.png, is left out on
    // purpose of the lookup: it yields no bitmap for the live card and the painter alike.
    const std::map<std::string, SharedSnapshotBitmap> bitmaps {
        { "https://images.example/0.png", filled(400, 250, 0.2, 0.4, 0.7) },
        { "https://images.example/1.png", filled(120, 200, 0.8, 0.3, 0.2) },
    };
    // Both sides read the same lookup, so a difference can't come from the pictures. A request
    // completes at once with false, which means nothing arrives later to change the live card
    // between capture and painting.
    const SnapshotImageProvider images {
        .image = [&](const std::string& url) -> SharedSnapshotBitmap {
            const auto found = bitmaps.find(url);
            return found == bitmaps.end() ? nullptr : found->second;
        },
        .requestImage = [](const std::string&, std::function<void(bool)> completion) { completion(false); },
    };
    CardData none = linkCard("Quarterly planning");
    none.setNote("Review the roadmap.");
    none.setRowItems({ CardRowItem::keyValue("Owner", "Dana"), CardRowItem::todo(true) });
    CardData one = linkCard("One picture", { "https://images.example/0.png" });
    CardData three = linkCard("Three pictures", { "https://images.example/0.png", "https://images.example/1.png", "https://images.example/2.png" });
    // The index counts from zero, so this is 1.png, which has a bitmap.
    three.setCurrentImageIndex(1);

    // The case refers to its card instead of copying it, so the cards above must live as long as
    // the loop.
    struct Case {
        const CardData& card;
        const char* name;
    };
    for (const auto& [card, name] : { Case { none, "link-card-no-image" }, Case { one, "link-card-one-image" }, Case { three, "link-card-three-images" } }) {
        CardView::Configuration configuration = interactive(card);
        // The painter below is told nothing of a selection, so the live card must not be selected
        // either.
        configuration.isSelected = false;
        configuration.images = images;
        CardView view(configuration);
        WidgetWindow window(view, 480, 800);
        ASSERT_TRUE(window.waitUntilShown(view)) << name;
        // The window is 480 wide, so this also shows that the card keeps its own width instead of
        // filling the space.
        EXPECT_EQ(view.get_width(), 360) << name;
        // A widget's height is a whole number while the layout's may be fractional, so it is
        // rounded up: 200.2 would become 201.
        EXPECT_EQ(view.get_height(), int(std::ceil(LinkCardLayout::make(card, 360, LinkCardPainter::firstImageAspectRatio(card, images.image)).height))) << name;
        const LinkCardPainter painter(images.image);
        const double difference = meanDifferenceFromPainter(view, [&](cairo_t* cr, Size size) { painter.paint(cr, CanvasCard(card, { 0, 0 }), size); });
        EXPECT_LT(difference, 4.0) << name;
        // EXPECT_LT doesn't end the test, so the picture is written for a card that failed the
        // comparison as well.
        WidgetCapture::writePNG(view, canvasArtifact(std::string(name) + ".png"));
    }

    CardData folder = CardData::create(CardKind::folder, "Research");
    FolderCardView folderView({ .card = folder, .itemCount = 12 });
    WidgetWindow window(folderView);
    ASSERT_TRUE(window.waitUntilShown(folderView));
    EXPECT_EQ(folderView.get_width(), 450);
    EXPECT_EQ(folderView.get_height(), 70);
    // The painter asks a callback for the count; it must return the same 12 the live view was
    // given, or the two texts would differ.
    const FolderCardPainter painter([](const Uuid&) -> std::optional<int64_t> { return 12; });
    EXPECT_LT(meanDifferenceFromPainter(folderView, [&](cairo_t* cr, Size size) { painter.paint(cr, CanvasCard(folder, { 0, 0 }), size); }), 4.0);
    WidgetCapture::writePNG(folderView, canvasArtifact("folder-card.png"));
    // A configuration without a count hides the label instead of showing a zero.
    folderView.update({ .card = folder });
    EXPECT_FALSE(folderView.countLabel().get_visible());
}

TEST_F(CardBodiesWidgets, DeleteRemovesTheSelectedRowBeforeTheImageAndClampsTheIndex)
{
    CardData card = linkCard("Delete", { "a.png", "b.png", "c.png" });
    // The last of three images, so that deleting it leaves the index past the end unless it is
    // moved.
    card.setCurrentImageIndex(2);
    const CardRowItem row = CardRowItem::keyValue("Owner", "Dana");
    card.setRowItems({ row });
    CardView view(interactive(card));

    EXPECT_EQ(view.handleDeleteKey(), TolvinKeyPressResult::ignored); // nothing selected
    view.selectRow(Uuid::random());
    EXPECT_EQ(view.handleDeleteKey(), TolvinKeyPressResult::ignored); // a row this card does not have

    view.selectRow(row.id);
    EXPECT_EQ(view.handleDeleteKey(), TolvinKeyPressResult::handled);
    // Exactly one write also proves that the two ignored key presses above wrote nothing.
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_TRUE(writes[0].rowItems().empty());
    // Only the row went; the images are untouched by the same key press.
    EXPECT_EQ(writes[0].images().size(), 3u);
    EXPECT_FALSE(view.selectedRowId());

    // The last image goes: the index moves to the new last one.
    view.imageTapped();
    ASSERT_TRUE(view.isImageSelected());
    EXPECT_EQ(view.handleDeleteKey(), TolvinKeyPressResult::handled);
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[1].images(), (std::vector<std::string> { "a.png", "b.png" }));
    // The old index 2 is out of range once two images are left, so it becomes 1.
    EXPECT_EQ(writes[1].currentImageIndex(), 1);
    EXPECT_FALSE(view.isImageSelected());

    CardData only = linkCard("Only", { "a.png" });
    CardView single(interactive(only));
    single.imageTapped();
    EXPECT_EQ(single.handleDeleteKey(), TolvinKeyPressResult::handled);
    EXPECT_TRUE(writes.back().images().empty());
    // With no image left the index stops at 0 and doesn't go to -1.
    EXPECT_EQ(writes.back().currentImageIndex(), 0);

    // An unselected or static card passes the key on.
    CardView::Configuration unselected = interactive(only);
    unselected.isSelected = false;
    CardView notSelected(unselected);
    notSelected.imageTapped();
    EXPECT_EQ(notSelected.handleDeleteKey(), TolvinKeyPressResult::ignored);
    // This card is selected but has no onCardChange, so there is nowhere to write an edit and the
    // key is passed on.
    CardView staticCard({ .card = only, .isSelected = true });
    EXPECT_EQ(staticCard.handleDeleteKey(), TolvinKeyPressResult::ignored);
}

TEST_F(CardBodiesWidgets, TapsSelectTheCardShowTheNoteFieldAndDeselectingCollapsesIt)
{
    CardView::Configuration configuration = interactive(linkCard("Taps"));
    configuration.isSelected = false;
    CardView view(configuration);
    WidgetWindow window(view, 480, 600);
    ASSERT_TRUE(window.waitUntilShown(view));

    // The fixture's onSelect only counts. The view stays unselected until update() hands it a
    // selected configuration, which is why the note placeholder does nothing yet.
    view.cardTapped();
    view.notePlaceholderTapped(); // not selected: no note field
    EXPECT_EQ(selects, 1);
    EXPECT_FALSE(view.showsNoteField());

    configuration.isSelected = true;
    view.update(configuration);
    view.cardTapped();
    // A tap on a card that is already selected doesn't report a selection again.
    EXPECT_EQ(selects, 1);
    // Taken before the field opens, to check further down that deselecting brings back the same
    // height.
    const double placeholderHeight = view.layoutHeight();
    view.notePlaceholderTapped();
    EXPECT_TRUE(view.showsNoteField());
    EXPECT_TRUE(view.noteField());

    configuration.isSelected = false;
    view.update(configuration);
    EXPECT_FALSE(view.showsNoteField());
    EXPECT_FALSE(view.noteField());
    EXPECT_EQ(view.layoutHeight(), placeholderHeight);

    // Selecting a row ends an image selection; the image tap clears the row.
    configuration.isSelected = true;
    view.update(configuration);
    view.imageTapped();
    // The id belongs to no row of the card, yet choosing it still ends the image selection.
    view.selectRow(Uuid::random());
    EXPECT_FALSE(view.isImageSelected());
    // The indices wrap at both ends: with three images, the one before 0 is 2 and the one after 2
    // is 0.
    EXPECT_EQ(CardImageView::previousIndex(0, 3), 2);
    EXPECT_EQ(CardImageView::nextIndex(2, 3), 0);
}

TEST_F(CardBodiesWidgets, DraggingARowWritesTheReorderedListOnce)
{
    std::vector<CardRowItem> rows;
    for (char label = 'A'; label <= 'E'; ++label) {
        rows.push_back(CardRowItem::todo(false));
        rows.back().label = std::string(1, label);
    }
    std::vector<std::vector<CardRowItem>> listWrites;
    KeyValueListView list({ .items = rows,
        .onItemsChange = [&](const std::vector<CardRowItem>& items) { listWrites.push_back(items); },
        .isSelected = true,
        .isInteractive = true });
    WidgetWindow window(list, 480, 600);
    ASSERT_TRUE(window.waitUntilShown(list));

    // Rows of 46, 6 apart: row 1's middle (75) moved 140 down passes rows 2 and 3.
    list.dragChanged(1, 140);
    // Row 1's middle lands at 215, past row 3's middle (179) and short of row 4's (231). The
    // target is therefore 4, counted in the list that still contains the dragged row.
    EXPECT_EQ(list.dropTargetIndex(), 4);
    list.dragEnded();
    ASSERT_EQ(listWrites.size(), 1u);
    std::string order;
    for (const auto& row : listWrites[0])
        order += row.label;
    // Taking B out moves the later rows up by one, so target 4 becomes position 3, between D and
    // E.
    EXPECT_EQ(order, "ACDBE");
    EXPECT_FALSE(list.dropTargetIndex());

    // Ticking a box writes the list once, the row's placeholder cleared with it.
    auto* box = dynamic_cast<TodoCheckbox*>(list.row(0).control());
    ASSERT_TRUE(box);
    box->click(11, 11);
    ASSERT_EQ(listWrites.size(), 2u);
    // Row 0 is A both before and after the reordering, so the check holds for either order of the
    // list.
    EXPECT_EQ(listWrites[1][0].content, (CardRowContent { CardRowContent::Todo { true } }));
}

} // namespace
} // namespace tolvin::desktop::testing
