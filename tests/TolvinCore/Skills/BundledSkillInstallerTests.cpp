/*
 * Installs skill folders into a temporary home and checks both the reported actions and what lies
 * on disk. Each skill becomes a real copy under .claude/skills, and an entry under .codex/skills
 * links to that copy. A later install compares what it finds with the source and reports each side
 * separately as installed, updated or unchanged. The copy has to be in place for the link to lead
 * anywhere, so most tests install first, disturb one side and install again.
 */
#include "Platform/FileSystem.hpp"
#include "Skills/BundledSkillInstaller.hpp"
#include "Skills/BundledSkillInstallerError.hpp"
#include "support/ScopedEnvironmentVariable.hpp"

#include <gtest/gtest.h>

using namespace tolvin;
namespace fs = std::filesystem;
using Action = BundledSkillInstallAction;

namespace {

class BundledSkillInstallerTest : public ::testing::Test {
protected:
    // Gives alpha and beta a SKILL.md and a script, while broken is a folder without SKILL.md.
    // That lets the tests tell an invalid skill from a missing one.
    void SetUp() override
    {
        for (const auto* name : { "alpha", "beta" }) {
            fs::create_directories(source / name / "scripts");
            FileSystem::writeFileAtomically(source / name / "SKILL.md", std::string("# ") + name);
            FileSystem::writeFileAtomically(source / name / "scripts" / "run.sh", "echo hi", 0755);
        }
        fs::create_directories(source / "broken");
        FileSystem::writeFileAtomically(source / "broken" / "README.md", "no skill file");
    }

    // Makes a new installer for each call, so an "unchanged" can come only from what is on disk
    // and not from remembered state.
    BundledSkillInstallReport install(const std::vector<std::string>& names) const
    {
        return BundledSkillInstaller(home, source).installManagedSkills(names);
    }

    static BundledSkillInstallResult result(std::string name, Action claude, Action codex) { return { std::move(name), claude, codex }; }

    fs::path claudeCopy(std::string_view name) const { return home / ".claude" / "skills" / name; }
    fs::path codexEntry(std::string_view name) const { return home / ".codex" / "skills" / name; }

