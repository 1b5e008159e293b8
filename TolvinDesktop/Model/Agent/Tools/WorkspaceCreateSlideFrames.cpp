// Slot frames: a template slot's normalised rectangle scaled into the slide's content,
// held to its size factors and, for image slots, to its aspect policy by layout mode,
// every correction recorded; and the prepared slots of a reflow of the bound cards.
#include "Model/Agent/Tools/WorkspaceCreateSlideTool.hpp"

#include "Platform/NumberText.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

namespace {

using Tool = WorkspaceCreateSlideTool;
using createslide::BuildError;
using createslide::LayoutMode;
using createslide::SlotCardType;

std::string twoDecimals(double value)
{
    return NumberText::formatFixed(value, 2);
}

Tool::Response::SizeValue sizeValue(const Rect& frame)
{
    return { frame.size.width, frame.size.height };
}

// Stores only the two sizes, so a change of position does not show in the action. Callers that
// keep the frame pass it as both `before` and `after`.
void record(Tool::ConstraintActions& actions, const std::string& slotId, std::string code, std::string message, const Rect& before, const Rect& after)
{
    actions.push_back({ .slotId = slotId, .code = std::move(code), .message = std::move(message), .before = sizeValue(before), .after = sizeValue(after) });
}

double ratioOf(const Rect& frame)
{
    // Width over height, so above 1 is landscape. The height must not be zero; resolveSlotFrame
    // checks this before it first asks for a ratio.
    return frame.size.width / frame.size.height;
}

// The frame reshaped toward the target ratio, as the overflow policy allows.
Rect fitted(const Rect& frame, double target, double ratio, SlideOverflowPolicy overflow)
{
    // Either side can reach the target ratio; the policy picks the one that grows (expand) or the
    // one that shrinks (otherwise). For a 400 x 200 frame, ratio 2, and a target of 1.5, expand
    // keeps the width and raises the height to about 267, while the other case keeps the height
    // and cuts the width to 300.
    const bool widen = overflow == SlideOverflowPolicy::expand ? target >= ratio : target < ratio;
    if (widen) {
        const double width = target * frame.size.height;
        return { frame.midX() - width / 2, frame.minY(), width, frame.size.height };
    }
    const double height = frame.size.width / target;
    return { frame.minX(), frame.midY() - height / 2, frame.size.width, height };
}

} // namespace

// The factors are shares of the content frame, not of the slot's own rectangle. Width and height
// are limited independently, so the result can have another aspect ratio than the frame passed in.
Rect WorkspaceCreateSlideTool::clampSlotFrame(const Rect& frame, const SlideTemplateSlotSpec& slotSpec, const Rect& contentFrame)
{
    const auto limits = [](double extent, std::optional<double> minFactor, std::optional<double> maxFactor) {
        const double minimumFactor = std::max(minFactor.value_or(0), 0.0);
        // The floor of one point applies even when the minimum factor is absent, zero or negative.
        const double minimum = std::max(extent * minimumFactor, 1.0);
        // An absent maximum means the full content extent, and a maximum below the minimum is
        // raised to it. With an extent of 1000, a minimum of 0.3 and a maximum of 0.2, both limits
        // become 300.
        const double maximum = std::max(std::max(minFactor.value_or(0), maxFactor.value_or(1)) * extent, minimum);
        return std::pair { minimum, maximum };
    };
    const auto [minWidth, maxWidth] = limits(contentFrame.size.width, slotSpec.minWidthFactor, slotSpec.maxWidthFactor);
    const auto [minHeight, maxHeight] = limits(contentFrame.size.height, slotSpec.minHeightFactor, slotSpec.maxHeightFactor);
    const double width = std::min(std::max(frame.size.width, minWidth), maxWidth);
    const double height = std::min(std::max(frame.size.height, minHeight), maxHeight);
    const Rect centred { frame.midX() - width / 2, frame.midY() - height / 2, width, height };
    // Cutting to the content comes last, so staying inside it outranks the minimum size. In
    // content spanning 0 to 1000, a slot at 900 that is 50 wide with a minimum of 200 becomes 825
    // to 1025, then 825 to 1000.
    return centred.intersection(contentFrame);
}

std::string WorkspaceCreateSlideTool::aspectPolicyDescription(const SlideAspectPolicy& policy)
{
    if (const auto* range = std::get_if<SlideAspectPolicy::Range>(&policy.value()))
        return "range[" + twoDecimals(range->min) + ", " + twoDecimals(range->max) + "]";
    if (const auto* fixed = std::get_if<SlideAspectPolicy::Fixed>(&policy.value()))
        return "fixed(" + twoDecimals(fixed->value) + ")";
    return "any";
}

