// The content of a browser card: the address it shows and what it last saw there.
#pragma once

#include "Platform/AnyCodableValue.hpp"
#include "Platform/Hasher.hpp"
#include "Platform/ValueEquality.hpp"

#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace tolvin::desktop {

struct CardAction;

// JSON: snake_case keys, all optional; "current_url" is always written.
struct BrowserCardContent {
    std::optional<std::string> summary {};
    // Address text; empty when none.
    std::string currentURL {};
    std::optional<std::string> pageTitle {};
    std::optional<std::string> faviconURL {};
    // The message of the last failed load or address check.
    std::optional<std::string> lastError {};

    // None.
    static const std::vector<CardAction>& baseActions();

    auto members() const { return std::tie(summary, currentURL, pageTitle, faviconURL, lastError); }
    bool operator==(const BrowserCardContent& other) const { return valuesEqual(members(), other.members()); }
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    AnyCodableValue toJSON() const;
    static BrowserCardContent fromJSON(const AnyCodableValue& json);
};

} // namespace tolvin::desktop
