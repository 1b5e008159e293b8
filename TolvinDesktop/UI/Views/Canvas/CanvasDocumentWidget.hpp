// Draws the canvas document: the layer records the document controller keeps, as GSK
// render nodes in snapshot_vfunc (snapshot bitmaps as textures wrapped without copying,
// a halved mipmap level of the bitmap below half size, rounded clips, borders, outset
// shadows), scaled and moved by the scroll view's viewport. The live views of HTML,
// browser and video cards (CanvasLiveSurfaceViews) are its children, drawn above every
// card layer in the order of their cards' z and framed by their surfaces' borders; a
// live card's layer under its view casts the shadow.
#pragma once

#include "Model/Kit/GObjectPtr.hpp"
#include "Model/ViewModels/Scrolling/CanvasScrollModel.hpp"
#include "Model/ViewModels/Input/CanvasPointerInteraction.hpp"
#include "Render/Background/CanvasBackgroundTile.hpp"
#include "Render/View/CanvasDocumentController.hpp"

#include <gtkmm.h>

#include <memory>
#include <unordered_map>
#include <vector>

namespace tolvin::desktop {

class CanvasLiveSurfaceViews;

class CanvasDocumentWidget final : public Gtk::Widget {
public:
    CanvasDocumentWidget(CanvasDocumentController& controller, const CanvasScrollModel& scrollView);
    ~CanvasDocumentWidget() override;

    // Below this magnification cards are drawn flat: a plain rectangle for the shadow and
    // the picture without the rounded clip.
    static constexpr double flatCardMagnification = 2.0 / 3;

    // Frames drawn so far, for tests and the benchmark.
    size_t frameCount() const { return m_frameCount; }
    // The background pattern's tile and how often it was drawn.
    const CanvasBackgroundTile& background() const { return m_background; }
    // The gestures whose feedback is drawn over the cards (the marquee, the resize grip,
    // the drop highlights); none draws none.
    void setInteraction(const CanvasPointerInteraction* interaction) { m_interaction = interaction; }
    // The live views that are this widget's children; none draws and places none.
    void setLiveViews(CanvasLiveSurfaceViews* views) { m_liveViews = views; }

protected:
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;
    void size_allocate_vfunc(int width, int height, int baseline) override;

private:
    GdkTexture* texture(const SharedSnapshotBitmap& bitmap);
    void appendFeedback(GtkSnapshot* snapshot) const;
    void appendBackground(GtkSnapshot* snapshot, const Rect& visible, double magnification);
    void appendLiveBorders(GtkSnapshot* snapshot, const std::vector<CanvasDocumentController::DrawnLayer>& drawn) const;

    CanvasDocumentController& m_controller;
    const CanvasScrollModel& m_scrollView;
    // Textures of the bitmaps drawn in the last frame; each holds its bitmap.
    // What the last frame drew each bitmap with: its texture, or under GTK's Cairo
    // renderer its Cairo node (kept with the bitmap, so that the renderer finds it
    // unchanged).
    struct RenderNodeUnref {
        void operator()(GskRenderNode* node) const { gsk_render_node_unref(node); }
    };
    struct CachedBitmap {
        SharedSnapshotBitmap bitmap;
        GObjectPtr<GdkTexture> texture;
        std::unique_ptr<GskRenderNode, RenderNodeUnref> cairoNode;
        size_t lastFrame = 0;
    };
    CachedBitmap& cached(const SharedSnapshotBitmap& bitmap);
    void appendCairoBitmap(GtkSnapshot* snapshot, const SharedSnapshotBitmap& bitmap, const graphene_rect_t& area);
    std::unordered_map<const SnapshotBitmap*, CachedBitmap> m_bitmaps;
    size_t m_frameCount = 0;
    const CanvasPointerInteraction* m_interaction = nullptr;
    CanvasLiveSurfaceViews* m_liveViews = nullptr;
    CanvasBackgroundTile m_background;
    // The background's node of the last frame, appended again while its tile and area
    // stay: the renderer finds the same node and redraws none of it. A repeat is never
    // compared by its content, so a new one every frame had the whole canvas drawn again
    // for each change, however small (a key typed into a note).
    struct BackgroundNode {
        GskRenderNode* node = nullptr;
        const SnapshotBitmap* bitmap = nullptr;
        graphene_rect_t area {};
        graphene_rect_t cell {};
    };
    BackgroundNode m_backgroundNode;
};

} // namespace tolvin::desktop
