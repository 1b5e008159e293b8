/*
 * Turns a failure kind and a skill name into the message the Error base carries, and keeps both
 * for callers to inspect.
 */
#include "Skills/BundledSkillInstallerError.hpp"

namespace tolvin {

namespace {

std::string describe(BundledSkillInstallerError::Kind kind, const std::string& name)
{
    switch (kind) {
    case BundledSkillInstallerError::Kind::missingSkill:
        return "Missing bundled skill `" + name + "`.";
    case BundledSkillInstallerError::Kind::invalidSkill:
        return "Bundled skill `" + name + "` is missing a valid SKILL.md.";
    case BundledSkillInstallerError::Kind::bundledSkillsUnavailable:
        break;
    }
    return "Bundled Tolvin skills are unavailable.";
}

} // namespace

// The base is built before the members, so describe reads the name before m_skillName takes it
// over.
BundledSkillInstallerError::BundledSkillInstallerError(Kind kind, std::string skillName)
    : Error(describe(kind, skillName))
    , m_kind(kind)
    , m_skillName(std::move(skillName))
{
}

} // namespace tolvin
