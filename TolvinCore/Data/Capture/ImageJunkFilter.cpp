/*
 * Lowercases the address once and tests it against two lists and one suffix, where a single hit is
 * enough to call it junk. Short patterns are looked up in the set of the address's tokens, longer
 * ones are searched for as substrings. The address is judged as text alone, without being parsed
 * or loaded.
 */
#include "Data/Capture/ImageJunkFilter.hpp"

#include "Platform/Unicode.hpp"

#include <algorithm>
#include <array>
#include <set>
#include <string>

namespace tolvin {

namespace {

// Entries must be lowercase, as they are compared with a lowercased address. Adding one of up to
// three bytes makes it match whole tokens only.
constexpr std::array junkPatterns {
    std::string_view("logo"), std::string_view("icon"), std::string_view("favicon"), std::string_view("avatar"),
    std::string_view("badge"), std::string_view("button"), std::string_view("nav"), std::string_view("menu"),
    std::string_view("social"), std::string_view("share"), std::string_view("banner"), std::string_view("header"),
    std::string_view("footer"), std::string_view("background"), std::string_view("sprite"), std::string_view("spacer"),
    std::string_view("divider"), std::string_view("separator"), std::string_view("pixel"), std::string_view("tracker"),
    std::string_view("ads"), std::string_view("analytics"), std::string_view("beacon"), std::string_view("doubleclick"),
    std::string_view("googlesyndication"), std::string_view("placeholder"), std::string_view("loading"), std::string_view("skeleton"),
    std::string_view("init.png"), std::string_view("init.jpg"), std::string_view("init.jpeg"), std::string_view("init.webp"),
    std::string_view("init.gif"), std::string_view("data:image/gif;base64,r0lgod"),
};

// Searched for anywhere in the address, so an entry may include the start of a path, as
// "facebook.com/tr" does.
constexpr std::array junkDomains {
    std::string_view("google-analytics.com"), std::string_view("facebook.com/tr"), std::string_view("doubleclick.net"),
    std::string_view("googlesyndication.com"), std::string_view("googleadservices.com"),
};

// Without this limit "ads" would match "/uploads/" and "nav" would match "navy".
constexpr size_t longestTokenOnlyPattern = 3;

// Maximal runs of letters and digits.
std::set<std::string, std::less<>> tokenSet(std::string_view text)
{
    std::set<std::string, std::less<>> tokens;
    std::string current;
    for (const auto& codePoint : unicode::CodePoints(text)) {
        const auto category = unicode::generalCategory(codePoint.value);
        // Hyphens, slashes, dots and underscores all end a token, while digits extend it: "nav-2"
        // gives "nav" and "2", but "nav2" stays one token and does not match "nav".
        if (category == unicode::GeneralCategory::letter || category == unicode::GeneralCategory::number) {
            current += codePoint.bytes;
            continue;
        }
        if (!current.empty())
            tokens.insert(std::move(current));
        // A moved-from string has no specified content, so it is cleared before the next token
        // starts.
        current.clear();
    }
    // The last token has no separator behind it to trigger the insert above.
    if (!current.empty())
        tokens.insert(std::move(current));
    return tokens;
}

bool tokenAwareMatch(std::string_view pattern, std::string_view text, const std::set<std::string, std::less<>>& tokens)
{
    if (pattern.size() <= longestTokenOnlyPattern)
        return tokens.contains(pattern);
    return text.find(pattern) != std::string_view::npos;
}

} // namespace

bool ImageJunkFilter::isJunk(std::string_view url)
{
    const std::string lowered = unicode::lowercased(url);
    const auto tokens = tokenSet(lowered);
    const auto contains = [&](std::string_view part) { return lowered.find(part) != std::string::npos; };
    if (std::ranges::any_of(junkPatterns, [&](std::string_view pattern) { return tokenAwareMatch(pattern, lowered, tokens); }))
        return true;
    // The suffix test looks at the very end of the address, so it does not apply when a query
    // follows ".svg".
    return std::ranges::any_of(junkDomains, contains) || lowered.ends_with(".svg");
}

} // namespace tolvin
