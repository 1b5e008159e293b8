// Compares a test's text output with a file under tests/fixtures; run the tests with
// TOLVIN_UPDATE_GOLDEN=1 to write the files instead after a deliberate change.
#pragma once

#include "Platform/FileSystem.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

namespace tolvin::testing {

inline std::filesystem::path fixturePath(const std::filesystem::path& relative)
{
    return std::filesystem::path(TOLVIN_FIXTURES_DIR) / relative;
}

// The first line where the two texts differ, for a readable failure.
inline std::string firstDifference(const std::string& expected, const std::string& actual)
{
    std::istringstream expectedLines(expected), actualLines(actual);
    std::string expectedLine, actualLine;
    for (int number = 1;; ++number) {
        const bool hasExpected = bool(std::getline(expectedLines, expectedLine));
        const bool hasActual = bool(std::getline(actualLines, actualLine));
        if (!hasExpected && !hasActual)
            return "texts differ only in line endings";
        if (!hasExpected || !hasActual || expectedLine != actualLine)
            return "line " + std::to_string(number) + ": expected «" + (hasExpected ? expectedLine : "<end>") + "», got «" + (hasActual ? actualLine : "<end>") + "»";
    }
}

inline void expectMatchesGolden(const std::string& actual, const std::filesystem::path& relative)
{
    const auto path = fixturePath(relative);
    if (std::getenv("TOLVIN_UPDATE_GOLDEN")) {
        FileSystem::createDirectories(path.parent_path());
        FileSystem::writeFileAtomically(path, actual);
        return;
    }
    const auto expected = FileSystem::readFileIfExists(path);
    ASSERT_TRUE(expected) << "missing golden file " << path;
    EXPECT_TRUE(*expected == actual) << path << ": " << firstDifference(*expected, actual);
}

} // namespace tolvin::testing
