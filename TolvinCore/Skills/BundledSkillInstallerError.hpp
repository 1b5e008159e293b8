// Why the built-in skills could not be installed, short of a file-system failure (which
// arrives as FileSystemError).
#pragma once

#include "Platform/Error.hpp"

#include <string>

namespace tolvin {

class BundledSkillInstallerError : public Error {
public:
    enum class Kind { missingSkill, invalidSkill, bundledSkillsUnavailable };

    // "Missing bundled skill `name`."
    static BundledSkillInstallerError missingSkill(std::string name) { return { Kind::missingSkill, std::move(name) }; }
    // "Bundled skill `name` is missing a valid SKILL.md."
    static BundledSkillInstallerError invalidSkill(std::string name) { return { Kind::invalidSkill, std::move(name) }; }
    // "Bundled Tolvin skills are unavailable."
    static BundledSkillInstallerError bundledSkillsUnavailable() { return { Kind::bundledSkillsUnavailable, {} }; }

    Kind kind() const { return m_kind; }
    // Empty for bundledSkillsUnavailable.
    const std::string& skillName() const { return m_skillName; }

    bool operator==(const BundledSkillInstallerError& other) const { return m_kind == other.m_kind && m_skillName == other.m_skillName; }

private:
    BundledSkillInstallerError(Kind kind, std::string skillName);

    Kind m_kind;
    std::string m_skillName;
};

} // namespace tolvin
