// What the built-in skill installer did: per skill, for the Claude Code copy and the
// Codex link.
#pragma once

#include "Platform/Enum.hpp"

#include <string>
#include <vector>

namespace tolvin {

enum class BundledSkillInstallAction {
    // Nothing was there before.
    installed,
    // Something was there and was replaced.
    updated,
    // What was there already matched.
    unchanged,
};

template<>
struct EnumTraits<BundledSkillInstallAction> {
    static constexpr std::string_view name = "BundledSkillInstallAction";
    static constexpr std::array values {
        std::pair { BundledSkillInstallAction::installed, std::string_view("installed") },
        std::pair { BundledSkillInstallAction::updated, std::string_view("updated") },
        std::pair { BundledSkillInstallAction::unchanged, std::string_view("unchanged") },
    };
};

struct BundledSkillInstallResult {
    std::string skillName {};
    BundledSkillInstallAction claudeAction = BundledSkillInstallAction::unchanged;
    BundledSkillInstallAction codexAction = BundledSkillInstallAction::unchanged;

    bool operator==(const BundledSkillInstallResult&) const = default;
};

struct BundledSkillInstallReport {
    // The skill folder the skills were copied from.
    std::string sourceRootPath {};
    // One per skill, in the order they were handled.
    std::vector<BundledSkillInstallResult> results {};

    bool operator==(const BundledSkillInstallReport&) const = default;
};

} // namespace tolvin
