// Slots for new content (matched to the template, required slots, content checks, frames
// in priority order) and for existing cards (each card in the first free slot of its type),
// with the three ways a slot reaches a card: a create_cards input, an in-place content
// update, and the slot's typography.
#include "Model/Agent/Tools/WorkspaceCreateSlideTool.hpp"

#include "Platform/NumberText.hpp"
#include "Platform/Unicode.hpp"
#include "Platform/Url.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

namespace {

using Tool = WorkspaceCreateSlideTool;
using createslide::BuildError;
using createslide::SlotCardType;

// The separator depends on whether text is still empty, so the first part gets none: {"a", "b"}
// gives "a, b", and an empty list gives an empty string.
std::string joined(const std::vector<std::string>& parts)
{
    std::string text;
    for (const auto& part : parts)
        text += (text.empty() ? "" : ", ") + part;
    return text;
}

// Takes the list by value, so the caller's own order survives the sort. Error messages use it to
// list ids the same way each time.
std::vector<std::string> sortedIds(std::vector<std::string> ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

bool parsesAsURL(const std::string& text)
{
    return Url::parse(text).has_value();
}

// Both bounds are inclusive. validateSlotContent throws on a size that fails here, while
// applySlotContent skips it and leaves the card's present size.
bool isUsableTableFontSize(double size)
{
    return std::isfinite(size) && size >= WorkspaceCreateCardTool::smallestTableFontSize && size <= WorkspaceCreateCardTool::largestTableFontSize;
}

// nullopt marks a kind that a slide cannot hold. resolveExistingCardIDs turns it into an error, so
// a new slide card type needs a case here as well as in the SlotCardType switches.
std::optional<SlotCardType> slideTypeOf(CardKind kind)
{
    switch (kind) {
    case CardKind::image:
        return SlotCardType::image;
    case CardKind::richText:
        return SlotCardType::richText;
    case CardKind::table:
        return SlotCardType::table;
    default:
        return std::nullopt;
    }
}

std::string kindName(CardKind kind)
{
    return std::string(rawValue(kind));
}

} // namespace

// Checks go from the whole request down to the single slot: ids, required slots, unknown slots,
// then type, content and frame for each one. The first failure throws, and no card has been
// touched by then, because this method works on the request and the template alone.
std::vector<WorkspaceCreateSlideTool::PreparedSlot> WorkspaceCreateSlideTool::prepareSlots(const std::vector<SlotInput>& slots,
    const SlideTemplateSpec& slideTemplate, const Rect& contentFrame, bool enforceRequired, LayoutMode layoutMode, Warnings& warnings,
    ConstraintActions& constraintActions)
{
    // The pointers refer into slideTemplate.slots, so the map must not outlive that template.
    // PreparedSlot takes a copy of the spec for this reason.
    std::map<std::string, const SlideTemplateSlotSpec*> templateSlots;
    for (const auto& slot : slideTemplate.slots)
        templateSlots.emplace(slot.id, &slot);

    // The key is the trimmed id, so " title " and "title" count as duplicates. The map also keeps
    // the ids sorted, which gives provided and the error texts a fixed order.
    std::map<std::string, SlotInput> recorded;
    for (const SlotInput& slot : slots) {
        std::string id = unicode::trimmingWhitespace(slot.slotId);
        if (id.empty())
            throw BuildError("SLIDE_INVALID_SLOT_ID", "slot_id must be non-empty.");
        if (recorded.contains(id))
            throw BuildError("SLIDE_DUPLICATE_SLOT_ID", "Duplicate slot_id '" + id + "' in create_slide request.");
        recorded.emplace(id, slot);
    }
    std::vector<std::string> provided;
    for (const auto& [id, slot] : recorded)
        provided.push_back(id);

    // The caller asks for this check in create and replace mode. An upsert may send a single slot
    // and rely on cards already bound to the others.
    if (enforceRequired) {
        std::vector<std::string> required;
        std::vector<std::string> missing;
        for (const auto& slot : slideTemplate.slots) {
            if (!slot.required)
                continue;
            required.push_back(slot.id);
            if (!recorded.contains(slot.id))
                missing.push_back(slot.id);
        }
        if (!missing.empty())
            throw BuildError("SLIDE_MISSING_REQUIRED_SLOT", "Missing required slot(s) for template '" + slideTemplate.id + "': "
                    + joined(sortedIds(missing)) + ". Provided slot_ids: " + (provided.empty() ? "(none)" : joined(provided))
                    + ". Required slot_ids: " + joined(sortedIds(required)) + ".");
    }
    // This must come before the sort and the loop below. Both look specs up with at(), which would
    // throw std::out_of_range for an unknown id instead of a message that lists the valid ones.
    std::vector<std::string> unknown;
    for (const auto& id : provided) {
        if (!templateSlots.contains(id))
            unknown.push_back(id);
    }
    if (!unknown.empty()) {
        std::vector<std::string> valid;
        for (const auto& slot : slideTemplate.slots)
            valid.push_back(slot.id);
        throw BuildError("SLIDE_UNKNOWN_SLOT_ID", "Unknown slot_id(s) for template '" + slideTemplate.id + "': " + joined(unknown)
                + ". Valid slot_ids: " + joined(sortedIds(valid)) + ".");
    }

    std::vector<std::string> order = provided;
    // Higher priority comes first and equal priorities fall back to the id. With title at 10 and
    // both image and body at 5, the order is title, body, image, whatever order the request used.
    std::stable_sort(order.begin(), order.end(), [&](const std::string& a, const std::string& b) {
        const int64_t pa = templateSlots.at(a)->priority;
        const int64_t pb = templateSlots.at(b)->priority;
        return pa != pb ? pa > pb : a < b;
    });

    std::vector<PreparedSlot> prepared;
    for (const std::string& id : order) {
        const SlideTemplateSlotSpec& spec = *templateSlots.at(id);
        SlotInput input = recorded.at(id);
        const std::string typeName(createslide::slotTypeName(input.type));
        // The comparison is an exact text match between the type's name and the names in the
        // template, so a template entry spelled differently does not allow the type.
        if (std::find(spec.allowedCardTypes.begin(), spec.allowedCardTypes.end(), typeName) == spec.allowedCardTypes.end())
            throw BuildError("SLIDE_SLOT_TYPE_MISMATCH",
                "Slot '" + spec.id + "' does not allow card type '" + typeName + "'. Allowed: " + joined(spec.allowedCardTypes) + ".");
        // Runs while input still holds the slot_id as it was sent, so a content error quotes the
        // caller's own spelling.
        validateSlotContent(input);
        const Rect frame = resolveSlotFrame(spec, input.type, contentFrame, layoutMode, warnings, constraintActions);
        // From here on the slot carries the trimmed id, which equals the id of its spec and is the
        // form used as a key in the bindings.
        input.slotId = id;
        // The frame is kept as a centre and a size. The card may end up with another height than
        // the slot, and resizeCardsForSlide can then still place it around the same centre.
        prepared.push_back({ std::move(input), spec, Point { frame.midX(), frame.midY() }, frame.size });
    }
    return prepared;
}

// Throws on the first bad value and changes nothing. Rich text has no rule here, since missing
// markdown is allowed and becomes an empty text when a new card is made.
void WorkspaceCreateSlideTool::validateSlotContent(const SlotInput& slot)
{
    switch (slot.type) {
    case SlotCardType::richText:
        return;
    case SlotCardType::image: {
        const std::string url = unicode::trimmingWhitespace(slot.url.value_or(""));
        if (url.empty())
            throw BuildError("SLIDE_INVALID_IMAGE_URL", "Image slot '" + slot.slotId + "' requires a non-empty url.");
        if (!parsesAsURL(url))
            throw BuildError("SLIDE_INVALID_IMAGE_URL", "Image slot '" + slot.slotId + "' requires a valid url.");
        return;
    }
    case SlotCardType::table:
        break;
    }
    // Row widths are compared when the request holds both rows and a non-empty column list. With
    // three columns and a second row of two cells, the error reads "row 2 has 2 values but
    // table_columns has 3"; rows are counted from 1 in the message.
    if (slot.tableColumns && slot.tableRows && !slot.tableColumns->empty()) {
        const size_t columns = slot.tableColumns->size();
        for (size_t index = 0; index < slot.tableRows->size(); ++index) {
            const size_t cells = (*slot.tableRows)[index].size();
            if (cells != columns)
                throw BuildError("SLIDE_TABLE_ROW_MISMATCH", "Table slot '" + slot.slotId + "' row " + std::to_string(index + 1) + " has "
                        + std::to_string(cells) + " values but table_columns has " + std::to_string(columns) + ".");
        }
    }
    // An absent size is fine. NaN and infinity would fail the range check too, but they get their
    // own message first.
    if (slot.tableFontSize) {
        if (!std::isfinite(*slot.tableFontSize))
            throw BuildError("SLIDE_INVALID_TABLE_FONT_SIZE", "Table slot '" + slot.slotId + "' table_font_size must be a finite number.");
        if (!isUsableTableFontSize(*slot.tableFontSize))
            throw BuildError("SLIDE_INVALID_TABLE_FONT_SIZE", "Table slot '" + slot.slotId + "' table_font_size must be between 9 and 28.");
    }
}

// Builds the input for a new card, so absent markdown and table content turn into empty values.
// applySlotContent treats the same absent fields as "leave unchanged". The two must be kept in
// step when a slot gains a field.
createcards::CardInput WorkspaceCreateSlideTool::toCreateCardInput(const SlotInput& slot, Point center)
{
    createcards::CardInput input;
    input.title = slot.title;
    input.summary = slot.summary;
    input.placement = createcards::Placement { .mode = createcards::PlacementMode::coordinates, .coordinates = createcards::Coordinates { center.x, center.y } };
    switch (slot.type) {
    case SlotCardType::richText:
        input.type = createcards::CardType::richText;
        input.markdown = slot.markdown.value_or("");
        break;
    case SlotCardType::image:
        input.type = createcards::CardType::image;
        input.url = slot.url;
        break;
    case SlotCardType::table:
        input.type = createcards::CardType::table;
        input.tableColumns = slot.tableColumns.value_or(std::vector<std::string> {});
        input.tableRows = slot.tableRows.value_or(std::vector<std::vector<std::string>> {});
        input.showsRowHeaders = slot.showsRowHeaders.value_or(false);
        input.tableFontSize = slot.tableFontSize;
        break;
    }
    return input;
}

// Updates a card in place: a field missing from the slot leaves the card's value alone. The card's
// kind must already match the slot's type, which reconcile checks with kindMatches before it calls
// this.
void WorkspaceCreateSlideTool::applySlotContent(const SlotInput& slot, const SlideTemplateSlotSpec& slotSpec, CardData& card)
{
    if (slot.title)
        card.title = *slot.title;
    if (slot.summary)
        card.setSummary(slot.summary);
    switch (slot.type) {
    case SlotCardType::richText:
        // The stored RTF belongs to the text being replaced, so it is cleared together with the
        // markdown. Without that the card would hold two versions of its content.
        if (slot.markdown) {
            card.setRichText(*slot.markdown);
            card.setRichTextRTFData(std::nullopt);
        }
        // Runs even when no markdown was sent, so touching a title or body slot also brings its
        // font back to the slide style.
        applySlideTypography(slotSpec.role, card);
        return;
    case SlotCardType::image:
        if (slot.url && parsesAsURL(*slot.url))
            card.setImageURL(*slot.url);
        return;
    case SlotCardType::table:
        if (slot.tableColumns)
            card.setTableColumns(*slot.tableColumns);
        if (slot.tableRows)
            card.setTableRows(*slot.tableRows);
        if (slot.showsRowHeaders)
            card.setTableShowsRowHeaders(*slot.showsRowHeaders);
        if (slot.tableFontSize && isUsableTableFontSize(*slot.tableFontSize))
            card.setTableFontSize(*slot.tableFontSize);
        return;
    }
}

// Changes the font of rich-text cards in title and body slots; other kinds and roles keep what
// they have. It is shared by in-place updates and by createCards, so new and updated slots look
// alike.
void WorkspaceCreateSlideTool::applySlideTypography(SlideSlotRole role, CardData& card)
{
    if (card.kind != CardKind::richText)
        return;
    if (role != SlideSlotRole::title && role != SlideSlotRole::body)
        return;
    card.setRichTextFontName(std::string(role == SlideSlotRole::title ? createslide::titleFontName : createslide::bodyFontName));
    card.setRichTextFontScale(createslide::slotFontScale);
}

// Keeps the caller's order, which later decides who gets the better slot. Repeats are dropped by
// parsed id, so A, B, A gives A, B. One invalid, missing or unsupported card fails the whole list.
std::vector<Uuid> WorkspaceCreateSlideTool::resolveExistingCardIDs(const std::vector<std::string>& rawCardIDs, const CanvasCardList& cards)
{
    // The map borrows raw pointers from cards, so the list must stay alive and unchanged until the
    // method returns.
    std::map<Uuid, const CanvasCard*> cardsById;
    for (const auto& card : cards)
        cardsById.emplace(card->id, card.get());
    std::vector<Uuid> ids;
    for (const std::string& raw : rawCardIDs) {
        const auto id = Uuid::fromString(raw);
        if (!id)
            throw BuildError("SLIDE_INVALID_CARD_ID", "card_ids contains invalid UUID '" + raw + "'.");
        if (std::find(ids.begin(), ids.end(), *id) != ids.end())
            continue;
        const auto found = cardsById.find(*id);
        if (found == cardsById.end())
            throw BuildError("SLIDE_CARD_NOT_FOUND", "card_id '" + raw + "' not found on board.");
        if (!slideTypeOf(found->second->card.kind))
            throw BuildError("SLIDE_UNSUPPORTED_CARD_TYPE", "card_id '" + raw + "' has unsupported type '" + kindName(found->second->card.kind)
                    + "' for slide composition. Supported: rich_text, image, table.");
        ids.push_back(*id);
    }
    // Any other bad entry has thrown by now and a repeat needs an earlier entry, so this is
    // reached with an empty input list.
    if (ids.empty())
        throw BuildError("SLIDE_EMPTY_CARD_IDS", "card_ids must include at least one supported card.");
    return ids;
}

// Deals slots out greedily: each card in turn takes the highest-priority free slot that allows its
// type, with no going back. The order of cardIds therefore matters. If an image card comes first,
// it may take a slot that also allows tables, and a later table card must find another.
std::vector<WorkspaceCreateSlideTool::PreparedSlot> WorkspaceCreateSlideTool::prepareExistingSlots(const std::vector<Uuid>& cardIds,
    const SlideTemplateSpec& slideTemplate, const Rect& contentFrame, LayoutMode layoutMode, Warnings& warnings, ConstraintActions& constraintActions,
    const CanvasCardList& cards)
{
    // An equal count passes, so three cards may fill a template of three slots. Spare slots simply
    // stay without a card.
    if (slideTemplate.slots.size() < cardIds.size())
        throw BuildError("SLIDE_CARD_COUNT_EXCEEDS_TEMPLATE", "Template '" + slideTemplate.id + "' has " + std::to_string(slideTemplate.slots.size())
                + " slot(s), but " + std::to_string(cardIds.size()) + " card_ids were provided.");
    std::map<Uuid, const CanvasCard*> cardsById;
    for (const auto& card : cards)
        cardsById.emplace(card->id, card.get());
    // A slot that allows several types is listed under each of them, so taking it from one list
    // does not remove it from the others. The taken set covers that gap.
    std::map<std::string, std::vector<const SlideTemplateSlotSpec*>> candidates;
    for (const SlideTemplateSlotSpec* slot : slotsByPriority(slideTemplate)) {
        for (const auto& type : slot->allowedCardTypes)
            candidates[type].push_back(slot);
    }
    std::set<std::string> taken;
    std::vector<PreparedSlot> prepared;
    for (const Uuid& id : cardIds) {
        const auto found = cardsById.find(id);
        // The caller has already checked these ids against the same list, so a miss is skipped
        // instead of reported. The result can then be shorter than cardIds, which reconcile allows
        // for.
        if (found == cardsById.end())
            continue;
        const CanvasCard& card = *found->second;
        const SlotCardType type = slideTypeOf(card.card.kind).value_or(SlotCardType::richText);
        const std::string typeName(createslide::slotTypeName(type));
        auto list = candidates.find(typeName);
        if (list == candidates.end() || list->second.empty())
            throw BuildError("SLIDE_NO_COMPATIBLE_SLOT", "No available template slot for card '" + id.uppercaseString() + "' of type '" + typeName + "'.");
        // Drops slots that went to a card of another type. If slot s allows image and table and an
        // image card took it, the table list still holds s until this line.
        std::erase_if(list->second, [&](const SlideTemplateSlotSpec* slot) { return taken.contains(slot->id); });
        if (list->second.empty())
            throw BuildError("SLIDE_INSUFFICIENT_TYPE_SLOTS", "Not enough template slots of type '" + typeName + "' for provided card_ids.");
        // The lists were filled in priority order and erasing keeps that order, so the front is
        // the best slot left.
        const SlideTemplateSlotSpec* slot = list->second.front();
        list->second.erase(list->second.begin());
        taken.insert(slot->id);
        const Rect frame = resolveSlotFrame(*slot, type, contentFrame, layoutMode, warnings, constraintActions);
        prepared.push_back({ slotInputFromCard(slot->id, type, card), *slot, Point { frame.midX(), frame.midY() }, frame.size });
    }
    return prepared;
}

// Goes by slot id alone and does not ask whether the bound card still exists, so stale bindings
// are returned too.
std::vector<std::string> WorkspaceCreateSlideTool::unmentionedBoundSlotIds(const Bindings& bindings, const std::set<std::string>& mentioned)
{
    std::vector<std::string> ids;
    for (const auto& [slotId, cardId] : bindings) {
        if (!mentioned.contains(slotId))
            ids.push_back(slotId);
    }
    return ids;
}

// A required slot counts as unresolved when it has no binding, and also when its bound card is no
// longer on the board. The ids come back in template order.
std::vector<std::string> WorkspaceCreateSlideTool::unresolvedRequiredSlotIds(const SlideTemplateSpec& slideTemplate, const Bindings& bindings,
    const std::map<Uuid, SharedCanvasCard>& cardsById)
{
    std::vector<std::string> ids;
    for (const auto& slot : slideTemplate.slots) {
        if (!slot.required)
            continue;
        const auto binding = bindings.find(slot.id);
        if (binding == bindings.end() || !cardsById.contains(binding->second))
            ids.push_back(slot.id);
    }
    return ids;
}

} // namespace tolvin::desktop
