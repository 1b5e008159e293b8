// Keeps the agent skills shipped with the core library installed for the outside coding
// agents: a copy of each in ~/.claude/skills and a link to that copy in ~/.codex/skills.
#pragma once

#include "Skills/BundledSkillInstallReport.hpp"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

// Everything it decides comes from what is on disk, so a second run without changes
// reports every skill unchanged. Each replacement is atomic: a fresh copy (or link) is
// made beside the destination under a hidden temporary name and swapped into place, so
// an agent reading the folder sees the old skill or the new one, never a half-copied one.
class BundledSkillInstaller {
public:
    static constexpr std::array<std::string_view, 5> managedSkillNames {
        "tolvin-research", "tolvin-slides", "tolvin-learn", "tolvin-marketing", "tolvin-decide"
    };

    // Without a home folder, the current user's; without a source folder, the shipped
    // skills. Both are made absolute and normalised. Throws tolvin::Error when no home
    // folder is given and the user has none.
    explicit BundledSkillInstaller(std::optional<std::filesystem::path> homeDirectoryURL = std::nullopt, std::optional<std::filesystem::path> sourceRootURL = std::nullopt);

    // Copies each named skill (repeats ignored) and links it, in order, stopping at the
    // first failure: BundledSkillInstallerError for a missing source, a skill folder that
    // is missing or lacks "SKILL.md", or a name that is not one plain folder name;
    // FileSystemError for anything the file system refuses.
    BundledSkillInstallReport installManagedSkills(const std::vector<std::string>& skillNames) const;

    const std::filesystem::path& homeDirectoryURL() const { return m_homeDirectoryURL; }
    const std::optional<std::filesystem::path>& sourceRootURLOverride() const { return m_sourceRootURLOverride; }

    // The "BundledSkills" folder among the core library's resources.
    static std::optional<std::filesystem::path> defaultBundledSkillsSourceRootURL();
    // <home>/.claude/skills
    static std::filesystem::path claudeSkillsRootURL(const std::filesystem::path& homeDirectoryURL);
    // <home>/.codex/skills
    static std::filesystem::path codexSkillsRootURL(const std::filesystem::path& homeDirectoryURL);

private:
    std::filesystem::path m_homeDirectoryURL;
    std::optional<std::filesystem::path> m_sourceRootURLOverride;
};

} // namespace tolvin
