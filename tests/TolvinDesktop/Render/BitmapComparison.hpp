// Comparing painted bitmaps with golden PNGs in tests/fixtures/Desktop/Render, which
// TOLVIN_UPDATE_GOLDENS=1 in the environment rewrites.
#pragma once

#include "Render/Snapshot/SnapshotBitmap.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace tolvin::desktop::testing {

// The largest difference of any channel of any pixel; -1 when the sizes differ.
inline int maximumChannelDifference(const SnapshotBitmap& lhs, const SnapshotBitmap& rhs, double* meanDifference)
{
    if (lhs.pixelWidth() != rhs.pixelWidth() || lhs.pixelHeight() != rhs.pixelHeight())
        return -1;
    int maximum = 0;
    double total = 0;
    for (int y = 0; y < lhs.pixelHeight(); ++y) {
        const unsigned char* left = lhs.pixels() + size_t(y) * lhs.stride();
        const unsigned char* right = rhs.pixels() + size_t(y) * rhs.stride();
        for (int x = 0; x < lhs.pixelWidth() * 4; ++x) {
            const int difference = std::abs(int(left[x]) - int(right[x]));
            maximum = std::max(maximum, difference);
            total += difference;
        }
    }
    *meanDifference = total / (double(lhs.pixelWidth()) * lhs.pixelHeight() * 4);
    return maximum;
}

// `bitmap` against the golden of that name, within a small tolerance for anti-aliasing
// differences between Cairo and FreeType builds.
inline void expectMatchesGolden(const SnapshotBitmap& bitmap, const std::string& name)
{
    const std::string path = std::string(TOLVIN_FIXTURES_DIR) + "/Desktop/Render/" + name;
    if (const char* update = std::getenv("TOLVIN_UPDATE_GOLDENS"); update && std::string(update) == "1") {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        ASSERT_TRUE(bitmap.writePng(path));
    }
    const auto golden = SnapshotBitmap::readPng(path);
    ASSERT_TRUE(golden) << "no golden at " << path << " (write it with TOLVIN_UPDATE_GOLDENS=1)";
    double mean = 0;
    const int maximum = maximumChannelDifference(bitmap, *golden, &mean);
    ASSERT_GE(maximum, 0) << name << ": sizes differ";
    EXPECT_LT(mean, 1.0) << name;
    EXPECT_LE(maximum, 96) << name;
}

} // namespace tolvin::desktop::testing
