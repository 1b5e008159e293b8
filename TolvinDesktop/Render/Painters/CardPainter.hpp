// Off-screen painters: each draws one kind of card into a Cairo context in points (the
// caller has scaled to pixels). `CardPainterRegistry` picks the painter for a card's kind,
// falling back to the generic one, and renders a snapshot bitmap.
#pragma once

#include "Model/Components/InteractiveZones.hpp"
#include "Model/Models/CanvasCard.hpp"
#include "Model/Models/CardKind.hpp"
#include "Model/ViewModels/Chat/ChatCardLivePreview.hpp"
#include "Render/Snapshot/SnapshotBitmap.hpp"

#include <cairo.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tolvin::desktop {

class CardPainter {
public:
    virtual ~CardPainter() = default;
    // Draws `card` filling 0, 0 … size.width, size.height.
    virtual void paint(cairo_t* cr, const CanvasCard& card, Size size) const = 0;
    // The clickable controls of the picture `paint` draws at `size`, in card coordinates,
    // as the live card reports them; none by default.
    virtual InteractiveZoneList zones(const CanvasCard& card, Size size) const;
    // Whether painting `card` may take long and reads nothing but the card, so that it may
    // run on a worker thread while the main loop goes on; false by default.
    virtual bool paintsOnWorker(const CanvasCard&) const { return false; }
    // What stands for the card while its picture is painted on a worker and it has none
    // yet: cheap, drawn on the main loop; nothing by default.
    virtual void paintPlaceholder(cairo_t*, const CanvasCard&, Size) const { }
};

// What painters read besides the card: cached images (a link card's current image, by the
// URL the card names; null when not ready) and the number of cards inside a folder.
struct CardPainterSources {
    std::function<SharedSnapshotBitmap(const std::string& url)> images {};
    std::function<std::optional<int64_t>(const Uuid& folderId)> folderItemCount {};
    // The live turn a chat card shows; none when the chat is idle.
    std::function<std::optional<ChatCardLivePreview>(const Uuid& chatId)> chatLivePreview {};
    // An image card's picture by the URL it names (null when not ready); `images` when unset.
    std::function<SharedSnapshotBitmap(const std::string& url)> imageCardImages {};
    // Whether an image card lies in a slide's visual group (its picture is then fitted).
    std::function<bool(const Uuid& cardId)> isInSlideVisualGroup {};
    // A video card's still: the picture at its thumbnail URL, else the thumbnail store's
    // cached frame; never starts a generation.
    std::function<SharedSnapshotBitmap(const CardData& card)> videoThumbnail {};
};

class CardPainterRegistry {
public:
    // Starts with the painters of text, link and folder cards and the generic one for
    // every other kind.
    explicit CardPainterRegistry(CardPainterSources sources = {});

    void setPainter(CardKind kind, std::shared_ptr<const CardPainter> painter);
    const CardPainter& painter(CardKind kind) const;

    // The card drawn at `scale` pixels per point over `drawnSize(card, targetSize)`
    // points; null when the size or scale is not finite or positive, or the bitmap cannot
    // be made. The bitmap's point size is the drawn size.
    std::shared_ptr<SnapshotBitmap> render(const CanvasCard& card, Size targetSize, double scale) const;
    // The painter's placeholder for the card, drawn as `render` draws the card.
    std::shared_ptr<SnapshotBitmap> renderPlaceholder(const CanvasCard& card, Size targetSize, double scale) const;

    // The size asked for with each side raised to the card's minimum: no card's view is
    // drawn smaller, and the layer frame is raised the same way, so the bitmap covers the
    // frame the card is shown in (a folder stored 360 wide is drawn 450 wide).
    static Size drawnSize(const CanvasCard& card, Size targetSize);

    // The clickable controls of the card's picture drawn at `drawnSize` points.
    InteractiveZoneList zones(const CanvasCard& card, Size drawnSize) const { return painter(card.card.kind).zones(card, drawnSize); }

private:
    std::shared_ptr<SnapshotBitmap> draw(const CanvasCard& card, Size targetSize, double scale,
        void (CardPainter::*paint)(cairo_t*, const CanvasCard&, Size) const) const;

    std::array<std::shared_ptr<const CardPainter>, 9> m_painters;
};

} // namespace tolvin::desktop
