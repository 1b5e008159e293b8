// Reads the small HTML pages under tests/fixtures/Html.
#pragma once

#include "Platform/FileSystem.hpp"

#include <filesystem>
#include <string>
#include <string_view>

namespace tolvin::testing {

inline std::string htmlFixture(std::string_view name)
{
    return FileSystem::readFile(std::filesystem::path(TOLVIN_FIXTURES_DIR) / "Html" / name);
}

} // namespace tolvin::testing
