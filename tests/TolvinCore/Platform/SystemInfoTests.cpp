/*
 * Checks how VERSION_ID is read from os-release text, whether quoted or bare, and that the
 * machine's hardware name is not empty.
 */
#include "Platform/SystemInfo.hpp"

#include <gtest/gtest.h>

namespace tolvin {
namespace {

TEST(SystemInfo, VersionIDOfOsRelease)
{
    EXPECT_EQ(SystemInfo::osReleaseVersionID("NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\nID=debian\n"), "12");
    EXPECT_EQ(SystemInfo::osReleaseVersionID("VERSION_ID=22.04\r\n"), "22.04");
    EXPECT_EQ(SystemInfo::osReleaseVersionID("VERSION_ID='3.19.1'"), "3.19.1");
    // A backslash escapes the quote, which therefore does not end the value.
    EXPECT_EQ(SystemInfo::osReleaseVersionID("VERSION_ID=\"1\\\"2\""), "1\"2");
    EXPECT_FALSE(SystemInfo::osReleaseVersionID("NAME=Arch Linux\nBUILD_ID=rolling\n"));
    EXPECT_FALSE(SystemInfo::machineHardwareName().empty());
}

} // namespace
} // namespace tolvin