Rect WorkspaceCreateSlideTool::resolveSlotFrame(const SlideTemplateSlotSpec& slotSpec, SlotCardType slotType, const Rect& contentFrame,
    LayoutMode layoutMode, Warnings& warnings, ConstraintActions& constraintActions)
{
    const std::string& id = slotSpec.id;
    const double contentWidth = contentFrame.size.width;
    const double contentHeight = contentFrame.size.height;
    // The slot's rectangle is in fractions of the content, offset by its origin. In content at
    // (100, 50) of 800 x 600, x 0.5 and width 0.5 give a left edge of 500 and a width of 400.
    const Rect templateFrame { contentFrame.minX() + slotSpec.rect.x * contentWidth, contentFrame.minY() + slotSpec.rect.y * contentHeight,
        slotSpec.rect.width * contentWidth, slotSpec.rect.height * contentHeight };
    Rect frame = templateFrame;
    const Rect clamped = clampSlotFrame(templateFrame, slotSpec, contentFrame);
    // Comparing sizes is enough: clamping keeps the centre, and a cut at the content's edge
    // changes a side.
    if (clamped.size.width != templateFrame.size.width || clamped.size.height != templateFrame.size.height) {
        warnings.push_back("slot '" + id + "' size clamped to template constraints.");
        record(constraintActions, id, "SLIDE_SLOT_SIZE_CLAMPED", "Clamped slot size using min/max constraints.", templateFrame, clamped);
        frame = clamped;
    }
    // The aspect policy applies to image slots alone; other types finish with the clamped frame.
    if (slotType != SlotCardType::image)
        return frame;
    // Written as negated comparisons so that NaN is refused along with zero and negative sides,
    // before the division below.
    if (!(frame.size.width > 0) || !(frame.size.height > 0))
        throw BuildError("SLIDE_NON_POSITIVE_IMAGE_SLOT", "slot '" + id + "' resolved to non-positive size for image placement.");
    const double ratio = ratioOf(frame);
    if (!slotSpec.aspectPolicy || slotSpec.aspectPolicy->contains(ratio))
        return frame;

    const SlideAspectPolicy& policy = *slotSpec.aspectPolicy;
    const std::string policyText = aspectPolicyDescription(policy);
    const std::string aspect = "slot '" + id + "' frame aspect " + twoDecimals(ratio);
    switch (layoutMode) {
    case LayoutMode::free:
        warnings.push_back(aspect + " violates " + policyText + "; kept due to layout_mode=free.");
        record(constraintActions, id, "SLIDE_ASPECT_POLICY_SKIPPED_FREE", "Skipped auto-correction because layout_mode is free.", frame, frame);
        return frame;
    case LayoutMode::fixed:
        // Warnings and actions already added to the caller's lists, such as a size clamp, stay
        // there when this throws.
        throw BuildError("SLIDE_ASPECT_POLICY_VIOLATION", aspect + " violates aspect_policy " + policyText + ".");
    case LayoutMode::adaptive:
        break;
    }
    // Reached only in adaptive mode, so the overflow policy has no effect on the free and fixed
    // modes.
    if (slotSpec.overflowPolicy == SlideOverflowPolicy::clip) {
        warnings.push_back(aspect + " violates " + policyText + "; keeping frame with overflow_policy=clip.");
        record(constraintActions, id, "SLIDE_ASPECT_POLICY_CLIPPED", "Retained template frame because overflow_policy=clip.", frame, frame);
        return frame;
    }
    // A range moves the ratio to its nearest end: 2.4 against [1.33, 1.78] gives 1.78.
    double target = ratio;
    if (const auto* range = std::get_if<SlideAspectPolicy::Range>(&policy.value()))
        target = std::min(std::max(ratio, range->min), range->max);
    else if (const auto* fixed = std::get_if<SlideAspectPolicy::Fixed>(&policy.value()))
        target = fixed->value;
    // Reshaping can break the size limits, so the frame is clamped again, which may undo the new
    // ratio. A 1000 x 500 frame filling its content, expanded toward 1.5, grows to about 667 high
    // and is cut back to 500.
    const Rect fit = clampSlotFrame(fitted(frame, target, ratio, slotSpec.overflowPolicy), slotSpec, contentFrame);
    const double fittedRatio = ratioOf(fit);
    // Tested against the policy rather than the target, so a clamped result that missed the target
    // still passes if the policy accepts its ratio.
    if (!policy.contains(fittedRatio))
        throw BuildError("SLIDE_ADAPTIVE_RESOLVE_FAILED", aspect + " violates aspect_policy " + policyText + "; adaptive resolve failed.");
    warnings.push_back(aspect + " exceeded " + policyText + "; auto-fit adjusted frame to " + twoDecimals(fittedRatio) + " using layout_mode=adaptive.");
    record(constraintActions, id, "SLIDE_ASPECT_POLICY_ADJUSTED", "Adjusted frame to satisfy aspect policy.", frame, fit);
    return fit;
}

