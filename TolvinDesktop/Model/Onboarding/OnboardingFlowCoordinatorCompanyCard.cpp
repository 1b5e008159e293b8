// Finding the company card the agent made, making one when it made none, bringing it into
// view, and turning its rows into a table card grouped with it.
#include "Model/Onboarding/OnboardingFlowCoordinator.hpp"

#include "Model/ViewModels/CanvasViewModel.hpp"

#include "Platform/Url.hpp"

namespace tolvin::desktop {

namespace {

bool isLinkCard(const CanvasCard& card)
{
    return card.card.kind == CardKind::link;
}

std::string rowValue(const CardRowContent& content)
{
    if (const auto* keyValue = std::get_if<CardRowContent::KeyValue>(&content.value))
        return keyValue->value;
    if (const auto* todo = std::get_if<CardRowContent::Todo>(&content.value))
        return todo->isChecked ? "Yes" : "No";
    if (const auto* rating = std::get_if<CardRowContent::Rating>(&content.value))
        return std::to_string(rating->value);
    // std::get throws when the variant holds another alternative, so a new kind of row content
    // needs its own branch above this line.
    const auto& list = std::get<CardRowContent::ExpandableList>(content.value);
    std::string joined;
    // The separator goes in front of each item but the first: "A" and "B" give "A, B", and an
    // empty list gives an empty cell.
    for (size_t i = 0; i < list.items.size(); ++i)
        joined += (i ? ", " : "") + list.items[i];
    return joined;
}

} // namespace

// The running watch: what it was started with, and its subscription to the board.
struct OnboardingFlowCoordinator::CompanyCardWatch {
    // Link cards on the board that are not in this set count as new.
    std::set<Uuid> beforeCardIDs;
    // Normalised once at the start, because preferredCompanyCard compares it with normalised
    // titles.
    std::string normalizedName;
    // Not owned. An evaluation compares it with the current board() before using it, so a watch
    // never acts on a board that has been switched away.
    CanvasViewModel* canvas = nullptr;
    Connection connection;
    // Lets an evaluation that was already posted when the watch was stopped return without doing
    // anything.
    bool stopped = false;
};

// Watches the board while the agent runs, so that the company card can be placed and recorded as
// soon as it appears. Without a board no watch starts. At most one watch is current; starting
// another replaces it.
void OnboardingFlowCoordinator::startCompanyCardCreationWatcher(std::set<Uuid> beforeCardIDs, const std::string& expectedCompanyName)
{
    CanvasViewModel* canvas = board();
    if (!canvas)
        return;
    stopCompanyCardCreationWatcher();
    auto watch = std::make_shared<CompanyCardWatch>();
    watch->beforeCardIDs = std::move(beforeCardIDs);
    watch->normalizedName = normalizedOnboardingText(expectedCompanyName);
    watch->canvas = canvas;
    // Each change of the board schedules one evaluation on a later turn of the main loop,
    // after the change is stored; the current cards get one too.
    const auto schedule = [self = std::weak_ptr(m_self), weak = std::weak_ptr(watch), &executor = m_scheduler.mainExecutor()] {
        // The posted work holds weak pointers only. The watch owns its connection, so a strong
        // capture would let the subscription keep its own watch alive, and the coordinator may be
        // gone by the time the work runs.
        executor.post([self, weak] {
            const auto coordinator = self.lock();
            const auto watch = weak.lock();
            if (coordinator && watch)
                (*coordinator)->evaluateCompanyCardWatch(watch);
        });
    };
    watch->connection = canvas->objectWillChange.connect(schedule);
    // Has to be set before an evaluation runs, since evaluateCompanyCardWatch ignores a watch that
    // is not the current one.
    m_companyCardCreationWatcher = watch;
    schedule();
}

// Can be called repeatedly: evaluateCompanyCardWatch stops the watch once it finds a card, and
// handleCompanySubmission stops it again when the run ends.
void OnboardingFlowCoordinator::stopCompanyCardCreationWatcher()
{
    if (!m_companyCardCreationWatcher)
        return;
    m_companyCardCreationWatcher->stopped = true;
    m_companyCardCreationWatcher->connection.disconnect();
    m_companyCardCreationWatcher.reset();
}

// Looks for link cards added since the watch began and settles on one. It acts once: the first
// evaluation that finds a candidate ends the watch, even if no title matches the company name.
void OnboardingFlowCoordinator::evaluateCompanyCardWatch(const std::shared_ptr<CompanyCardWatch>& watch)
{
    if (watch->stopped || watch != m_companyCardCreationWatcher || board() != watch->canvas)
        return;
    std::vector<const CanvasCard*> candidates;
    for (const auto& card : watch->canvas->cards()) {
        if (isLinkCard(*card) && !watch->beforeCardIDs.contains(card->id))
            candidates.push_back(card.get());
    }
    // Nothing new yet. The watch stays connected and the next change of the board brings another
    // evaluation.
    if (candidates.empty())
        return;
    const CanvasCard* chosen = preferredCompanyCard(candidates, watch->normalizedName);
    // No title matches, so the last candidate in board order is taken.
    if (!chosen)
        chosen = candidates.back();
    // The ID is copied because the calls below change the board, after which the card pointer
    // should not be relied on.
    const Uuid chosenID = chosen->id;
    // Stopped before the card is moved, so that the move does not schedule further evaluations of
    // this watch.
    stopCompanyCardCreationWatcher();
    placeNewCompanyCard(chosenID);
    // handleCompanySubmission reads this ID when the run ends and then skips its own search and
    // the fallback card.
    if (m_snapshot.companyCardID != chosenID)
        updateSnapshot([&](OnboardingProgressSnapshot& snapshot) { snapshot.companyCardID = chosenID; });
}

// Walks from the back, so the later of two matching cards wins. Returns null when no title
// matches, and leaves the choice of a substitute to the caller.
const CanvasCard* OnboardingFlowCoordinator::preferredCompanyCard(const std::vector<const CanvasCard*>& candidates, const std::string& normalizedCompanyName)
{
    // An empty name would be found inside every title, so it is handled apart: the last candidate
    // is returned without comparing titles.
    if (normalizedCompanyName.empty())
        return candidates.empty() ? nullptr : candidates.back();
    for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
        const std::string title = normalizedOnboardingText((*it)->card.title);
        if (title.empty())
            continue;
        // Either text may contain the other: the name "acme" matches the title "acme robotics",
        // and the name "acme robotics inc" matches it too. That is why empty titles are skipped
        // above, as they are contained in every name.
        if (title == normalizedCompanyName || title.find(normalizedCompanyName) != std::string::npos
            || normalizedCompanyName.find(title) != std::string::npos)
            return *it;
    }
    return nullptr;
}

