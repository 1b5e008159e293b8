// One item found by a search, with its score and the query that matched it.
#pragma once

#include "Platform/Uuid.hpp"

#include <concepts>
#include <string>
#include <utility>

namespace tolvin {

// Items carry their id as `id`, directly or behind a pointer (std::shared_ptr<Node>).
template<typename Item>
concept SearchResultItem = requires(const Item& item) {
    { item.id } -> std::convertible_to<Uuid>;
} || requires(const Item& item) {
    { item->id } -> std::convertible_to<Uuid>;
};

template<SearchResultItem Item>
struct SearchResult {
    // The id is the item's own.
    SearchResult(Item item, float score, std::string matchedQuery)
        : id(idOf(item))
        , item(std::move(item))
        , score(score)
        , matchedQuery(std::move(matchedQuery))
    {
    }

    Uuid id;
    Item item;
    float score;
    std::string matchedQuery;

private:
    static Uuid idOf(const Item& item)
    {
        if constexpr (requires { Uuid(item.id); })
            return item.id;
        else
            return item->id;
    }
};

} // namespace tolvin