// The pointers refer into `slideTemplate.slots`, so the template must outlive the result and its
// slots must not be changed meanwhile.
std::vector<const SlideTemplateSlotSpec*> WorkspaceCreateSlideTool::slotsByPriority(const SlideTemplateSpec& slideTemplate)
{
    std::vector<const SlideTemplateSlotSpec*> slots;
    for (const auto& slot : slideTemplate.slots)
        slots.push_back(&slot);
    std::stable_sort(slots.begin(), slots.end(), [](const auto* a, const auto* b) {
        // Higher priority comes first and equal priorities go by id, which makes the order
        // independent of how the template lists its slots unless both match.
        return a->priority != b->priority ? a->priority > b->priority : a->id < b->id;
    });
    return slots;
}

SlotCardType WorkspaceCreateSlideTool::slotTypeOfKind(CardKind kind)
{
    switch (kind) {
    case CardKind::image:
        return SlotCardType::image;
    case CardKind::table:
        return SlotCardType::table;
    // Every kind other than image and table counts as rich text, also when checked against a
    // slot's allowed types.
    default:
        return SlotCardType::richText;
    }
}

WorkspaceCreateSlideTool::SlotInput WorkspaceCreateSlideTool::slotInputFromCard(const std::string& slotId, SlotCardType type, const CanvasCard& card)
{
    const CardData& data = card.card;
    SlotInput input { .slotId = slotId, .type = type, .title = data.title, .summary = data.summary(), .markdown = data.richText() };
    if (data.kind == CardKind::image)
        input.url = data.imageURL();
    // Table content is read only from table cards; other kinds get empty rows and columns, no row
    // headers and the default font size.
    const bool isTable = data.kind == CardKind::table;
    input.tableColumns = isTable ? data.tableColumns() : std::vector<std::string> {};
    input.tableRows = isTable ? data.tableRows() : std::vector<std::vector<std::string>> {};
    input.showsRowHeaders = isTable && data.tableShowsRowHeaders();
    input.tableFontSize = isTable ? data.tableFontSize() : WorkspaceCreateCardTool::defaultTableFontSize;
    return input;
}

// Slots without a binding, and bindings whose card is not in `cards`, are left out silently. A
// card of a disallowed type or a frame that cannot be resolved throws, and no slots are returned.
std::vector<WorkspaceCreateSlideTool::PreparedSlot> WorkspaceCreateSlideTool::prepareBoundSlotsForReflow(const Bindings& bindings,
    const SlideTemplateSpec& slideTemplate, const Rect& contentFrame, LayoutMode layoutMode, Warnings& warnings, ConstraintActions& constraintActions,
    const CanvasCardList& cards)
{
    // Holds plain pointers into `cards`, which must stay unchanged while the loop runs.
    std::map<Uuid, const CanvasCard*> cardsById;
    for (const auto& card : cards)
        cardsById.emplace(card->id, card.get());
    std::vector<PreparedSlot> prepared;
    prepared.reserve(bindings.size());
    for (const SlideTemplateSlotSpec* slot : slotsByPriority(slideTemplate)) {
        const auto binding = bindings.find(slot->id);
        if (binding == bindings.end())
            continue;
        const auto found = cardsById.find(binding->second);
        if (found == cardsById.end())
            continue;
        const CanvasCard& card = *found->second;
        // The type comes from the card as it is now, so a binding is checked afresh against the
        // template on each reflow.
        const SlotCardType type = slotTypeOfKind(card.card.kind);
        const std::string typeName(createslide::slotTypeName(type));
        if (std::find(slot->allowedCardTypes.begin(), slot->allowedCardTypes.end(), typeName) == slot->allowedCardTypes.end())
            throw BuildError("SLIDE_BOUND_SLOT_TYPE_MISMATCH", "slot '" + slot->id + "' is bound to card " + card.id.uppercaseString() + " of type '"
                    + typeName + "' which is not allowed by template '" + slideTemplate.id + "'.");
        const Rect frame = resolveSlotFrame(*slot, type, contentFrame, layoutMode, warnings, constraintActions);
        // The position handed on is the frame's centre, not its top-left corner.
        prepared.push_back({ slotInputFromCard(slot->id, type, card), *slot, Point { frame.midX(), frame.midY() }, frame.size });
    }
    return prepared;
}

} // namespace tolvin::desktop