void OnboardingFlowCoordinator::placeNewCompanyCard(const Uuid& cardID)
{
    CanvasViewModel* canvas = board();
    if (!canvas || !canvas->card(cardID))
        return;
    // The move below acts on the selection, so the card must be selected first.
    canvas->selectCard(cardID, false);
    canvas->moveSelectedCards(Size { 0, -40 });
}

// The search after the run, for when the watch recorded no card. It takes the first link card
// among the created ones, otherwise the first created card that is not a chat. An empty result
// makes the caller create the fallback card.
std::optional<Uuid> OnboardingFlowCoordinator::selectCompanyCardID(const std::set<Uuid>& createdIDs) const
{
    CanvasViewModel* canvas = board();
    if (!canvas)
        return std::nullopt;
    for (const auto& card : canvas->cards()) {
        if (createdIDs.contains(card->id) && isLinkCard(*card))
            return card->id;
    }
    for (const auto& card : canvas->cards()) {
        if (createdIDs.contains(card->id) && card->card.kind != CardKind::chat)
            return card->id;
    }
    return std::nullopt;
}

// The name is trimmed before encoding, so " Acme Labs " ends the address with "Acme%20Labs".
std::string OnboardingFlowCoordinator::fallbackCompanyCardURL(const std::string& name)
{
    return std::string(webSearchQueryPrefix) + Url::percentEncoded(trimmedOnboardingText(name), Url::Component::query);
}

std::optional<Uuid> OnboardingFlowCoordinator::createFallbackCompanyCard(const std::string& name)
{
    CanvasViewModel* canvas = board();
    if (!canvas)
        return std::nullopt;
    LinkCardContent content;
    content.source = LinkCardSource::remote;
    content.url = fallbackCompanyCardURL(name);
    content.note = "No company card was generated automatically, so this fallback card was created.";
    content.richText = "";
    // convertCompanyCardToTable reads the note and these rows like those of any link card, so a
    // table made from this card has four rows: Company, Description, Head Office and Core
    // Audience.
    content.rowItems = { CardRowItem::keyValue("Head Office", "Unknown"), CardRowItem::keyValue("Core Audience", "Unknown") };
    CardData card(Uuid::random(), name, true, std::nullopt, CardPayload(std::move(content)));
    return canvas->addCardData(std::move(card), canvas->currentViewportCenter(), false, true);
}

// Takes the board's card order as the order of creation, hence the walk from the back.
std::optional<Uuid> OnboardingFlowCoordinator::latestCreatedCardID(const std::set<Uuid>& ids) const
{
    if (ids.empty())
        return std::nullopt;
    CanvasViewModel* canvas = board();
    if (!canvas)
        return std::nullopt;
    const auto& cards = canvas->cards();
    for (auto it = cards.rbegin(); it != cards.rend(); ++it) {
        if (ids.contains((*it)->id))
            return (*it)->id;
    }
    return std::nullopt;
}

