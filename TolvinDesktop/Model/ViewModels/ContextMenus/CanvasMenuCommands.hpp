// What the canvas context menus' entries do: each command reads the payload it expects,
// changes the board through the canvas model as one undo step, and brings the canvas
// document view up to date. A payload of another kind, or one naming a card no longer on
// the board, does nothing. Publishing goes to CanvasShareCommands.
#pragma once

#include "Model/Models/CanvasCard.hpp"
#include "Model/ViewModels/ContextMenus/MenuSpec.hpp"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tolvin::desktop {

class CanvasViewModel;
class CanvasShareCommands;
class ICanvasDocumentView;

class CanvasMenuCommands {
public:
    // The view's side of the commands that the document-view seam does not carry; empty
    // functions are skipped.
    struct Hooks {
        std::function<void(const Uuid&)> recycleLayer {};
        std::function<void(const Uuid&)> removeCardState {};
        // Without it the mode changes at once.
        std::function<void(const Uuid&, GroupDisplayMode)> animateSliderTransition {};
        // Restyles the card's layer after its shadow flag changed, without animation;
        // `cornerRadius` is the shadow path's.
        std::function<void(const CanvasCard&, double cornerRadius)> restyleShadow {};
        std::function<bool(const CanvasCard&)> cardSupportsShadow {};
        std::function<void(const std::vector<std::filesystem::path>&)> revealInFileManager {};
        std::function<void()> updateActionInputView {};
        std::function<void()> updateMiniPromptView {};
    };

    static constexpr double groupShadowCornerRadius = 8;
    static constexpr double cardShadowCornerRadius = 5;

    CanvasMenuCommands(CanvasViewModel& model, ICanvasDocumentView& view);
    CanvasMenuCommands(CanvasViewModel& model, ICanvasDocumentView& view, Hooks hooks, CanvasShareCommands* share = nullptr);

    // Runs the entry's command with its payload.
    void perform(CanvasMenuAction action, const MenuPayload& payload);
    void perform(const MenuEntry& entry) { perform(entry.action, entry.payload); }

    // The field commands; the one-way pair is for entries that want a single direction.
    void copyFieldValue(const MenuPayload& payload);
    void toggleFieldVisibility(const MenuPayload& payload);
    void hideField(const MenuPayload& payload);
    void unhideField(const MenuPayload& payload);
    // The text the field copies; none when it has none.
    static std::optional<std::string> fieldValue(const FieldContextMenuPayload& payload, const CardData& card);

private:
    enum class FieldChange { toggle, hide, show };
    void changeField(const MenuPayload& payload, FieldChange change);

    void createAt(CanvasMenuAction action, Point point);
    void createRichTextCard(Point point);
    void editFirstSelectedCard();
    void openBrowserTab(const BrowserOpenTabPayload& payload);
    void setFolderColor(const FolderColorPayload& payload);
    void setGroupColor(const GroupColorPayload& payload);
    void toggleCardShadow(const std::vector<Uuid>& ids);
    void groupSelectionIntoGrid(int columnCount);
    void removeCard(const Uuid& id);
    void showCardInFinder(const Uuid& id);
    void refreshAfterLayerChange(const Uuid& id);
    bool supportsShadow(const CanvasCard& card) const;

    CanvasViewModel& m_model;
    ICanvasDocumentView& m_view;
    Hooks m_hooks;
    CanvasShareCommands* m_share;
};

} // namespace tolvin::desktop
