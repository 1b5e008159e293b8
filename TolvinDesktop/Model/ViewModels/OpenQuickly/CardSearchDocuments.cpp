/*
 * Turns a card into the forms the board search uses: plain text, a node for a semantic index, a
 * hash of the text, and the row shown for a result. The card's family, worked out from its loading
 * state and kind, decides whether it is searchable and which fields are read. The text and the
 * node draw on the same helpers, so both see the same content apart from small differences in
 * layout. The signatures hash exactly what searchText returns, so a field added there also takes
 * part in detecting changes.
 */
#include "Model/ViewModels/OpenQuickly/CardSearchDocuments.hpp"

#include "Platform/Unicode.hpp"
#include "Platform/Url.hpp"

#include <functional>
#include <type_traits>
#include <variant>

namespace tolvin::desktop {

namespace {

enum class Family { notSearchable, linkLike, richText, table };

// Loading is tested before the kind, so a loading card is not searchable whatever its kind. The
// return after the switch covers a value outside the listed kinds.
Family familyOf(const CardData& card)
{
    if (card.isLoading())
        return Family::notSearchable;
    switch (card.kind) {
    case CardKind::link:
    case CardKind::html:
    case CardKind::browser:
    case CardKind::video:
        return Family::linkLike;
    case CardKind::richText:
        return Family::richText;
    case CardKind::table:
        return Family::table;
    case CardKind::folder:
    case CardKind::image:
    case CardKind::chat:
        return Family::notSearchable;
    }
    return Family::notSearchable;
}

// Empty pieces keep their separators: "a", "" and "b" joined with "-" give "a--b".
std::string joined(const std::vector<std::string>& pieces, std::string_view separator)
{
    std::string text;
    for (size_t index = 0; index < pieces.size(); ++index) {
        if (index > 0)
            text += separator;
        text += pieces[index];
    }
    return text;
}

std::string joinedNonEmpty(const std::vector<std::string>& pieces, std::string_view separator)
{
    std::vector<std::string> kept;
    for (const auto& piece : pieces)
        if (!piece.empty())
            kept.push_back(piece);
    return joined(kept, separator);
}

// Summary, note, each row's label and value, then the display domain (left out when
// empty unless `keepEmptyDomain`).
std::vector<std::string> linkDetails(const CardData& card, bool keepEmptyDomain)
{
    std::vector<std::string> pieces;
    if (const auto summary = card.summary(); summary && !summary->empty())
        pieces.push_back(*summary);
    if (auto note = card.note(); !note.empty())
        pieces.push_back(std::move(note));
    for (const CardRowItem& row : card.rowItems()) {
        pieces.push_back(row.label);
        // A checked to-do labelled "Status" adds "Status" and "complete". Content other than the
        // three named types must have `items`, and each item becomes a piece of its own.
        std::visit(
            [&](const auto& content) {
                using Content = std::decay_t<decltype(content)>;
                if constexpr (std::is_same_v<Content, CardRowContent::KeyValue>)
                    pieces.push_back(content.value);
                else if constexpr (std::is_same_v<Content, CardRowContent::Todo>)
                    pieces.push_back(content.isChecked ? "complete" : "todo");
                else if constexpr (std::is_same_v<Content, CardRowContent::Rating>)
                    pieces.push_back(std::to_string(content.value) + " stars");
                else
                    pieces.insert(pieces.end(), content.items.begin(), content.items.end());
            },
            row.content.value);
    }
    if (auto domain = card.displayDomain(); keepEmptyDomain || !domain.empty())
        pieces.push_back(std::move(domain));
    return pieces;
}

std::string richTextBody(const CardData& card)
{
    std::string text = card.richText();
    return text.empty() ? card.note() : text;
}

// Columns Name and Qty with one row Pen, 2 give "Name | Qty" and, on the next line, "Pen | 2".
// Empty cells keep their separators so that the others stay in place; a heading or body that is
// empty as a whole is dropped with its line break.
std::string tableText(const CardData& card)
{
    std::vector<std::string> rows;
    for (const auto& row : card.tableRows())
        rows.push_back(joined(row, " | "));
    return joinedNonEmpty({ joined(card.tableColumns(), " | "), joined(rows, "\n") }, "\n");
}

std::optional<std::string> hostWithoutWWW(const std::string& url)
{
    const auto parsed = Url::parse(url);
    if (!parsed)
        return std::nullopt;
    auto host = parsed->host();
    if (!host)
        return std::nullopt;
    std::string stripped;
    for (size_t index = 0; index < host->size();) {
        // Near the end compare looks only at the characters left, so a shorter tail is a mismatch
        // and not an out-of-range read.
        if (host->compare(index, 4, "www.") == 0) {
            index += 4;
            continue;
        }
        stripped += (*host)[index++];
    }
    return stripped;
}

} // namespace

SearchResultItem::SearchResultItem(const Node& node, float score, std::string_view, std::optional<CardData> card)
    : id(node.id)
    , title(node.title)
    , subtitle(node.summary)
    , score(score)
    , cardData(std::move(card))
{
    // The `card` parameter has been moved from by now, so the body reads the member. With a card
    // present the node's content is not consulted, even when the card has no image or domain.
    if (cardData) {
        imageURL = cardData->currentImageURL();
        if (auto displayDomain = cardData->displayDomain(); !displayDomain.empty())
            domain = std::move(displayDomain);
        return;
    }
    if (const auto* link = std::get_if<Node::LinkContent>(&node.content)) {
        domain = hostWithoutWWW(link->url);
        // The preview image is kept only if its address parses; otherwise imageURL stays absent.
        if (link->preview && link->preview->image && Url::parse(link->preview->image->url))
            imageURL = link->preview->image->url;
    }
}

// The type word is a piece in its own right, so a searchable card never has empty text: a blank
// table still gives "table".
std::optional<std::string> CardSearchDocuments::searchText(const CanvasCard& canvasCard)
{
    const CardData& card = canvasCard.card;
    switch (familyOf(card)) {
    case Family::notSearchable:
        return std::nullopt;
    case Family::richText:
        return joinedNonEmpty({ card.title, richTextBody(card), "rich_text" }, "\n");
    case Family::table:
        return joinedNonEmpty({ card.title, tableText(card), "table" }, "\n");
    case Family::linkLike:
        return joinedNonEmpty({ card.title, joined(linkDetails(card, false), " "), "link", card.link() }, "\n");
    }
    return std::nullopt;
}

std::shared_ptr<Node> CardSearchDocuments::searchNode(const CanvasCard& canvasCard)
{
    const CardData& card = canvasCard.card;
    const Family family = familyOf(card);
    if (family == Family::notSearchable)
        return nullptr;
    // The node carries the card's id, so a hit can be traced back to its card. Its size is fixed
    // and not taken from the card.
    Node::DetailParameters parameters {
        .id = canvasCard.id,
        .title = card.title,
        .size = { 200, 300 },
        .position = canvasCard.position,
        .isLoading = false,
        .previewStage = Node::PreviewStage::generated,
    };
    switch (family) {
    case Family::linkLike:
        // An empty domain is kept here, unlike in searchText, so a summary "Notes" without a
        // domain becomes "Notes" followed by a space.
        parameters.summary = joined(linkDetails(card, true), " ");
        parameters.details = card.link();
        parameters.kind = "link";
        parameters.type = NodeType::link;
        break;
    case Family::richText:
        parameters.summary = richTextBody(card);
        parameters.kind = "rich_text";
        parameters.type = NodeType::document;
        break;
    case Family::table:
        parameters.summary = tableText(card);
        parameters.kind = "table";
        parameters.type = NodeType::document;
        break;
    case Family::notSearchable:
        break;
    }
    return Node::createWithDetails(std::move(parameters));
}

// Position and size are not part of the text, so moving or resizing a card leaves its signature as
// it was. A card that is not searchable gets no entry.
CardSearchSignatures CardSearchDocuments::searchIndexSignatures(const CanvasCardList& cards)
{
    CardSearchSignatures signatures;
    for (const auto& card : cards)
        if (const auto text = searchText(*card))
            signatures[card->id] = std::hash<std::string> {}(*text);
    return signatures;
}

// Any other code point ends the current word and is dropped: "Red-Bar 2" gives "red", "bar" and
// "2".
std::vector<std::string> CardSearchDocuments::tokenize(std::string_view text)
{
    const std::string lowered = unicode::lowercased(text);
    std::vector<std::string> tokens;
    std::string current;
    for (const auto& codePoint : unicode::CodePoints(lowered)) {
        const auto category = unicode::generalCategory(codePoint.value);
        if (category == unicode::GeneralCategory::letter || category == unicode::GeneralCategory::mark
            || category == unicode::GeneralCategory::number) {
            current += codePoint.bytes;
        } else if (!current.empty()) {
            tokens.push_back(std::move(current));
            // A moved-from string has an unspecified value, so it is cleared before the next word
            // starts.
            current.clear();
        }
    }
    // The last word has no separator after it when the text ends in a letter, mark or digit, so it
    // is added here.
    if (!current.empty())
        tokens.push_back(std::move(current));
    return tokens;
}

} // namespace tolvin::desktop
