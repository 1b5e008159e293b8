// The built-in card action executions: each works on every target card, on the single
// selected card or group, or hands the whole job to the operation that owns it.
#include "Model/Services/Desktop/DesktopOpener.hpp"
#include "Model/ViewModels/CanvasImmediateActionSupport.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Model/ViewModels/CardLayoutUpdates.hpp"

#include "Platform/NumberText.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

namespace {

using Builtin = BuiltinCardActionExecution;
using Plain = BuiltinCardActionExecution::Plain;

// Carries out one built-in card action on the view model. applyBuiltinAction visits the variant in
// `execution`: actions that carry data are told apart by type, while those without data arrive as
// a Plain value and go through the switch. Its local helpers hold the shared rules: eachTarget
// walks `targets`, eachImage narrows that to image cards, and setColor ignores `targets` and works
// on the single selected card. Actions that take a typed argument resolve it first and change
// nothing when it has no usable value.
int64_t reducedRotation(int64_t degrees)
{
    // The remainder in C++ keeps the sign of the dividend, so 360 is added before the second
    // remainder: -90 stays -90, becomes 270 and remains 270, while 360 gives 0. The result lies
    // between 0 and 359.
    return ((degrees % 360) + 360) % 360;
}

// The whole text as a finite number; none for anything else.
std::optional<double> finiteNumber(const std::string& text)
{
    const auto value = NumberText::parseDouble(text);
    // NaN has to stop here because std::clamp cannot bring it into a range. Infinity is refused as
    // well, not clamped to the limit.
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

} // namespace

void CanvasViewModel::applyBuiltinAction(const BuiltinCardActionExecution& execution, const std::vector<ActionComposerResolvedArgument>& arguments,
    const std::vector<Uuid>& targets)
{
    // Each target in order, as it stands now; cards gone since are skipped.
    const auto eachTarget = [&](const std::function<void(const Uuid&, const CanvasCard&)>& body) {
        // Each card is looked up just before its turn, since the body may call updateCard and a
        // pointer collected earlier could be stale. An id listed twice is handled twice, which
        // matters for relative changes: two flips cancel out.
        for (const Uuid& id : targets)
            if (const CanvasCard* found = card(id))
                body(id, *found);
    };
    const auto eachImage = [&](const std::function<void(CardData&)>& change) {
        eachTarget([&](const Uuid& id, const CanvasCard& found) {
            if (found.card.kind == CardKind::image)
                updateCard(id, change);
        });
    };
    const auto setColor = [&](const RawCardColor& color, bool folder) {
        // Needs exactly one selected card of the matching kind, a folder node or a group node;
        // otherwise the colour is dropped without effect.
        const CanvasCard* selected = selectedSingleCardIfAny();
        if (!selected || !(folder ? selected->card.isFolderNode() : selected->card.isGroupNode()))
            return;
        const Uuid id = selected->id;
        const RawCardColor current = folder ? selected->card.folderColor() : selected->card.groupColor();
        // Colours are compared by hex alone, and choosing the one already set returns before
        // updateCard is called.
        if (current.hex == color.hex)
            return;
        updateCard(id, [&](CardData& data) { folder ? data.setFolderColor(color) : data.setGroupColor(color); });
    };

    // Each branch is compiled only for its own payload type, so the last else receives what
    // remains, the Plain value. A new struct in the variant without a branch of its own would land
    // in that switch and fail to compile.
    std::visit(
        [&](const auto& payload) {
            using Case = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<Case, Builtin::SetBoardAgentGuide>) {
                const CanvasCard* selected = selectedSingleCardIfAny();
                // Only a selected rich text card can switch the guide, on or off. Off is passed as
                // nullopt, without the card's id.
                if (selected && selected->card.kind == CardKind::richText)
                    setBoardAgentGuide(payload.enabled ? std::optional(selected->id) : std::nullopt);
            } else if constexpr (std::is_same_v<Case, Builtin::SetFieldVisibility>) {
                // Gathers only the cards for which setFieldVisibility reported a change, so the
                // layout is recalculated once after the loop, and not at all when every field was
                // already as asked.
                std::set<Uuid> changed;
                for (const Uuid& id : targets)
                    if (const auto index = cardIndex(id); index && setFieldVisibility(payload.target, payload.visible, *index))
                        changed.insert(id);
                if (!changed.empty())
                    recalculateLayoutForVisibleContentMutations(*this, changed);
            } else if constexpr (std::is_same_v<Case, Builtin::CopyField>) {
                // Positions keep the order of `targets`, and ids without a card are left out.
                // copyFieldValues is called even if none remain.
                std::vector<size_t> positions;
                for (const Uuid& id : targets)
                    if (const auto index = cardIndex(id))
                        positions.push_back(*index);
                copyFieldValues(payload.target, positions);
            } else if constexpr (std::is_same_v<Case, Builtin::CreateGroup>) {
                createGroupFromSelection(payload.layout, payload.gridColumnCount);
            } else if constexpr (std::is_same_v<Case, Builtin::SetGroupPresentation>) {
                // This and the other group cases take the group from the selection, not from
                // `targets`, and do nothing when there is none.
                if (const auto group = selectedGroupIdIfAny())
                    setGroupDisplayMode(*group, payload.mode);
            } else if constexpr (std::is_same_v<Case, Builtin::SetGroupLayout>) {
                if (const auto group = selectedGroupIdIfAny())
                    setGroupLayout(*group, payload.layout, payload.gridColumnCount);
            } else if constexpr (std::is_same_v<Case, Builtin::SortGroup>) {
                if (const auto group = selectedGroupIdIfAny())
                    sortGroup(*group, payload.criterion);
            } else if constexpr (std::is_same_v<Case, Builtin::SetFolderColor>) {
                setColor(payload.color, true);
            } else if constexpr (std::is_same_v<Case, Builtin::SetGroupColor>) {
                setColor(payload.color, false);
            } else if constexpr (std::is_same_v<Case, Builtin::SetGroupDropbox>) {
                if (const auto group = selectedGroupIdIfAny())
                    setGroupDropbox(*group, payload.isDropbox);
            } else if constexpr (std::is_same_v<Case, Builtin::SetLinkCardTemplate>) {
                if (const CanvasCard* selected = selectedSingleCardIfAny())
                    setLinkCardTemplate(selected->id, payload.isTemplate);
            } else if constexpr (std::is_same_v<Case, Builtin::SetFolderColorFromArgument>) {
                // Once the argument resolves to a colour, setColor applies the same selection
                // checks as for a fixed colour.
                if (const auto color = CanvasImmediateActionSupport::resolveFolderColor(arguments, payload.argumentName))
                    setColor(*color, true);
            } else if constexpr (std::is_same_v<Case, Builtin::SetGroupColorFromArgument>) {
                if (const auto color = CanvasImmediateActionSupport::resolveGroupColor(arguments, payload.argumentName))
                    setColor(*color, false);
            } else if constexpr (std::is_same_v<Case, Builtin::SetShadow>) {
                setShadowEnabledForSelection(payload.enabled);
            } else if constexpr (std::is_same_v<Case, Builtin::SetImageAdjustment>) {
                const auto text = CanvasImmediateActionSupport::stringArgumentValue(payload.argumentName, arguments);
                // A missing argument and text that is not a finite number both end the action
                // before an image is touched.
                const auto number = text ? finiteNumber(*text) : std::nullopt;
                if (!number)
                    return;
                // Blur has no negative side: "-0.4" becomes 0 for blur but stays -0.4 for
                // contrast, and "3" becomes 1 for either.
                const double value = payload.property == "blur" ? std::clamp(*number, 0.0, 1.0) : std::clamp(*number, -1.0, 1.0);
                eachImage([&](CardData& data) {
                    // The whole set is read, one property changed and the set written back, so the
                    // other adjustments of each image keep their values.
                    auto adjustments = data.imageAdjustments();
                    if (payload.property == "contrast")
                        adjustments.contrast = value;
                    else if (payload.property == "saturation")
                        adjustments.saturation = value;
                    else if (payload.property == "exposure")
                        adjustments.exposure = value;
                    else if (payload.property == "blur")
                        adjustments.blur = value;
                    data.setImageAdjustments(adjustments);
                });
            } else if constexpr (std::is_same_v<Case, Builtin::SetTableFontSizeFromArgument>) {
                const auto size = CanvasImmediateActionSupport::resolveTableFontSize(arguments, payload.argumentName);
                if (!size)
                    return;
                // Every table among the targets gets the same size, and other kinds are passed
                // over, so a mixed selection works.
                eachTarget([&](const Uuid& id, const CanvasCard& found) {
                    if (found.card.kind == CardKind::table)
                        updateCard(id, [&](CardData& data) { data.setTableFontSize(*size); });
                });
            } else {
                // Each case returns from the visitor lambda, so none can fall through into the
                // next.
                switch (payload) {
                case Plain::legacy:
                    return;
                case Plain::revealMoreImages: {
                    std::set<Uuid> changed;
                    eachTarget([&](const Uuid& id, const CanvasCard&) {
                        // Carries the result out of the update callback. It starts as false, so a
                        // card whose callback does not run, or finds nothing to expand, is not
                        // laid out again.
                        bool didChange = false;
                        updateCard(id, [&](CardData& data) { didChange = setLinkCardExpandedImages(true, data); });
                        if (didChange)
                            changed.insert(id);
                    });
                    if (!changed.empty())
                        recalculateLayoutForVisibleContentMutations(*this, changed);
                    return;
                }
                case Plain::runDocument:
                    return dispatchRunDocumentAction(targets);
                case Plain::openInBrowser:
                    // These ids go to openCardInBrowser without the lookup in eachTarget, so an id
                    // whose card is gone is passed on too.
                    for (const Uuid& id : targets)
                        openCardInBrowser(id);
                    return;
                case Plain::exportHTMLAsPDF:
                    return requestHTMLPDFExport();
                case Plain::exportGroupAsImage:
                    return requestGroupExport(GroupExportRequestFormat::image);
                case Plain::exportGroupAsPDF:
                    return requestGroupExport(GroupExportRequestFormat::pdf);
                case Plain::exportSelectedGroupsAsPDF:
                    return requestSelectedGroupsPDFExport();
                case Plain::openFolder:
                    if (const CanvasCard* selected = selectedSingleCardIfAny(); selected && selected->card.isFolderNode())
                        enterFolder(selected->id);
                    return;
                // Only puts the folder into edit mode; no title is changed here.
                case Plain::rename:
                    if (const CanvasCard* selected = selectedSingleCardIfAny(); selected && selected->card.isFolder())
                        enterEditMode(selected->id);
                    return;
                case Plain::ungroup:
                    if (const auto group = selectedGroupIdIfAny())
                        ungroupCards(*group);
                    return;
                case Plain::showInFinder:
                    return revealSelectionInFinder();
                case Plain::saveSelectionToCurrentFolder:
                    saveSelectionIntoCurrentFolder();
                    return;
                case Plain::removeSelection:
                    // Deletes from the current selection, not from `targets`, after passing it
                    // through filteredDeletionIds.
                    return deleteCardsWithHistory(filteredDeletionIds(selectedCardIds()));
                case Plain::rotateImageLeft:
                    // The turn is relative to each image's own angle: left from 90 stores 0, and
                    // left again stores 270.
                    return eachImage([](CardData& data) { data.setImageRotation(reducedRotation(data.imageRotation() - 90)); });
                case Plain::rotateImageRight:
                    return eachImage([](CardData& data) { data.setImageRotation(reducedRotation(data.imageRotation() + 90)); });
                case Plain::flipImageHorizontal:
                    // Each image toggles its own flag, so images that differed before still differ
                    // afterwards.
                    return eachImage([](CardData& data) { data.setImageFlipHorizontal(!data.imageFlipHorizontal()); });
                case Plain::flipImageVertical:
                    return eachImage([](CardData& data) { data.setImageFlipVertical(!data.imageFlipVertical()); });
                case Plain::resetImageCrop:
                    return eachImage([](CardData& data) { data.setImageCropRect(std::nullopt); });
                case Plain::resetImageAdjustments:
                    // A default set replaces all adjustments at once, where SetImageAdjustment
                    // touches a single property.
                    return eachImage([](CardData& data) { data.setImageAdjustments({}); });
                }
            }
        },
        execution.value);
}

} // namespace tolvin::desktop
