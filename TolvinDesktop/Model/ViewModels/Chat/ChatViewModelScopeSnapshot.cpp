// The board context of a turn: the selection expanded through folders and groups, or the
// cards of the folder the canvas shows. Selected cards are visited in board order, so the
// same selection always gives the same prompt.
#include "Model/ViewModels/Chat/ChatViewModel.hpp"

#include <map>

namespace tolvin::desktop {

namespace {

using CardRef = std::shared_ptr<const CanvasCard>;

// The board's cards by parent (none at the root), each group in board order, and by id
// (the first card with an id wins).
struct BoardIndex {
    explicit BoardIndex(const CanvasCardList& cards)
    {
        for (const auto& card : cards) {
            // Root cards are filed under the empty key. A second card with the same id is still
            // listed here, although byId keeps only the first.
            childrenByParent[card->parentID].push_back(card);
            byId.emplace(card->id, card);
        }
    }

    const std::vector<CardRef>& children(const Uuid& parentId) const
    {
        // The method returns a reference, so the answer for a parent without children has to
        // outlive the call.
        static const std::vector<CardRef> none;
        const auto found = childrenByParent.find(parentId);
        return found == childrenByParent.end() ? none : found->second;
    }
    const CanvasCard* card(const std::optional<Uuid>& id) const
    {
        // A missing id and an unknown one both end as null, so a root card's parent can be looked
        // up without a check first.
        const auto found = id ? byId.find(*id) : byId.end();
        return found == byId.end() ? nullptr : found->second.get();
    }

