#include "Data/Generation/LinkPreviewLoader.hpp"

#include "Data/Generation/LinkPreviewService.hpp"
#include "Platform/FileSystem.hpp"

#include <gtest/gtest.h>

using namespace tolvin;

namespace {

std::string previewFile(std::string_view title)
{
    return LinkPreview { .title = std::string(title), .url = "https://p.test/" }.toJSON().serialized();
}

class LinkPreviewLoaderTest : public ::testing::Test {
protected:
    TemporaryDirectory root { "tolvin-link-previews" };
    LinkPreviewLoader::Locations locations { .resourceFolders = { root.path() / "resources" }, .sampleFolder = root.path() / "samples" };

    void SetUp() override
    {
        FileSystem::createDirectories(root.path() / "resources" / "LinkPreviews");
        FileSystem::createDirectories(locations.sampleFolder);
    }
    void write(const std::filesystem::path& path, std::string_view text) { FileSystem::writeFileAtomically(path, text); }
};

} // namespace

TEST(LinkPreviewLoaderSlug, Table)
{
    const std::vector<std::pair<std::string, std::string>> cases {
        { "Hello, World & Co \u2014 2024!", "hello-world-and-co-2024" },
        { "&", "and" },
        { "---", "untitled" },
        { "!!!", "untitled" },
        { "", "untitled" },
        { "Caf\u00E9 D\u00E9j\u00E0 Vu", "caf-d-j-vu" },
        { "Foo Bar", "foo-bar" },
        { "foo-bar!", "foo-bar" },
    };
    for (const auto& [text, slug] : cases)
        EXPECT_EQ(LinkPreviewLoader::slug(text), slug) << text;
}

TEST_F(LinkPreviewLoaderTest, LiveThenBundleSubfolderThenBundleThenSampleFolder)
{
    const auto id = Uuid::random();
    write(locations.sampleFolder / "foo-bar.json", previewFile("sample"));
    EXPECT_EQ(LinkPreviewLoader::load(id, "Foo Bar", locations)->title, "sample");
    write(root.path() / "resources" / "foo-bar.json", previewFile("bundle top"));
    EXPECT_EQ(LinkPreviewLoader::load(id, "foo-bar!", locations)->title, "bundle top");
    write(root.path() / "resources" / "LinkPreviews" / "foo-bar.json", previewFile("bundle folder"));
    EXPECT_EQ(LinkPreviewLoader::load(id, "Foo Bar", locations)->title, "bundle folder");

    // A file that is found but does not decode ends the search.
    write(root.path() / "resources" / "LinkPreviews" / "foo-bar.json", "{ not json");
    EXPECT_EQ(LinkPreviewLoader::load(id, "Foo Bar", locations).has_value(), false);

    LinkPreviewLoader::setLive(LinkPreview { .title = "live" }, id);
    EXPECT_EQ(LinkPreviewLoader::load(id, "Foo Bar", locations)->title, "live");
    EXPECT_EQ(LinkPreviewLoader::live(Uuid::random()).has_value(), false);
}

TEST_F(LinkPreviewLoaderTest, GenerateAndSaveWritesOnlyPlainNamesInsideTheSampleFolder)
{
    // A direct image link needs neither a render nor the model.
    const LinkPreviewService service;
    LinkPreviewLoader::generateAndSave("https://cdn.test/beach-day.png", std::string("x"), service, locations);
    ASSERT_TRUE(std::filesystem::exists(locations.sampleFolder / "x"));
    const auto written = AnyCodableValue::parse(FileSystem::readFile(locations.sampleFolder / "x"));
    EXPECT_EQ(LinkPreview::fromJSON(written).url, "https://cdn.test/beach-day.png");

    LinkPreviewLoader::generateAndSave("https://cdn.test/beach-day.png", std::nullopt, service, locations);
    const auto title = LinkPreview::fromJSON(written).title;
    EXPECT_TRUE(std::filesystem::exists(locations.sampleFolder / (LinkPreviewLoader::slug(title) + ".json")));

    for (const auto* name : { "../escaped.json", "/tmp/escaped.json", "..", "" })
        LinkPreviewLoader::generateAndSave("https://cdn.test/beach-day.png", std::string(name), service, locations);
    EXPECT_FALSE(std::filesystem::exists(root.path() / "escaped.json"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(locations.sampleFolder), std::filesystem::directory_iterator()), 2);

    // Nothing is written for something that is not an address.
    LinkPreviewLoader::generateAndSave("", std::string("none.json"), service, locations);
    EXPECT_FALSE(std::filesystem::exists(locations.sampleFolder / "none.json"));
}
