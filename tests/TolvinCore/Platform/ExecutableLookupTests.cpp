/*
 * Checks how a tool is found, either along a colon-separated search path or directly from a name
 * with a slash. The fixture lays out four folders that each hold an entry called tool, so the
 * returned path tells which candidates were passed over.
 */
#include "Platform/ExecutableLookup.hpp"
#include "Platform/FileSystem.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace tolvin;
namespace stdfs = std::filesystem;

namespace {

class ExecutableLookupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        writeTool("exec1", 0755);
        writeTool("exec2", 0755);
        writeTool("plain", 0644);
        // Folders usually carry execute bits too, so a check of permissions alone would accept
        // this one.
        FileSystem::createDirectories(folder("dir") / "tool");
    }

    stdfs::path folder(const std::string& name) const { return m_temporary.path() / name; }

    void writeTool(const std::string& name, mode_t mode) const
    {
        FileSystem::createDirectories(folder(name));
        FileSystem::writeFileAtomically(folder(name) / "tool", "#!/bin/sh\n");
        ASSERT_EQ(::chmod((folder(name) / "tool").c_str(), mode), 0);
    }

    TemporaryDirectory m_temporary;
};

TEST_F(ExecutableLookupTest, SearchPathYieldsTheFirstExecutableRegularFile)
{
    const auto searchPath = [&](std::initializer_list<const char*> names) {
        std::string path;
        for (const char* name : names)
            path += folder(name).string() + ":";
        // Every name is followed by a colon, so the path ends in an empty element that the lookup
        // must cope with.
        return path;
    };
    // The first two hold a tool that cannot be run; exec2 then wins over exec1 by position.
    EXPECT_EQ(findExecutable("tool", searchPath({ "plain", "dir", "exec2", "exec1" })), folder("exec2") / "tool");
    EXPECT_EQ(findExecutable("tool", "::" + searchPath({ "exec1" })), folder("exec1") / "tool");
    EXPECT_EQ(findExecutable("tool", searchPath({ "plain", "dir" })), std::nullopt);
    EXPECT_EQ(findExecutable("missing", searchPath({ "exec1" })), std::nullopt);
    EXPECT_EQ(findExecutable("tool", ""), std::nullopt);
    EXPECT_EQ(findExecutable("", searchPath({ "exec1" })), std::nullopt);
}

TEST_F(ExecutableLookupTest, NameWithSlashIsTakenAsGivenWhenExecutable)
{
    EXPECT_EQ(findExecutable((folder("exec1") / "tool").string(), ""), folder("exec1") / "tool");
    // The search path holds a usable tool, yet it is no fallback once the name has a slash.
    EXPECT_EQ(findExecutable((folder("plain") / "tool").string(), folder("exec1").string()), std::nullopt);
    EXPECT_EQ(findExecutable((folder("dir") / "tool").string(), ""), std::nullopt);
}

} // namespace
