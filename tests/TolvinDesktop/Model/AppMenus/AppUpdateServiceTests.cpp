// The update service's configuration, read from the installed app-info.json.
#include "support/TestFolder.hpp"

#include "Model/Services/AppUpdateService.hpp"

#include <gtest/gtest.h>

using namespace tolvin;
using namespace tolvin::desktop;

TEST(AppUpdateService, ConfigurationFollowsBothValuesOfTheAppInfoFile)
{
    struct Case {
        const char* name;
        const char* json;
        bool configured;
        const char* host = "";
    };
    const Case cases[] = {
        { "both values", R"j({"updateFeedURL":"https://updates.example.com/feed.xml","updatePublicKey":"abc="})j", true, "updates.example.com" },
        { "trimmed", R"j({"updateFeedURL":"  https://u.example.com/f \n","updatePublicKey":"\tabc=\n"})j", true, "u.example.com" },
        { "a URL without a host still counts", R"j({"updateFeedURL":"file:///srv/feed.xml","updatePublicKey":"abc="})j", true, "" },
        { "feed of spaces", R"j({"updateFeedURL":"   ","updatePublicKey":"abc="})j", false },
        { "placeholder feed", R"j({"updateFeedURL":"$(UPDATE_FEED_URL)","updatePublicKey":"abc="})j", false },
        { "placeholder key", R"j({"updateFeedURL":"https://u.example.com/f","updatePublicKey":"x$(KEY)"})j", false },
        { "feed without a scheme", R"j({"updateFeedURL":"updates.example.com/feed.xml","updatePublicKey":"abc="})j", false },
        { "blank key", R"j({"updateFeedURL":"https://u.example.com/f","updatePublicKey":" "})j", false },
        { "missing key", R"j({"updateFeedURL":"https://u.example.com/f"})j", false },
        { "feed not a string", R"j({"updateFeedURL":7,"updatePublicKey":"abc="})j", false },
        { "not an object", R"j(["https://u.example.com/f","abc="])j", false },
        { "not JSON", "updateFeedURL=https://u.example.com/f", false },
    };
    tolvin::testing::TestFolder folder { "tolvin-app-info" };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = folder.write("app-info.json", c.json);
        const AppUpdateService service({}, file);
        EXPECT_EQ(service.isConfigured(), c.configured);
        if (c.configured) {
            EXPECT_EQ(service.configuration()->feedURL.host().value_or(""), c.host);
            EXPECT_EQ(service.configuration()->publicEDKey, "abc=");
        }
    }
}

TEST(AppUpdateService, AnUnreadableFileLeavesItInertAndACheckOnlyBeeps)
{
    tolvin::testing::TestFolder folder { "tolvin-app-info" };
    // A folder where the file should be, and no file at all.
    std::filesystem::create_directories(folder.path() / "dir" / "app-info.json");
    for (const auto& file : { folder.path() / "dir" / "app-info.json", folder.path() / "missing.json" }) {
        SCOPED_TRACE(file.string());
        int beeps = 0;
        const AppUpdateService service([&] { ++beeps; }, file);
        EXPECT_FALSE(service.isConfigured());
        service.checkForUpdates();
        service.checkForUpdates();
        EXPECT_EQ(beeps, 2);
    }
}
