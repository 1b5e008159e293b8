// The link that names one board (a project folder), optionally a card on it and the zoom
// to show it at: tolvin://open?project=<file URL>&card_id=<UUID>&zoom=<number>.
#pragma once

#include "Platform/Hasher.hpp"
#include "Platform/Url.hpp"
#include "Platform/Uuid.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace tolvin {

// An immutable value; every operation is pure and may run on any thread.
class TolvinCardDeepLink {
public:
    static constexpr std::string_view scheme = "tolvin";
    static constexpr std::string_view host = "open";

    // Stores the project URL normalised: a file URL loses its "." and ".." segments and
    // then has its symbolic links resolved (a folder's trailing "/" is kept). The zoom is
    // not checked here; only parse() checks it.
    TolvinCardDeepLink(const Url& projectURL, std::optional<Uuid> cardID = std::nullopt, std::optional<double> zoom = std::nullopt);

    // The link to another card (or to none) of the same board, its project not normalised
    // again: many cards' links cost one normalisation.
    TolvinCardDeepLink withCard(std::optional<Uuid> cardID) const
    {
        TolvinCardDeepLink link = *this;
        link.m_cardID = cardID;
        return link;
    }

    const Url& projectURL() const { return m_projectURL; }
    const std::optional<Uuid>& cardID() const { return m_cardID; }
    const std::optional<double>& zoom() const { return m_zoom; }

    // Query items "project", then "card_id" and "zoom" when present. Item values are
    // taken as plain text, so the escapes of the project URL are escaped again ("%20"
    // stands as "%2520").
    Url url() const;
    std::string absoluteString() const { return url().string(); }

    static Url url(const Url& projectURL, std::optional<Uuid> cardID = std::nullopt, std::optional<double> zoom = std::nullopt);
    // The form agent tools report.
    static std::string urlString(const Url& projectURL, std::optional<Uuid> cardID = std::nullopt,
        std::optional<double> zoom = std::nullopt);

    // Absent unless `url` is a card deep link: scheme and host compared ignoring case,
    // the first "project" item a file URL, the first "card_id" item (when not blank) a
    // UUID and the first "zoom" item (when not blank) a finite number above zero, item
    // names compared exactly. Never throws.
    static std::optional<TolvinCardDeepLink> parse(const Url& url);

    bool operator==(const TolvinCardDeepLink&) const = default;
    void hash(Hasher& hasher) const;

private:
    Url m_projectURL;
    std::optional<Uuid> m_cardID;
    std::optional<double> m_zoom;
};

} // namespace tolvin
