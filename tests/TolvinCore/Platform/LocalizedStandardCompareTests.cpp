/*
 * Sorts names with localizedStandardCompare as the less-than test: runs of digits count by value,
 * so v9 comes before v20 and v100 comes last, and "a file" precedes "B file" despite its lower
 * case.
 */
#include "Platform/LocalizedStandardCompare.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace tolvin;

TEST(LocalizedStandardCompare, OrdersNumbersByValueAndLettersLikeAFileBrowser)
{
    std::vector<std::string> names { "v22.3.0", "v9.11.2", "B file", "v20.1.0", "a file", "v100" };
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return localizedStandardCompare(a, b) < 0; });
    EXPECT_EQ(names, (std::vector<std::string> { "a file", "B file", "v9.11.2", "v20.1.0", "v22.3.0", "v100" }));
    EXPECT_EQ(localizedStandardCompare("same", "same"), std::weak_ordering::equivalent);
}
