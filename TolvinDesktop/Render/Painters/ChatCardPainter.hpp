// Chat cards drawn with Cairo and Pango: the accent-filled card with its header (icon,
// title, message-count pill) over a white preview panel holding the running trace, the
// previewed answer (its first six blocks of markdown) or a hint. The live card widget and
// the snapshot renderer both draw through `ChatCardPainter::paint`, so they match.
#pragma once

#include "Model/ViewModels/ChatPanel/ChatCardPresentation.hpp"
#include "Render/Painters/CardPainter.hpp"
#include "Render/Snapshot/SnapshotBitmap.hpp"

#include <cairo.h>

#include <functional>
#include <memory>
#include <optional>

namespace tolvin::desktop {

class ChatCardPainter final : public CardPainter {
public:
    static constexpr double cornerRadius = 7;
    static constexpr double previewCornerRadius = 5;
    static constexpr int previewMaximumBlocks = 6;

    using LivePreviewSource = std::function<std::optional<ChatCardLivePreview>(const Uuid& chatId)>;
    explicit ChatCardPainter(LivePreviewSource livePreview = {}) : m_livePreview(std::move(livePreview)) { }

    void paint(cairo_t* cr, const CanvasCard& card, Size size) const override;

    // The card over 0, 0 … size (points). Without the header, its band stays empty.
    static void paint(cairo_t* cr, const CardData& card, Size size, const std::optional<ChatCardLivePreview>& livePreview, bool showsHeader = true);
    // The header alone where the card draws it.
    static void paintHeader(cairo_t* cr, const ChatCardPresentation& presentation, Size size);

private:
    LivePreviewSource m_livePreview;
};

struct ChatCardSnapshotRenderer {
    ChatCardSnapshotRenderer() = delete;

    // The card at `size` points (each side at least 1) and `scale` pixels per point (at
    // least 1): ⌈s·w⌉ × ⌈s·h⌉ pixels, header included. Null when the size is not finite
    // or the bitmap cannot be made.
    static std::shared_ptr<SnapshotBitmap> renderSnapshotImage(const CardData& card, Size size, double scale,
        const std::optional<ChatCardLivePreview>& livePreview);
    // The header alone on a transparent bitmap of `pointSize` at `scale`.
    static std::shared_ptr<SnapshotBitmap> renderHeaderOverlayImage(const CardData& card, Size pointSize, double scale);
    // `overlay` drawn over a copy of `base` when both have the same pixel size, else `base`.
    static std::shared_ptr<SnapshotBitmap> composite(const std::shared_ptr<SnapshotBitmap>& base, const std::shared_ptr<SnapshotBitmap>& overlay);
};

} // namespace tolvin::desktop