void OnboardingFlowCoordinator::focusOnCardIfPresent(const Uuid& cardID, std::optional<EnterEditCameraBehavior::FocusTarget> focusTargetOverride)
{
    CanvasViewModel* canvas = board();
    if (!canvas || !canvas->card(cardID))
        return;
    canvas->selectCard(cardID, false);
    canvas->focusCardUsingNativeCamera(cardID, focusGroupFitPadding, focusTargetOverride);
}

// Resolves in three steps: the recorded ID, then the last link card whose title contains the
// company name, then the last link card at all. The pointer belongs to the board, so callers
// should look the card up again after changing it.
const CanvasCard* OnboardingFlowCoordinator::resolvedCompanyCanvasCard() const
{
    CanvasViewModel* canvas = board();
    if (!canvas)
        return nullptr;
    // A recorded card that is no longer on the board falls through to the title search.
    if (m_snapshot.companyCardID) {
        if (const CanvasCard* card = canvas->card(*m_snapshot.companyCardID))
            return card;
    }
    const auto& cards = canvas->cards();
    const std::string name = normalizedOnboardingText(m_snapshot.companyName.value_or(""));
    if (!name.empty()) {
        for (auto it = cards.rbegin(); it != cards.rend(); ++it) {
            if (!isLinkCard(**it))
                continue;
            const std::string title = normalizedOnboardingText((*it)->card.title);
            // A blank title never stands for the company.
            if (!title.empty() && title.find(name) != std::string::npos)
                return it->get();
        }
    }
    for (auto it = cards.rbegin(); it != cards.rend(); ++it) {
        if (isLinkCard(**it))
            return it->get();
    }
    return nullptr;
}

// Builds a two-column table from the company card and groups the two. An empty result means that
// there was no board, no company card or no new table, and the handler then asks the user to
// retry.
std::optional<Uuid> OnboardingFlowCoordinator::convertCompanyCardToTable()
{
    CanvasViewModel* canvas = board();
    const CanvasCard* company = resolvedCompanyCanvasCard();
    if (!canvas || !company)
        return std::nullopt;
    const Uuid companyID = company->id;
    const std::string companyTitle = company->card.title;
    // The card was found by title or position instead of by its recorded ID, so the snapshot is
    // brought into line. A name the user gave is kept; the card's title only fills a blank one.
    if (m_snapshot.companyCardID != companyID) {
        updateSnapshot([&](OnboardingProgressSnapshot& snapshot) {
            snapshot.companyCardID = companyID;
            if (!snapshot.companyName || trimmedOnboardingText(*snapshot.companyName).empty())
                snapshot.companyName = companyTitle;
        });
        // Looked up again because saving the snapshot may let other code run before the pointer is
        // used.
        company = canvas->card(companyID);
        if (!company)
            return std::nullopt;
    }
    const std::string name = m_snapshot.companyName.value_or(companyTitle);
    std::vector<std::vector<std::string>> rows { { "Company", name } };
    // selectCompanyCardID can also record a card that is not a link. Such a card has no rows to
    // read here, and its table holds the Company row alone.
    if (const auto* link = company->card.payload.as<LinkCardContent>()) {
        const std::string note = trimmedOnboardingText(link->note);
        if (!note.empty())
            rows.push_back({ "Description", note });
        for (const auto& item : link->rowItems)
            rows.push_back({ item.label, rowValue(item.content) });
    }
    // The table starts at least 420 to the right of the card's left edge and at least 60 past its
    // right edge: a width of 300 gives an offset of 420, a width of 500 gives 560.
    const Point position { company->position.x + std::max(company->actualWidth + 60, 420.0), company->position.y + 20 };
    // The new table is identified by comparing the board before and after the call, so this set
    // must be taken before the table is added.
    const std::set<Uuid> before = boardCardIDs();
    canvas->addTableCard({ "Field", "Value" }, std::move(rows), false, position, false, false);
    std::optional<Uuid> tableID;
    for (const auto& card : canvas->cards()) {
        if (!before.contains(card->id) && card->card.kind == CardKind::table) {
            tableID = card->id;
            break;
        }
    }
    if (!tableID)
        return std::nullopt;
    const auto groupID = canvas->createAutoLayoutGroup("Group", { companyID, *tableID }, FolderLayout::horizontal, std::nullopt, FolderAppearance::opaque);
    // The group is optional: the table's ID is returned even when no group was made.
    if (groupID && canvas->card(*groupID))
        canvas->updateCard(*groupID, [&](CardData& card) { card.title = name; });
    return tableID;
}

// Callers take this set before a step and compare with it afterwards to learn which cards the step
// added. Without a board it is empty.
std::set<Uuid> OnboardingFlowCoordinator::boardCardIDs() const
{
    std::set<Uuid> ids;
    if (CanvasViewModel* canvas = board()) {
        for (const auto& card : canvas->cards())
            ids.insert(card->id);
    }
    return ids;
}

} // namespace tolvin::desktop