    // Declared before home and source, which are built from its path during initialisation.
    TemporaryDirectory root;
    const fs::path home = root.path() / "home";
    const fs::path source = root.path() / "skills";
};

TEST_F(BundledSkillInstallerTest, InstallsOnceThenReportsUnchanged)
{
    // The second "alpha" must not give a second result: the names are reduced to distinct ones, in
    // the order they first appear.
    const auto first = install({ "alpha", "beta", "alpha" });
    EXPECT_EQ(first.sourceRootPath, source.string());
    EXPECT_EQ(first.results, (std::vector { result("alpha", Action::installed, Action::installed), result("beta", Action::installed, Action::installed) }));
    EXPECT_EQ(FileSystem::readFile(claudeCopy("alpha") / "scripts" / "run.sh"), "echo hi");
    EXPECT_TRUE(fs::is_symlink(codexEntry("alpha")));
    EXPECT_EQ(fs::read_symlink(codexEntry("alpha")), claudeCopy("alpha"));
    // Only the owner's execute bit is compared, which shows that the copy keeps the script
    // runnable without pinning the other permission bits.
    EXPECT_EQ(fs::status(claudeCopy("alpha") / "scripts" / "run.sh").permissions() & fs::perms::owner_exec, fs::perms::owner_exec);

    const auto second = install({ "alpha", "beta" });
    EXPECT_EQ(second.results, (std::vector { result("alpha", Action::unchanged, Action::unchanged), result("beta", Action::unchanged, Action::unchanged) }));
}

TEST_F(BundledSkillInstallerTest, RestoresEditedCopiesAndIgnoresHiddenAndEmptyEntries)
{
    install({ "alpha" });
    // None of these additions counts as an edit: an empty folder, a hidden file, and a hidden
    // folder with a file in it. The copy is still reported unchanged.
    fs::create_directories(claudeCopy("alpha") / "empty");
    FileSystem::writeFileAtomically(claudeCopy("alpha") / ".notes", "mine");
    fs::create_directories(claudeCopy("alpha") / ".cache");
    FileSystem::writeFileAtomically(claudeCopy("alpha") / ".cache" / "x", "y");
    EXPECT_EQ(install({ "alpha" }).results, std::vector { result("alpha", Action::unchanged, Action::unchanged) });

    FileSystem::writeFileAtomically(claudeCopy("alpha") / "SKILL.md", "edited");
    // The Codex side stays unchanged because its link names the same path, which now holds the
    // restored copy.
    EXPECT_EQ(install({ "alpha" }).results, std::vector { result("alpha", Action::updated, Action::unchanged) });
    EXPECT_EQ(FileSystem::readFile(claudeCopy("alpha") / "SKILL.md"), "# alpha");
    // The replaced copy leaves nothing behind beside the new one.
    EXPECT_EQ(std::distance(fs::directory_iterator(home / ".claude" / "skills"), fs::directory_iterator()), 1);

    // A missing file counts as a difference just as an edited one does.
    fs::remove(claudeCopy("alpha") / "scripts" / "run.sh");
    EXPECT_EQ(install({ "alpha" }).results, std::vector { result("alpha", Action::updated, Action::unchanged) });
}

TEST_F(BundledSkillInstallerTest, ReplacesForeignEntriesOnBothSides)
{
    install({ "alpha", "beta" });
    // A Claude copy that is a link is always replaced by a real copy.
    fs::remove_all(claudeCopy("alpha"));
    // The link leads to exactly the right content, so comparing files alone would call it
    // unchanged. It must still become a real folder.
    fs::create_directory_symlink(source / "alpha", claudeCopy("alpha"));
    // A Codex entry that is a real folder, and one that links elsewhere.
    fs::remove(codexEntry("alpha"));
    fs::create_directories(codexEntry("alpha") / "stale");
    fs::remove(codexEntry("beta"));
    // This link also shows the right files, but its target is the source and not the Claude copy.
    // The target decides, so beta's Codex side is updated while its Claude side is unchanged.
    fs::create_directory_symlink(source / "beta", codexEntry("beta"));
    EXPECT_EQ(install({ "alpha", "beta" }).results, (std::vector { result("alpha", Action::updated, Action::updated), result("beta", Action::unchanged, Action::updated) }));
    EXPECT_FALSE(fs::is_symlink(claudeCopy("alpha")));
    EXPECT_EQ(fs::read_symlink(codexEntry("alpha")), claudeCopy("alpha"));
    EXPECT_EQ(fs::read_symlink(codexEntry("beta")), claudeCopy("beta"));
    // Replacing the link must remove the link itself and not follow it, or the source skill would
    // be deleted.
    EXPECT_TRUE(fs::exists(source / "beta" / "SKILL.md"));

    // A relative link that leads to the Claude copy is fine as it is.
    fs::remove(codexEntry("beta"));
    // From .codex/skills the two ".." lead up to the home folder and then down to
    // .claude/skills/beta, so the resolved target matches although the link's text differs.
    fs::create_directory_symlink("../../.claude/skills/beta", codexEntry("beta"));
    EXPECT_EQ(install({ "beta" }).results, std::vector { result("beta", Action::unchanged, Action::unchanged) });
}

TEST_F(BundledSkillInstallerTest, StopsAtTheFirstBadSkill)
{
    struct Case {
        std::string name;
        BundledSkillInstallerError expected;
        std::string message;
    };
    // The last name would lead to the existing beta folder if it were joined to the source path.
    // It is reported missing, so a name must be a plain folder name and not a path.
    const std::vector<Case> cases {
        { "missing", BundledSkillInstallerError::missingSkill("missing"), "Missing bundled skill `missing`." },
        { "broken", BundledSkillInstallerError::invalidSkill("broken"), "Bundled skill `broken` is missing a valid SKILL.md." },
        { "..", BundledSkillInstallerError::missingSkill(".."), "Missing bundled skill `..`." },
        { "alpha/../beta", BundledSkillInstallerError::missingSkill("alpha/../beta"), "Missing bundled skill `alpha/../beta`." },
    };
    for (const auto& example : cases) {
        try {
            // The bad name stands between two good ones. Alpha is installed before the error and
            // stays, since nothing is rolled back, and beta is not reached.
            install({ "alpha", example.name, "beta" });
            // Records the failure without leaving the test, so the remaining names are still
            // tried.
            ADD_FAILURE() << example.name;
        } catch (const BundledSkillInstallerError& error) {
            EXPECT_EQ(error, example.expected);
            EXPECT_EQ(std::string(error.what()), example.message);
        }
        EXPECT_TRUE(fs::exists(claudeCopy("alpha") / "SKILL.md"));
        EXPECT_FALSE(fs::exists(claudeCopy("beta")));
    }
    EXPECT_EQ(std::string(BundledSkillInstallerError::bundledSkillsUnavailable().what()), "Bundled Tolvin skills are unavailable.");
}

TEST(BundledSkillInstaller, InstallsTheShippedSkillsIntoTheHomeFolder)
{
    TemporaryDirectory home;
    // HOME has to be set before the installer is built, because the default constructor is given
    // no folder and takes the home from the environment.
    const tolvin::testing::ScopedEnvironmentVariable variable("HOME", home.path().string());
    const BundledSkillInstaller installer;
    EXPECT_EQ(installer.homeDirectoryURL(), home.path());
    const std::vector<std::string> names(BundledSkillInstaller::managedSkillNames.begin(), BundledSkillInstaller::managedSkillNames.end());

    const auto first = installer.installManagedSkills(names);
    ASSERT_EQ(first.results.size(), 5U);
    for (const auto& entry : first.results) {
        EXPECT_EQ(entry.claudeAction, Action::installed) << entry.skillName;
        EXPECT_EQ(entry.codexAction, Action::installed) << entry.skillName;
        // This path runs through the Codex link, so it also shows that the link resolves to a copy
        // with its SKILL.md.
        EXPECT_TRUE(fs::is_regular_file(home.path() / ".codex" / "skills" / entry.skillName / "SKILL.md"));
    }
    // The expected entry reuses the reported name, so this loop checks the actions of the second
    // run and not which skills were listed.
    for (const auto& entry : installer.installManagedSkills(names).results)
        EXPECT_EQ(entry, (BundledSkillInstallResult { entry.skillName, Action::unchanged, Action::unchanged }));
}

} // namespace
