// What of a card the board search looks at: its search text, the search node handed to a
// semantic index, the signature that tells when a card must be indexed again, the word
// splitter of the search by words, and the row a result shows.
//
// Folder, image and chat cards and link cards still loading are not searchable; link,
// HTML, browser and video cards are searched as links ("link"), rich-text cards as
// documents ("rich_text") and tables as documents ("table").
#pragma once

#include "Model/Models/CanvasCard.hpp"
#include "Model/Models/CardData.hpp"

#include "Canvas/Node.hpp"
#include "Platform/Uuid.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin::desktop {

// One row of the search panel.
struct SearchResultItem {
    Uuid id {};
    std::string title {};
    // The node's summary: the searchable body text.
    std::string subtitle {};
    // Absent when there is none or it is empty.
    std::optional<std::string> domain {};
    std::optional<std::string> imageURL {};
    float score = 0;
    std::optional<CardData> cardData {};

    SearchResultItem() = default;
    // With a card, its current image and display domain; without one, a link node's host
    // without "www." and its preview image. The query is not kept.
    SearchResultItem(const Node& node, float score, std::string_view matchedQuery, std::optional<CardData> cardData);
};

// Card id to the hash of its search text, for searchable cards only. Equal within one run.
using CardSearchSignatures = std::map<Uuid, uint64_t>;

struct CardSearchDocuments {
    CardSearchDocuments() = delete;

    // The pieces that are not empty (not trimmed), one a line; none when not searchable.
    static std::optional<std::string> searchText(const CanvasCard& card);
    static std::shared_ptr<Node> searchNode(const CanvasCard& card);
    static CardSearchSignatures searchIndexSignatures(const CanvasCardList& cards);
    // Lower-cased runs of letters, marks and digits, in order, repeats kept.
    static std::vector<std::string> tokenize(std::string_view text);
};

} // namespace tolvin::desktop
