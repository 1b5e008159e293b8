/*
 * Compares pairs directly and then sorts a list with the same function. Case never decides the
 * order here, an accent does when the base letters are equal, and letters rank by alphabet, so
 * "Ärger" comes before "Zebra".
 */
#include "Platform/LocalizedCaseInsensitiveCompare.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace tolvin;

TEST(LocalizedCaseInsensitiveCompare, IgnoresCaseButNotAccents)
{
    struct Case {
        const char* a;
        const char* b;
        std::weak_ordering order;
    };
    const Case cases[] = {
        { "alpha", "Alpha", std::weak_ordering::equivalent },
        { "ÉCOLE", "école", std::weak_ordering::equivalent },
        { "resume", "résumé", std::weak_ordering::less },
        { "Beta", "alpha", std::weak_ordering::greater },
        { "Zebra", "Ärger", std::weak_ordering::greater }, // by letter, not by code point
        { "cafe\u0301", "caf\u00e9", std::weak_ordering::equivalent },
        { "", "a", std::weak_ordering::less },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(localizedCaseInsensitiveCompare(c.a, c.b), c.order);
    }

    std::vector<std::string> titles { "beta", "Alpha", "Ärger", "alpha", "Zebra" };
    // "Alpha" and "alpha" compare as equivalent, so only a stable sort is bound to leave them in
    // input order, as the expected list needs.
    std::stable_sort(titles.begin(), titles.end(), [](const std::string& a, const std::string& b) { return localizedCaseInsensitiveCompare(a, b) < 0; });
    EXPECT_EQ(titles, (std::vector<std::string> { "Alpha", "alpha", "Ärger", "beta", "Zebra" }));
}
