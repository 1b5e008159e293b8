/*
 * Turns JSON cards into canvas cards, plays JSON operations on a model and reads the outcome back
 * as JSON. The constructor assigns the ids first and builds the cards second; run() then loads
 * them, passes the operations one by one to runOperation() and ends with report(). Two maps filled
 * by the constructor join the ends: id() turns names into ids on the way in, name() turns ids back
 * into names on the way out. The small readers at the top throw on a wrong type and leave defaults
 * to their callers.
 */
#include "Model/ViewModels/BoardOperationScript.hpp"

#include "Platform/Enum.hpp"

#include <chrono>
#include <cstdio>
#include <stdexcept>

namespace tolvin::desktop {

namespace {

// Being noreturn, it lets the checks below go on to dereference the tested value without an else
// branch.
[[noreturn]] void fail(const std::string& message) { throw std::invalid_argument(message); }

// The result refers into `value`, so the JSON has to outlive its use; `what` is only the subject
// of the error message.
const AnyCodableValue::Array& requiredArray(const AnyCodableValue& value, std::string_view what)
{
    const auto* array = value.arrayValue();
    if (!array)
        fail(std::string(what) + " must be a JSON array.");
    return *array;
}

// A missing key and an explicit null both give nullopt, which callers turn into a default. A value
// of another type throws, so a mistyped field is not quietly replaced by that default.
std::optional<double> number(const AnyCodableValue& object, std::string_view key)
{
    const AnyCodableValue* value = object[key];
    if (!value || value->isNull())
        return std::nullopt;
    const auto number = value->numberValue();
    if (!number)
        fail("\"" + std::string(key) + "\" must be a number.");
    return number;
}

// Follows the same rule as number(): absent or null gives nullopt, another type throws.
std::optional<std::string> text(const AnyCodableValue& object, std::string_view key)
{
    const AnyCodableValue* value = object[key];
    if (!value || value->isNull())
        return std::nullopt;
    const std::string* string = value->stringValue();
    if (!string)
        fail("\"" + std::string(key) + "\" must be a string.");
    return *string;
}

// E cannot be deduced from the arguments, so each call names it. `key` only words the message: an
// unmatched "diagonal" read as an axis is reported as "diagonal" is no axis.
template<typename E>
E enumValue(const std::string& raw, std::string_view key)
{
    const auto value = fromRawValue<E>(raw);
    if (!value)
        fail("\"" + raw + "\" is no " + std::string(key) + ".");
    return *value;
}

} // namespace

// Throws at the first bad entry, so a constructed script has an id for each of its cards.
BoardOperationScript::BoardOperationScript(const AnyCodableValue& cards)
{
    const auto& entries = requiredArray(cards, "The cards");
    // Names first, so that parents and members may name cards that come later.
    for (const auto& entry : entries) {
        const auto name = text(entry, "id");
        if (!name)
            fail("Every card needs an \"id\".");
        // Without this check emplace() would keep the first card's id, and both cards would be
        // built with it.
        if (m_idByName.contains(*name))
            fail("The id \"" + *name + "\" is used twice.");
        Uuid assigned {};
        if (const auto parsed = Uuid::fromString(*name)) {
            assigned = *parsed;
        } else {
            // Holds the 36 characters of a UUID and the terminator. The number counts every name
            // so far, UUIDs included: after "a" and a card named by a UUID, "c" is third and gets
            // the id ending in 000000000003.
            char uuid[37];
            std::snprintf(uuid, sizeof uuid, "00000000-0000-0000-0000-%012zu", m_idByName.size() + 1);
            assigned = *Uuid::fromString(uuid);
        }
        m_idByName.emplace(*name, assigned);
        m_nameById.emplace(assigned, *name);
    }
    for (const auto& entry : entries)
        m_cards.push_back(makeSharedCard(cardFromJSON(entry)));
}

// The map comes first because only it knows the ids made up for plain names. A UUID that is no
// card's name still stands for itself, so operations may mention ids outside the cards file.
Uuid BoardOperationScript::id(const std::string& name) const
{
    if (const auto found = m_idByName.find(name); found != m_idByName.end())
        return found->second;
    if (const auto parsed = Uuid::fromString(name))
        return *parsed;
    // A name of no card stands for an id no card has.
    return *Uuid::fromString("FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF");
}

// Falls back to the UUID itself, so a report can also show ids that the cards file never named.
std::string BoardOperationScript::name(const Uuid& id) const
{
    const auto found = m_nameById.find(id);
    return found == m_nameById.end() ? id.uppercaseString() : found->second;
}

// Relies on the first pass of the constructor: the card's own id, its parent and its members are
// all looked up through id(), which would take a name not yet registered for an unknown one.
CanvasCard BoardOperationScript::cardFromJSON(const AnyCodableValue& json) const
{
    const AnyCodableValue* group = json["group"];
    // A "group" decides the kind alone; "kind" is then not even read, so a wrong value there
    // raises no error.
    const CardKind kind = group ? CardKind::folder : enumValue<CardKind>(text(json, "kind").value_or("link"), "card kind");
    CardCreationParameters parameters;
    // Dereferenced unchecked, since the constructor has already refused entries without an "id".
    // The id also serves as the title when none is given.
    parameters.id = id(*text(json, "id"));
    CardData data = CardData::create(kind, text(json, "title").value_or(*text(json, "id")), parameters);
    const auto ids = [this](const AnyCodableValue& object, std::string_view key) { return idList(object, key); };
    if (group) {
        data.setFolderNodeRole(enumValue<FolderNodeRole>(text(*group, "role").value_or("group"), "node role"));
        data.setFolderLayout(enumValue<FolderLayout>(text(*group, "layout").value_or("freeform"), "layout"));
        data.setGroupDisplayMode(enumValue<GroupDisplayMode>(text(*group, "displayMode").value_or("all_cards"), "display mode"));
        data.setGroupKind(enumValue<GroupKind>(text(*group, "kind").value_or("regular"), "group kind"));
        data.setSlideLayoutMode(enumValue<SlideLayoutMode>(text(*group, "slideLayoutMode").value_or("adaptive"), "slide layout mode"));
        // The cast drops a fraction, so 2.7 becomes 2 columns. Without the key the count stays as
        // CardData::create() left it.
        if (const auto columns = number(*group, "columns"))
            data.setGridColumnCount(static_cast<int64_t>(*columns));
        data.setOrderedChildIDs(ids(*group, "orderedChildIDs"));
        if (const auto active = text(*group, "activeChildID"))
            data.setActiveChildID(id(*active));
        // More lenient than the other fields: a value that is no boolean counts as false instead
        // of throwing.
        if (const AnyCodableValue* dropbox = (*group)["dropbox"])
            data.setIsDropbox(dropbox->boolValue().value_or(false));
        std::vector<GroupStack> stacks;
        // The keys in a stack end in "Id" and "Ids", those of the group around it in "ID" and
        // "IDs". A misspelt optional key reads as absent and raises no error.
        if (const AnyCodableValue* stored = (*group)["stacks"]) {
            for (const auto& stack : requiredArray(*stored, "\"stacks\"")) {
                const auto anchor = text(stack, "anchorId");
                if (!anchor)
                    fail("Every stack needs an \"anchorId\".");
                stacks.push_back({ .axis = enumValue<GroupStackAxis>(text(stack, "axis").value_or("horizontal"), "axis"),
                    .anchorId = id(*anchor),
                    .orderedIds = ids(stack, "orderedIds"),
                    .crossOffset = number(stack, "crossOffset").value_or(0) });
            }
        }
        data.setGroupStacks(std::move(stacks));
    }
    const auto parent = text(json, "parent");
    // Moves `data` into the card, so every folder setting has to be made above this point.
    CanvasCard card(std::move(data), { number(json, "x").value_or(0), number(json, "y").value_or(0) },
        parent ? std::optional(id(*parent)) : std::nullopt, Date {});
    card.actualWidth = number(json, "width").value_or(CanvasCard::unmeasuredWidth);
    card.actualHeight = number(json, "height").value_or(CanvasCard::unmeasuredHeight);
    card.zIndex = static_cast<int64_t>(number(json, "z").value_or(0));
    return card;
}

// The message reads "op" unchecked, so call this only after runOperation() has made sure that it
// is there.
Uuid BoardOperationScript::requiredId(const AnyCodableValue& operation, std::string_view key) const
{
    const auto value = text(operation, key);
    if (!value)
        fail("\"" + *text(operation, "op") + "\" needs \"" + std::string(key) + "\".");
    return id(*value);
}

// Keeps order and repeats, as the child and stack orders need. A missing key gives an empty list,
// but null gets no such treatment here and has to pass as an array like any other value.
std::vector<Uuid> BoardOperationScript::idList(const AnyCodableValue& object, std::string_view key) const
{
    std::vector<Uuid> result;
    if (const AnyCodableValue* list = object[key]) {
        for (const auto& element : requiredArray(*list, key)) {
            if (!element.stringValue())
                fail("\"" + std::string(key) + "\" must list ids.");
            result.push_back(id(*element.stringValue()));
        }
    }
    return result;
}

// Repeats collapse, and so do unknown names, because id() gives them all the same id.
std::set<Uuid> BoardOperationScript::idSet(const AnyCodableValue& operation, std::string_view key) const
{
    const std::vector<Uuid> ids = idList(operation, key);
    return { ids.begin(), ids.end() };
}

AnyCodableValue BoardOperationScript::run(CanvasViewModel& model, const AnyCodableValue& operations,
    const std::function<void(Clock::Duration)>& advance) const
{
    const auto& list = requiredArray(operations, "The operations");
    // If loading were recorded, an "undo" operation could take the loaded cards away again.
    model.withHistorySuppressed([&] { model.setCards(m_cards); });
    // Comes after the loading so that it sees the z values of the new cards.
    model.syncMaxZIndex();
    // An operation that throws ends the run without a report, and the model keeps what the earlier
    // ones did.
    for (const auto& operation : list)
        runOperation(model, operation, advance);
    return report(model);
}

// Arguments are read and checked before the model is called, so an operation with a bad argument
// leaves the model as it was.
void BoardOperationScript::runOperation(CanvasViewModel& model, const AnyCodableValue& operation,
    const std::function<void(Clock::Duration)>& advance) const
{
    const auto op = text(operation, "op");
    if (!op)
        fail("Every operation needs an \"op\".");
    // A lambda, so that width and height are read for "resize" alone; a missing one counts as 0.
    const auto size = [&] { return Size { number(operation, "width").value_or(0), number(operation, "height").value_or(0) }; };
    if (*op == "layout") {
        std::optional<Point> origin;
        if (const AnyCodableValue* value = operation["origin"]) {
            const auto* pair = value->arrayValue();
            // The length is tested before the elements are touched, and both elements before they
            // are dereferenced below.
            if (!pair || pair->size() != 2 || !(*pair)[0].numberValue() || !(*pair)[1].numberValue())
                fail("\"origin\" must be [x, y].");
            origin = Point { *(*pair)[0].numberValue(), *(*pair)[1].numberValue() };
        }
        // Left out, the model gets no primary card; a name of no card still passes as an id.
        const auto primary = text(operation, "primary");
        model.applyFolderLayoutIfNeeded(requiredId(operation, "folder"), idSet(operation, "locked"),
            primary ? std::optional(id(*primary)) : std::nullopt, origin);
    } else if (*op == "resize") {
        model.resizeCard(requiredId(operation, "card"), size(), false);
    } else if (*op == "displayMode") {
        model.setGroupDisplayMode(requiredId(operation, "group"), enumValue<GroupDisplayMode>(text(operation, "mode").value_or(""), "display mode"));
    } else if (*op == "activeItem") {
        model.setActiveGroupItem(requiredId(operation, "group"), requiredId(operation, "child"));
    } else if (*op == "next") {
        model.showNextGroupItem(requiredId(operation, "group"));
    } else if (*op == "previous") {
        model.showPreviousGroupItem(requiredId(operation, "group"));
    } else if (*op == "dropbox") {
        const AnyCodableValue* value = operation["value"];
        // Stricter than the "dropbox" of a loaded group: here a missing or non-boolean value
        // throws.
        if (!value || !value->boolValue())
            fail("\"dropbox\" needs \"value\": true or false.");
        model.setGroupDropbox(requiredId(operation, "group"), *value->boolValue());
    } else if (*op == "bringToFront") {
        model.bringToFront(idSet(operation, "cards"));
    } else if (*op == "clearSnapConstraints") {
        model.clearSnapConstraints(idSet(operation, "cards"));
    } else if (*op == "zoom") {
        const auto value = number(operation, "value");
        if (!value)
            fail("\"zoom\" needs \"value\".");
        model.setZoom(*value);
    } else if (*op == "undo") {
        model.undo();
    } else if (*op == "redo") {
        model.redo();
    } else if (*op == "wait") {
        const double seconds = number(operation, "seconds").value_or(0);
        // Written as a negation so that NaN is refused too; `seconds < 0` would let it through.
        if (!(seconds >= 0))
            fail("\"wait\" needs \"seconds\" of 0 or more.");
        // The cast cuts off what is finer than one clock tick.
        advance(std::chrono::duration_cast<Clock::Duration>(std::chrono::duration<double>(seconds)));
    } else {
        fail("\"" + *op + "\" is no operation.");
    }
}

// Not a full copy of the input form: a group's role, kind, columns and slide layout mode are left
// out.
AnyCodableValue BoardOperationScript::report(const CanvasViewModel& model) const
{
    const auto names = [this](const std::vector<Uuid>& ids) {
        AnyCodableValue::Array result;
        for (const auto& id : ids)
            result.emplace_back(name(id));
        return result;
    };
    AnyCodableValue::Array cards;
    for (const auto& placed : model.cards()) {
        AnyCodableValue::Object card { { "id", name(placed->id) }, { "x", placed->position.x }, { "y", placed->position.y },
            { "width", placed->actualWidth }, { "height", placed->actualHeight }, { "z", placed->zIndex } };
        // Parent, snap constraints, active child and dropbox appear only when set, so a missing
        // key means none or false.
        if (placed->parentID)
            card["parent"] = name(*placed->parentID);
        if (placed->snapConstraints)
            card["snapConstraints"] = true;
        const CardData& data = placed->card;
        if (data.isFolder()) {
            AnyCodableValue::Object group { { "layout", std::string(rawValue(data.folderLayout())) },
                { "displayMode", std::string(rawValue(data.groupDisplayMode())) }, { "orderedChildIDs", names(data.orderedChildIDs()) } };
            if (const auto active = data.activeChildID())
                group["activeChildID"] = name(*active);
            if (data.isDropbox())
                group["dropbox"] = true;
            // Written even when empty, unlike the optional keys above.
            AnyCodableValue::Array stacks;
            for (const auto& stack : data.groupStacks()) {
                stacks.emplace_back(AnyCodableValue::Object { { "axis", std::string(rawValue(stack.axis)) }, { "anchorId", name(stack.anchorId) },
                    { "orderedIds", names(stack.orderedIds) }, { "crossOffset", stack.crossOffset } });
            }
            group["stacks"] = std::move(stacks);
            card["group"] = std::move(group);
        }
        cards.emplace_back(std::move(card));
    }
    AnyCodableValue::Array undo;
    for (const auto& entry : model.history().undoStack())
        undo.emplace_back(entry.label);
    return AnyCodableValue::Object { { "cards", std::move(cards) }, { "undo", std::move(undo) }, { "zoom", model.zoomLevel.get() } };
}

} // namespace tolvin::desktop
