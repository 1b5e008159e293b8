/*
 * Checks how a path's last component is found and split at its last dot, purely as text.
 */
#include "Platform/PathComponents.hpp"

#include <gtest/gtest.h>

using namespace tolvin;

TEST(PathComponents, LastComponentAndExtension)
{
    // Trailing slashes are ignored, but a path of slashes alone yields "/". A dot that starts or
    // ends the name makes no extension, so ".profile" and "name." stay whole, and only the last
    // dot counts: "b.tar.gz" splits into "b.tar" and "gz".
    const struct {
        const char* path;
        const char* last;
        const char* extension;
        const char* withoutExtension;
    } cases[] = {
        { "", "", "", "" },
        { "/", "/", "", "/" },
        { "///", "/", "", "/" },
        { "/a/b.txt", "b.txt", "txt", "b" },
        { "/a/b.tar.gz", "b.tar.gz", "gz", "b.tar" },
        { "/a/dir/", "dir", "", "dir" },
        { "/a/dir.v2//", "dir.v2", "v2", "dir" },
        { "relative.PNG", "relative.PNG", "PNG", "relative" },
        { "/a/.profile", ".profile", "", ".profile" },
        { "/a/name.", "name.", "", "name." },
        { "https://example.com/#clip.mp4", "#clip.mp4", "mp4", "#clip" },
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(PathComponents::lastPathComponent(testCase.path), testCase.last) << testCase.path;
        EXPECT_EQ(PathComponents::pathExtension(testCase.path), testCase.extension) << testCase.path;
        EXPECT_EQ(PathComponents::lastPathComponentDeletingExtension(testCase.path), testCase.withoutExtension) << testCase.path;
    }
}
