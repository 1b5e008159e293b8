// Carrying out one card action on its target cards: built-in executions go to the built-in
// executor; every other action is recognised by its name, its semantic key or its field
// (showing and hiding by label, adding an offered field row, revealing more images,
// running a document, sample rows and values, opening the link).
#include "Model/Models/DummyData.hpp"
#include "Model/Services/CardTools/CardImageHelper.hpp"
#include "Model/Services/Desktop/DesktopOpener.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Model/ViewModels/CardLayoutUpdates.hpp"

#include "Platform/Substrings.hpp"
#include "Platform/Unicode.hpp"

#include <iostream>
#include <random>

namespace tolvin::desktop {

namespace {

// Three of the ten entries are empty, so a draw leaves the card without a note about three times
// in ten, and a later "summary" action can then draw for it again.
const std::vector<std::string> summaries {
    "A stunning example of minimalist design that combines form and function. The clean lines and neutral palette create a sense of calm and order.",
    "This piece showcases exceptional craftsmanship with attention to every detail. Made from sustainable materials sourced from local artisans.",
    "Award-winning design that has been featured in multiple architecture magazines. Perfect for modern living spaces.",
    "Handmade using traditional techniques passed down through generations. Each piece is unique and tells its own story.",
    "Eco-friendly and sustainable, this design proves that style and environmental consciousness can coexist beautifully.",
    "Inspired by Japanese minimalism, this creates a zen-like atmosphere in any space. Less is truly more.",
    "A bold statement piece that serves as the focal point of any room. Contemporary design meets timeless elegance.",
    "",
    "",
    "",
};
const std::vector<std::string> prices { "$129", "$249", "$450", "$789", "$1,200", "$2,500", "$3,800", "$5,999" };
const std::vector<std::string> availabilities { "In Stock", "Out of Stock", "Pre-order", "Limited Edition", "Made to Order" };
const std::vector<std::string> brands { "Hay", "Muuto", "Vitra", "Artek", "Fritz Hansen", "Menu", "Gubi", "Normann Copenhagen" };
const std::vector<std::string> colors { "Natural Oak", "Walnut", "White", "Charcoal", "Sage Green", "Dusty Rose", "Navy", "Terracotta" };

// Picks one entry at random and returns a reference into the pool, so the pool must outlive the
// use of the result. The pool must not be empty: the upper bound is inclusive, so 8 prices give
// indexes 0 to 7, while size() - 1 on an empty pool would wrap round to a huge number.
template<typename T>
const T& draw(const std::vector<T>& pool)
{
    // Seeded once, on first use; each element type T gets its own generator, because a static
    // local belongs to one template instance.
    static std::mt19937 generator { std::random_device {}() };
    std::uniform_int_distribution<size_t> index(0, pool.size() - 1);
    return pool[index(generator)];
}

// The row a sample action appends to each target, or none for names that are no sample row.
std::optional<std::function<CardRowItem()>> sampleRow(const std::string& name)
{
    // Names are compared exactly, case included. The result is a function that makes a row, not a
    // row, so the caller can run it once per card: "price" on two cards may give "$129" and
    // "$789".
    if (name == "rating")
        return [] { return CardRowItem::rating(0); };
    if (name == "row")
        return [] { return CardRowItem::keyValue("Row", ""); };
    if (name == "expandable row")
        return [] { return CardRowItem::expandableList("Expandable Row", { "" }, false); };
    if (name == "todo")
        return [] { return CardRowItem::todo(false); };
    if (name == "price")
        return [] { return CardRowItem::keyValue("Price", draw(prices)); };
    if (name == "availability")
        return [] { return CardRowItem::keyValue("Availability", draw(availabilities)); };
    if (name == "brand")
        return [] { return CardRowItem::keyValue("Brand", draw(brands)); };
    if (name == "color")
        return [] { return CardRowItem::keyValue("Color", draw(colors)); };
    if (name == "tracklist")
        return [] { return CardRowItem::expandableList("Tracklist", draw(DummyData::tracklists()), false); };
    return std::nullopt;
}

} // namespace

// The tests run from top to bottom and the first match handles the action and returns, so moving a
// branch changes which actions it catches.
void CanvasViewModel::applyAction(const CardAction& action, const std::vector<ActionComposerResolvedArgument>& arguments, const std::vector<Uuid>& targets)
{
    // A built-in execution goes straight to its executor, except Plain::legacy, which marks
    // actions still recognised by name and falls through to the tests below.
    if (const auto* builtin = std::get_if<CardActionExecution::Builtin>(&action.execution.value)) {
        const auto* plain = std::get_if<BuiltinCardActionExecution::Plain>(&builtin->execution.value);
        if (!plain || *plain != BuiltinCardActionExecution::Plain::legacy)
            return applyBuiltinAction(builtin->execution, arguments, targets);
    }

    // Holds only the ids of cards that were really altered. The lambda captures the set by
    // reference, so it sees ids inserted after its definition and lays out once for all targets,
    // or not at all if nothing changed.
    std::set<Uuid> changed;
    const auto relayout = [&] {
        if (!changed.empty())
            recalculateLayoutForVisibleContentMutations(*this, changed);
    };
    const std::string lower = unicode::lowercased(action.name);

    if (lower.starts_with("hide ") || lower.starts_with("show ")) {
        // The prefix is tested on the lower-cased name, so the label is lower case too: "Hide
        // Price" calls applyVisibilityAction with "price" and hide set to true.
        const bool hide = lower.starts_with("hide ");
        const std::string label = substrings::replacingAll(lower, hide ? "hide " : "show ", "");
        for (const Uuid& id : targets) {
            // The index is looked up afresh for each target, and an id without a card is skipped.
            const auto index = cardIndex(id);
            if (index && applyVisibilityAction(label, hide, *index))
                changed.insert(id);
        }
        return relayout();
    }

    if (action.fieldId) {
        for (const Uuid& id : targets) {
            const CanvasCard* found = card(id);
            if (!found)
                continue;
            auto available = found->card.availableFields();
            // The id is tried first, then the label against the action's name, ignoring case. One
            // action can therefore serve several cards: for "Price", a card whose row has another
            // id but the label "PRICE" still matches. Cards with neither are left alone.
            auto field = std::ranges::find_if(available, [&](const auto& row) { return row.id == *action.fieldId; });
            if (field == available.end())
                field = std::ranges::find_if(available, [&](const auto& row) { return unicode::lowercased(row.label) == lower; });
            if (field == available.end())
                continue;
            // The row and its position are taken from the local copy before any update, so neither
            // depends on the card while it is being changed.
            const CardRowItem row = *field;
            const auto position = field - available.begin();
            updateCard(id, [&](CardData& data) {
                auto rows = data.rowItems();
                rows.push_back(row);
                data.setRowItems(std::move(rows));
            });
            // Taking the row out of the offered fields completes the move; without this step the
            // card would go on offering a field it already shows. The bounds check covers a list
            // that has become shorter since the position was taken.
            updateCard(id, [&](CardData& data) {
                auto fields = data.availableFields();
                if (position < static_cast<ptrdiff_t>(fields.size()))
                    fields.erase(fields.begin() + position);
                data.setAvailableFields(std::move(fields));
            });
            changed.insert(id);
        }
        return relayout();
    }

    // A substring test, because the offered name is built from counts. The catalogue uses the same
    // test to find these actions, so the two must stay in step.
    if (lower.find("more image") != std::string::npos) {
        for (const Uuid& id : targets) {
            if (!card(id))
                continue;
            bool didChange = false;
            // The helper reports whether it altered the card, which keeps unaffected cards out of
            // the layout pass.
            updateCard(id, [&](CardData& data) { didChange = setLinkCardExpandedImages(true, data); });
            if (didChange)
                changed.insert(id);
        }
        return relayout();
    }

    if (action.semanticKey == "transform:run-document")
        return dispatchRunDocumentAction(targets);

    // "summary" is handled beside the sample rows but has no row function, as it fills the note
    // instead of adding a row.
    const auto row = sampleRow(action.name);
    if (row || action.name == "summary") {
        for (const Uuid& id : targets) {
            const CanvasCard* found = card(id);
            if (!found)
                continue;
            if (!row) {
                // An existing note is never overwritten; such a card is skipped and causes no
                // layout.
                if (!found->card.note().empty())
                    continue;
                const std::string note = draw(summaries);
                updateCard(id, [&](CardData& data) { data.setNote(note); });
            } else {
                const CardRowItem added = (*row)();
                updateCard(id, [&](CardData& data) {
                    auto rows = data.rowItems();
                    rows.push_back(added);
                    data.setRowItems(std::move(rows));
                });
            }
            changed.insert(id);
        }
        return relayout();
    }

    // Opening a link alters no card, so this branch returns without a layout pass.
    if (action.name == "open in browser") {
        for (const Uuid& id : targets)
            openCardInBrowser(id);
        return;
    }

    std::cout << "Action '" << action.name << "' not implemented yet" << std::endl;
}

void CanvasViewModel::openCardInBrowser(const Uuid& cardId)
{
    const CanvasCard* found = card(cardId);
    if (!found)
        return;
    // An empty project path becomes "no value", so the helper and the opener can tell a missing
    // project from a real path.
    const std::filesystem::path project = projectStore().projectURL();
    const std::optional<std::filesystem::path> projectURL = project.empty() ? std::nullopt : std::optional(project);
    auto url = CardImageHelper::url(found->card.kind == CardKind::link ? found->card.link() : std::string(), projectURL);
    // The image's own address is a fallback, read only when the first lookup gave nothing and the
    // card is an image. If no address results, or no opener is set, the call does nothing.
    if (!url && found->card.kind == CardKind::image)
        if (const auto image = found->card.imageURL())
            url = CardImageHelper::url(*image, projectURL);
    if (url && m_desktopOpener)
        m_desktopOpener->open(*url, projectURL);
}

} // namespace tolvin::desktop