    std::map<std::optional<Uuid>, std::vector<CardRef>> childrenByParent;
    std::map<Uuid, CardRef> byId;
};

bool isGroupFolder(const CanvasCard& card)
{
    return card.card.isGroupNode();
}

// Folder nodes and groups are both folder cards.
bool isFolderKind(const CanvasCard& card)
{
    return card.card.kind == CardKind::folder;
}

// Decides which cards count when a folder or a group is listed: chats and plain folders stay out,
// while groups are kept as cards of their own.
bool shouldIncludeInBoardScope(const CanvasCard& card)
{
    if (card.card.isChat())
        return false;
    return !isFolderKind(card) || isGroupFolder(card);
}

// Each card once, at its first place.
class ScopeCards {
public:
    void add(const CardRef& card)
    {
        if (m_added.insert(card->id).second)
            m_result.push_back(card);
    }
    // Moves the list out, so this must be the last call on the object.
    CanvasCardList take() { return std::move(m_result); }

private:
    std::set<Uuid> m_added;
    CanvasCardList m_result;
};

// The cards inside a folder at any depth, without folders, groups and chats: the folder's
// own cards first, then those of its sub-folders, the last-pushed sub-folder first.
void addDescendants(const CanvasCard& folder, const BoardIndex& index, ScopeCards& scope)
{
    // With card A, sub-folders F1 and F2 and card B inside, A and B are added first, then the
    // contents of F2, then those of F1. Groups are walked like folders and are not added
    // themselves.
    std::vector<Uuid> stack { folder.id };
    while (!stack.empty()) {
        const Uuid id = stack.back();
        stack.pop_back();
        for (const CardRef& child : index.children(id)) {
            if (isFolderKind(*child))
                stack.push_back(child->id);
            else if (!child->card.isChat())
                scope.add(child);
        }
    }
}

CanvasCardList resolveScopeCards(const ChatBoardPort& board, const std::set<Uuid>& selectedIds)
{
    const CanvasCardList& cards = board.cards();
    const BoardIndex index(cards);
    ScopeCards scope;
    if (!selectedIds.empty()) {
        for (const CardRef& card : cards) {
            // Walking the board's cards and not the id set is what gives board order. The pointer
            // comparison skips a later card that repeats an id.
            if (!selectedIds.contains(card->id) || index.card(card->id) != card.get())
                continue;
            // A selected folder stands for its contents at any depth and does not appear itself.
            if (card->card.isFolderNode()) {
                addDescendants(*card, index, scope);
            } else if (isGroupFolder(*card)) {
                // A selected group comes before its direct members. A group nested in it is added
                // as a card, but its own members are not followed.
                scope.add(card);
                for (const CardRef& member : index.children(card->id)) {
                    if (shouldIncludeInBoardScope(*member))
                        scope.add(member);
                }
            } else if (!card->card.isChat()) {
                scope.add(card);
                // A card picked from inside a group brings the group along, right after itself
                // unless it was already added. The group's other members stay out.
                if (const CanvasCard* parent = index.card(card->parentID); parent && isGroupFolder(*parent))
                    scope.add(index.byId.at(parent->id));
            }
        }
        return scope.take();
    }

    // No current folder means the root, which the index files under the same empty key. A folder
    // without cards gives an empty scope.
    const auto currentFolderId = board.currentFolderIdValue();
    const auto topLevel = index.childrenByParent.find(currentFolderId);
    if (topLevel == index.childrenByParent.end())
        return {};
    std::set<Uuid> groupIds;
    for (const CardRef& card : topLevel->second) {
        if (shouldIncludeInBoardScope(*card))
            scope.add(card);
        if (isGroupFolder(*card))
            groupIds.insert(card->id);
    }
    // Members of the shown groups follow after all top-level cards, in board order. groupIds is
    // not extended here, so a group inside a group adds itself but not its members.
    for (const CardRef& card : cards) {
        if (card->parentID && groupIds.contains(*card->parentID) && shouldIncludeInBoardScope(*card))
            scope.add(card);
    }
    return scope.take();
}

std::string scopeLabel(const ChatBoardPort* board, bool isSelection, int64_t cardCount)
{
    std::string prefix = "Board";
    const CanvasCard* folder = board && board->currentFolderIdValue() ? board->card(*board->currentFolderIdValue()) : nullptr;
    // A selection takes precedence over the folder name, and a folder without a title is labelled
    // "Board".
    if (isSelection)
        prefix = "Selection";
    else if (folder && !folder->card.title.empty())
        prefix = "Folder: " + folder->card.title;
    // The plural depends on exactly one: "Selection · 1 card", but "Board · 0 cards".
    return prefix + " \u00B7 " + std::to_string(cardCount) + " card" + (cardCount == 1 ? "" : "s");
}

} // namespace

ChatScopeSnapshot ChatViewModel::scopeSnapshot(const std::optional<std::set<Uuid>>& selectedIdsOverride, bool forceBoard) const
{
    if (!m_canvasViewModel)
        return ChatScopeSnapshot { .kind = ChatScopeSnapshot::Kind::board, .cardCount = 0, .label = scopeLabel(nullptr, false, 0) };
    const ChatBoardPort& board = *m_canvasViewModel;

    std::set<Uuid> candidates;
    // An override is used as given, including the active chat if it is listed. With forceBoard
    // neither branch runs, and the empty set leads to the board scope.
    if (!forceBoard && selectedIdsOverride) {
        candidates = *selectedIdsOverride;
    } else if (!forceBoard) {
        candidates = board.selectedCardIds();
        // The active chat is not part of its own context. Without this, having only its card
        // selected would give an empty selection scope in place of the board.
        if (const auto activeChatId = board.activeChatCardIdValue())
            candidates.erase(*activeChatId);
    }
    // Ids without a card and invisible chats are dropped before the kind is decided, so a
    // selection made only of those falls back to the board.
    std::erase_if(candidates, [&](const Uuid& id) {
        const CanvasCard* card = board.card(id);
        return !card || card->card.isInvisibleChat();
    });

    // Decided by the selected ids, not by the cards found: selecting just another visible chat
    // gives a selection with 0 cards. It is read before the set is moved into the result.
    const bool isSelection = !candidates.empty();
    auto scopeCards = resolveScopeCards(board, candidates);
    const auto cardCount = static_cast<int64_t>(scopeCards.size());
    return ChatScopeSnapshot {
        .kind = isSelection ? ChatScopeSnapshot::Kind::selection : ChatScopeSnapshot::Kind::board,
        .cardCount = cardCount,
        .label = scopeLabel(&board, isSelection, cardCount),
        .selectedCardIds = std::move(candidates),
        .scopeCards = std::move(scopeCards),
    };
}

} // namespace tolvin::desktop
