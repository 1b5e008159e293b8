// Helpers for the Codex agent tests: the fakes in tests/fixtures/codex.
#pragma once

#include <filesystem>
#include <string_view>

namespace tolvin::testing {

inline std::filesystem::path codexFixture(std::string_view name)
{
    return std::filesystem::path(TOLVIN_FIXTURES_DIR) / "codex" / name;
}

} // namespace tolvin::testing
