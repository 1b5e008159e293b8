/*
 * Checks the guarded commit of StagedFile, which shows the caller what is at the destination
 * before replacing it. New content is staged, a callback accepts or refuses the previous content,
 * and the tests then look at the return value, the destination and the folder around it. Each case
 * works in a temporary directory of its own.
 */
#include "Platform/FileSystem.hpp"
#include "Platform/StagedFile.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace tolvin;
namespace stdfs = std::filesystem;

namespace {

std::size_t entryCount(const stdfs::path& folder)
{
    // Counts direct entries without descending, so a leftover temporary file beside the
    // destination would raise the number.
    return static_cast<std::size_t>(std::distance(stdfs::directory_iterator(folder), stdfs::directory_iterator()));
}

// What the guarded replace does with each kind of entry it finds, and what it leaves.
TEST(StagedFileGuardedReplace, ReplacesOnlyWhatTheCallerExpects)
{
    struct Case {
        const char* name;
        std::optional<std::string> before; // none: nothing there
        bool accept;
        bool placed;
    };
    const Case cases[] = {
        { "nothing there, accepted", std::nullopt, true, true },
        { "nothing there, refused", std::nullopt, false, false },
        { "the expected file", std::string("ours"), true, true },
        { "another program's file", std::string("theirs"), false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TemporaryDirectory folder;
        const auto destination = folder.path() / "workspace.json";
        if (c.before)
            FileSystem::writeFileAtomically(destination, *c.before);
        std::optional<std::string> seen;
        {
            // The inner scope destroys the staged file before the folder is examined, so its
            // cleanup is part of what is checked.
            StagedFile staged(destination);
            staged.append("new");
            EXPECT_EQ(staged.commitReplacingOnly([&](const std::string* previous) {
                seen = previous ? *previous : "<none>";
                return c.accept;
            }),
                c.placed);
        }
        EXPECT_EQ(seen, c.before.value_or("<none>"));
        const std::optional<std::string> after = stdfs::exists(destination) ? std::optional(FileSystem::readFile(destination)) : std::nullopt;
        EXPECT_EQ(after, c.placed ? std::optional<std::string>("new") : c.before);
        // One entry is the destination itself, so a refusal with nothing there before must leave
        // the folder empty.
        EXPECT_EQ(entryCount(folder.path()), after ? 1u : 0u) << "no temporary file is left";
    }
}

// A folder or a link where the file should be is never replaced, whatever the judge says.
TEST(StagedFileGuardedReplace, RefusesAnythingButARegularFile)
{
    const TemporaryDirectory folder;
    const auto destination = folder.path() / "workspace.json";
    stdfs::create_directory(destination);
    FileSystem::writeFileAtomically(destination / "inside", "kept");
    StagedFile staged(destination);
    staged.append("new");
    // The callback accepts everything, so the refusal can come only from the kind of entry found.
    EXPECT_FALSE(staged.commitReplacingOnly([](const std::string*) { return true; }));
    EXPECT_TRUE(stdfs::is_directory(destination));
    EXPECT_EQ(FileSystem::readFile(destination / "inside"), "kept");
}

} // namespace
