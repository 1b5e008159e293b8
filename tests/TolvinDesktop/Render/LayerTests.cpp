/*
 * Checks the layer side of card rendering: a pool that lends a layer to a card id and takes it
 * back, and the functions that turn a card's kind and state into layer properties. Appearance
 * works in two steps: a state value is computed from the card, the layer and the inputs, then
 * written to the layer, with the return value telling whether anything changed. Colour, border and
 * shadow choices are functions of their arguments and are checked with bare values. Layers are
 * plain objects here, so results are read straight from their fields without a canvas or main
 * loop.
 */
#include "Render/Layers/LayerAppearance.hpp"
#include "Render/Layers/LayerPool.hpp"
#include "Model/Models/SystemColors.hpp"

#include <gtest/gtest.h>

namespace tolvin::desktop {
namespace {

TEST(RenderCoreLayers, PoolHandsOutTheLayerRecycledLastWithItsStateReset)
{
    LayerPool pool;
    const Uuid a = Uuid::random(), b = Uuid::random(), c = Uuid::random();
    CardLayer& layerA = pool.dequeue(a);
    CardLayer* addressB = &pool.dequeue(b);
    // The layer is dirtied while card a holds it, so the zero border and empty contents checked at
    // the end can come only from the pool's reset.
    layerA.borderWidth = 2;
    layerA.contents = SnapshotBitmap::create(2, 2);
    EXPECT_EQ(&pool.dequeue(a), &layerA) << "a card keeps its one layer";
    EXPECT_TRUE(pool.recycle(a));
    EXPECT_TRUE(pool.recycle(b));
    // A second recycle of the same id finds no layer in use and says so. Accepting it would put
    // one layer on the free list twice, and two cards could then share it.
    EXPECT_FALSE(pool.recycle(b));

    // Free layers come back last in, first out: a was recycled, then b, so card c gets b's layer,
    // renamed for c, and the next new card gets a's.
    CardLayer& reused = pool.dequeue(c);
    EXPECT_EQ(&reused, addressB);
    EXPECT_EQ(reused.name, "card-" + c.uppercaseString());
    EXPECT_EQ(&pool.dequeue(Uuid::random()), &layerA);
    EXPECT_EQ(layerA.borderWidth, 0);
    EXPECT_FALSE(layerA.contents);
}

TEST(RenderCoreLayers, ShadowDesignedYUpFallsBelowTheCardOnTheCanvas)
{
    // Designed as (-2, -3) in a y-up system: left and down. The canvas grows y downward.
    EXPECT_EQ(CardShadows::canvas.canvasOffset(), (Size { -2, 3 }));
    // The height sign is what matters: -3 in the design becomes +3 here, and a positive height
    // moves the shadow down on the canvas.
    CardLayer layer;
    applyCardShadowStyle(layer, true, 5, CardShadows::canvas);
    EXPECT_GT(layer.shadow.offset.height, 0);
    EXPECT_EQ(layer.shadow.opacity, 0.08);
    EXPECT_EQ(layer.shadow.pathCornerRadius, 5);
    applyCardShadowStyle(layer, false, 5, CardShadows::canvas);
    EXPECT_EQ(layer.shadow.opacity, 0);
    EXPECT_FALSE(layer.shadow.pathCornerRadius);
    EXPECT_EQ(layer.shadow.radius, 6) << "turning it off keeps colour, radius and offset";
}

TEST(RenderCoreLayers, AppearanceByKindSelectionAndTaskAppliedOnlyWhenChanged)
{
    CanvasCard link(CardData::create(CardKind::link, "Link"), { 0, 0 });
    CardLayer layer;
    layer.contents = SnapshotBitmap::create(1, 1);
    LayerAppearanceInputs inputs { .frame = { 0, 0, 360, 200 }, .selected = true };
    auto state = layerAppearance(link, layer, inputs);
    EXPECT_EQ(state.borderWidth, 2);
    EXPECT_EQ(state.borderColor, LayerPalette::selectionBorder);
    EXPECT_EQ(state.backgroundColor, LayerPalette::white);
    EXPECT_TRUE(state.shadowEnabled);
    EXPECT_TRUE(applyLayerAppearance(layer, state));
    EXPECT_FALSE(applyLayerAppearance(layer, state)) << "the same inputs write nothing";
    // The comparison is with the layer's present values, not with the last state applied. A cache
    // of the last state would miss this change and leave the layer hidden.
    layer.hidden = true; // changed elsewhere (eviction)
    EXPECT_TRUE(applyLayerAppearance(layer, state));

    inputs.taskBorderColor = Rgba { 0.5, 0.4, 0.65, 1 };
    // Selection is switched off because a selected card showed the selection colour above. Now the
    // task colour is free to show.
    inputs.selected = false;
    EXPECT_EQ(layerAppearance(link, layer, inputs).borderColor, inputs.taskBorderColor);

    // Without contents a link layer hides; an editable card hides and drops its shadow.
    CardLayer empty;
    EXPECT_TRUE(layerAppearance(link, empty, {}).shouldHideLayer);
    auto editing = layerAppearance(link, layer, { .isEditable = true });
    EXPECT_TRUE(editing.shouldHideLayer);
    EXPECT_FALSE(editing.shadowEnabled);

    CanvasCard image(CardData::create(CardKind::image, "Image"), { 0, 0 });
    EXPECT_EQ(layerAppearance(image, layer, {}).backgroundColor, LayerPalette::clear);
    EXPECT_FALSE(layerAppearance(image, layer, { .imageHasTransparentBackground = true }).shadowEnabled);
}

TEST(RenderCoreLayers, GroupBackgroundsDarkenWhenSelectedAndVanishWhenNearlyClear)
{
    const Rgba color { 0.5, 0.6, 1.0, 1 };
    EXPECT_EQ(resolvedGroupBackgroundColor(color, false), color);
    // Selecting multiplies the channels by 0.9: blue goes from 1.0 to 0.9 and red from 0.5 to
    // 0.45.
    const Rgba selected = resolvedGroupBackgroundColor(color, true);
    EXPECT_DOUBLE_EQ(selected.blue, 0.9);
    EXPECT_DOUBLE_EQ(selected.red, 0.45);
    // An alpha of 0.001 counts as no background, and this holds for a selected group too, so
    // darkening does not bring the colour back.
    EXPECT_EQ(resolvedGroupBackgroundColor(color.withAlpha(0.001), true), LayerPalette::clear);
}

TEST(RenderCoreLayers, AgentColoursLiveBordersAndEditorAppearance)
{
    // Outlines and task borders: the agent's accent, else the palette's blue or the task
    // fallback "#7E6AA6FF".
    const Rgba purpleAccent = nsColor(palette(DedicatedAgentAccentPreset::purple).accentHex, systemBlue);
    EXPECT_EQ(selectionOutlineColor(std::nullopt), LayerPalette::selectionBorder);
    EXPECT_EQ(selectionOutlineColor(DedicatedAgentAccentPreset::purple), purpleAccent);
    // The fallback's hex pairs are divided by 255, and its last pair, FF, gives the alpha of 1.
    EXPECT_EQ(delegatedTaskBorderColor(std::nullopt), (Rgba { 0x7E / 255.0, 0x6A / 255.0, 0xA6 / 255.0, 1 }));
    EXPECT_EQ(delegatedTaskBorderColor(DedicatedAgentAccentPreset::purple), purpleAccent);

    const Rgba task { 0.1, 0.2, 0.3, 1 };
    const Rgba outline { 0.9, 0.8, 0.7, 1 };
    // A task colour gives a border even to a deselected card. Without one, a deselected card has
    // the default empty border and an edited card takes the outline colour.
    EXPECT_EQ(directLiveSurfaceBorder(CanvasCardState::deselected, task, outline), (DirectLiveSurfaceBorder { 2, task }));
    EXPECT_EQ(directLiveSurfaceBorder(CanvasCardState::deselected, std::nullopt, outline), DirectLiveSurfaceBorder {});
    EXPECT_EQ(directLiveSurfaceBorder(CanvasCardState::editable, std::nullopt, outline), (DirectLiveSurfaceBorder { 2, outline }));

    // The shadow moves from the canvas to the editor while a card is edited; a card that
    // cannot cast one casts it nowhere.
    const CardData table = CardData::create(CardKind::table, "Table");
    EXPECT_TRUE(shouldRenderCanvasShadow(table, false, false));
    EXPECT_FALSE(shouldRenderEditShadow(table, false, false));
    EXPECT_FALSE(shouldRenderCanvasShadow(table, true, false));
    EXPECT_TRUE(shouldRenderEditShadow(table, true, false));
    const CardData image = CardData::create(CardKind::image, "Image");
    EXPECT_FALSE(shouldRenderEditShadow(image, true, true));

    EXPECT_EQ(editorLayerBackgroundColor(image), LayerPalette::clear);
    EXPECT_EQ(editorLayerBackgroundColor(table), LayerPalette::white);
    CardData group = CardData::create(CardKind::folder, "Group");
    // Groups and folders share one card kind, so the role must be set for the background to turn
    // clear. The plain folder below stays white.
    group.setFolderNodeRole(FolderNodeRole::group);
    EXPECT_EQ(editorLayerBackgroundColor(group), LayerPalette::clear);
    EXPECT_EQ(editorLayerBackgroundColor(CardData::create(CardKind::folder, "Folder")), LayerPalette::white);

    // The shadow plane: visible, clear, borderless, its bitmap gone, casting the shadow.
    CardLayer layer;
    // Each of these starts with the opposite of what the shadow plane needs, so a property that
    // applyShadowPlane left alone would fail a check below.
    layer.hidden = true;
    layer.backgroundColor = LayerPalette::white;
    layer.borderWidth = 2;
    layer.borderColor = outline;
    applyShadowPlane(layer, { 10, 20, 300, 200 }, cardCornerRadius, 7, true);
    EXPECT_TRUE(layer.attached);
    EXPECT_FALSE(layer.hidden);
    EXPECT_EQ(layer.frame, (Rect { 10, 20, 300, 200 }));
    EXPECT_EQ(layer.zPosition, 7);
    EXPECT_EQ(layer.backgroundColor, LayerPalette::clear);
    EXPECT_EQ(layer.borderWidth, 0);
    EXPECT_FALSE(layer.borderColor);
    EXPECT_EQ(layer.shadow.opacity, CardShadows::canvas.opacity);
    EXPECT_EQ(layer.shadow.pathCornerRadius, cardCornerRadius);
}

} // namespace
} // namespace tolvin::desktop
