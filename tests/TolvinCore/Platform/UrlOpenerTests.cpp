/*
 * Runs XdgUrlOpener against a small script in place of xdg-open. The script records its arguments
 * in a file, so the tests can tell what was passed and whether the program started at all. Its
 * exit code is chosen per test to act out success or failure.
 */
#include "Platform/FileSystem.hpp"
#include "Platform/UrlOpener.hpp"
#include "support/ExecutableFile.hpp"

#include <gtest/gtest.h>

namespace tolvin {
namespace {

namespace fs = std::filesystem;

// A stand-in for xdg-open that writes its arguments beside itself and exits with `code`.
fs::path fakeXdgOpen(const fs::path& folder, int code)
{
    // Each argument is printed on a line of its own, so an address split into several arguments
    // would show as several lines.
    return testing::writeScript(folder / "xdg-open", "printf '%s\\n' \"$@\" > \"" + (folder / "arguments").string() + "\"\nexit " + std::to_string(code));
}

TEST(XdgUrlOpener, HandsTheAddressToXdgOpenAlone)
{
    const TemporaryDirectory folder;
    XdgUrlOpener opener({ .program = fakeXdgOpen(folder.path(), 0) });

    // The "&" and "$(id)" must arrive unchanged, which they would not if a shell read the address.
    opener.open(*Url::parse("https://e.com/a?b=1#tolvin_request_id=x&c=$(id)"));

    EXPECT_EQ(FileSystem::readFile(folder.path() / "arguments"), "https://e.com/a?b=1#tolvin_request_id=x&c=$(id)\n");
}

TEST(XdgUrlOpener, ReportsFailureAndRefusesSchemesOtherThanHTTP)
{
    const TemporaryDirectory folder;
    XdgUrlOpener failing({ .program = fakeXdgOpen(folder.path(), 4) });
    EXPECT_THROW(failing.open(*Url::parse("https://e.com/")), Error);

    const TemporaryDirectory other;
    XdgUrlOpener opener({ .program = fakeXdgOpen(other.path(), 0) });
    for (const auto address : { "file:///etc/passwd", "javascript:alert(1)", "ssh://host/", "relative/path" })
        EXPECT_THROW(opener.open(*Url::parse(address)), Error) << address;
    // The script would have succeeded, so the missing file shows that the refusal came before any
    // launch.
    EXPECT_FALSE(fs::exists(other.path() / "arguments"));

    XdgUrlOpener missing({ .program = folder.path() / "no-such-program" });
    EXPECT_THROW(missing.open(*Url::parse("https://e.com/")), Error);
}

} // namespace
} // namespace tolvin
