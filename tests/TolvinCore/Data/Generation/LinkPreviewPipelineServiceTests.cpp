#include "Data/Generation/LinkPreviewPipelineService.hpp"

#include "Platform/AnyCodableValue.hpp"
#include "Platform/CodingError.hpp"

#include <gtest/gtest.h>

using namespace tolvin;

namespace {

AnyCodableValue payloadJSON(const NormalizedPayload& payload, const std::optional<StyleExample>& example = std::nullopt)
{
    return AnyCodableValue::parse(LinkPreviewPipelineService::buildPayloadJSON(payload, example));
}

std::string text(const AnyCodableValue& object, const char* key)
{
    return *object[key]->stringValue();
}

AnyCodableValue answer(std::string_view category = "article", std::string_view fields = R"([])")
{
    return AnyCodableValue::parse(std::string(R"({"title":"T","summary":null,"url":"https://p.test/","image":null,"additional_images":[],)")
        + R"("source":{"domain":"p.test"},"category":")" + std::string(category) + R"(","fields":)" + std::string(fields) + R"(,"extras":[]})");
}

const AnyCodableValue classification = AnyCodableValue::parse(R"({"page_type":"x","confidence":0.5,"subtags":["a"],"context_tags":[]})");

} // namespace

TEST(LinkPreviewPipelinePayload, CarriesThePageInTheAgreedShape)
{
    NormalizedPayload page {
        .url = "https://p.test/a?utm_source=x",
        .canonical = "https://p.test/a",
        .html = std::string("a\u00A0b"),
        .images = {
            { .url = "https://p.test/1.jpg", .width = 1200, .height = 630.5, .alt = "Lead" },
            { .url = "https://p.test/2.jpg", .alt = "" },
        },
        .iconURL = "https://p.test/icon.png",
    };
    for (int index = 0; index < 12; ++index)
        page.images.push_back({ .url = "https://p.test/more" + std::to_string(index) + ".jpg" });
    for (int index = 0; index < 40; ++index)
        page.rawMeta["k" + std::string(index < 10 ? "0" : "") + std::to_string(index)] = "v";

    const auto json = payloadJSON(page);
    EXPECT_EQ(text(json, "url"), "https://p.test/a");
    EXPECT_EQ(text(json, "canonical"), "https://p.test/a");
    EXPECT_EQ(text(json, "title"), "");
    EXPECT_EQ(text(json, "html"), "a b");
    EXPECT_EQ(text(json, "logoURL"), "https://p.test/icon.png");
    const auto images = text(json, "images");
    EXPECT_EQ(images.substr(0, images.find('\n', images.find('\n') + 1)), "https://p.test/1.jpg 1200.0 630.5 Lead\nhttps://p.test/2.jpg");
    EXPECT_EQ(std::count(images.begin(), images.end(), '\n'), 9);
    const auto meta = text(json, "rawMeta");
    EXPECT_EQ(std::count(meta.begin(), meta.end(), '\n'), 29);
    EXPECT_TRUE(meta.starts_with("k00: v\nk01: v"));
    EXPECT_TRUE(meta.ends_with("k29: v"));
    EXPECT_EQ(json["style_example"], nullptr);

    const auto styled = payloadJSON(page, StyleExample { .title = "Ref", .visibleFields = { "price" }, .allFields = { "price", "seller" }, .similarityScore = 0.5F });
    const auto& example = *styled["style_example"];
    EXPECT_EQ(text(example, "page_type"), "");
    EXPECT_EQ(example["all_fields"]->arrayValue()->size(), 2u);
    EXPECT_EQ(example["similarity_score"]->doubleValue(), 0.5);
}

TEST(LinkPreviewPipelineOutput, DecodesFieldsAndRejectsWhatIsNotInTheSchema)
{
    const auto preview = LinkPreviewPipelineService::previewFromPipelineJSON(
        answer("article", R"([{"key":"a","value":"one"},{"key":"a","value":2},{"key":"empty","list":[]},{"key":"both","value":"x","list":["l"]},{"key":"none","value":null}])"),
        classification);
    EXPECT_EQ(preview.fields.size(), 2u);
    EXPECT_EQ(preview.fields.at("a"), PropertyValue::number(2));
    EXPECT_EQ(preview.fields.at("both"), PropertyValue::list({ "l" }));
    EXPECT_EQ(preview.confidence, 0.5);
    EXPECT_EQ(preview.subtags, std::vector<std::string> { "a" });

    EXPECT_THROW(LinkPreviewPipelineService::previewFromPipelineJSON(answer("Article"), classification), DecodingError);
    try {
        LinkPreviewPipelineService::previewFromPipelineJSON(answer("article", R"([{"key":"a","value":true}])"), classification);
        FAIL();
    } catch (const DecodingError& error) {
        EXPECT_NE(std::string(error.what()).find("Expected String or Double"), std::string::npos);
    }
}

TEST(LinkPreviewPipelinePostProcess, MatchesImagesBackToTheCrawlAndKeepsOnlyWebAddresses)
{
    const NormalizedPayload page {
        .url = "https://p.test/a",
        .html = "<p>x</p>",
        .images = { { .url = "https://p.test/img().jpg", .width = 800, .height = 600 } },
    };
    LinkPreview llm { .title = "T", .url = "https://p.test/a", .category = LPCategory::article };
    llm.image = LPImage { .url = "https://p.test/img.jpg", .alt = "kept" };
    llm.additionalImages = { { .url = "javascript:alert(1)" }, { .url = "https://elsewhere.test/x.png" }, { .url = "https://p.test/img.jpg" } };
    const auto processed = LinkPreviewPipelineService::postProcess(llm, page);
    EXPECT_EQ(processed.image->url, "https://p.test/img().jpg");
    EXPECT_EQ(processed.image->alt, "kept");
    ASSERT_EQ(processed.additionalImages.size(), 2u);
    EXPECT_EQ(processed.additionalImages[0].url, "https://elsewhere.test/x.png");
    EXPECT_EQ(processed.additionalImages[1].url, "https://p.test/img().jpg");
    EXPECT_EQ(processed.sanitizedHTML, "<p>x</p>");

    // A hero the model made up that is no web address gives way to the crawl's best.
    llm.image = LPImage { .url = "file:///etc/passwd" };
    EXPECT_EQ(LinkPreviewPipelineService::postProcess(llm, page).image->url, "https://p.test/img().jpg");
}

TEST(LinkPreviewPipelinePostProcess, FallbackHeroWithoutCrawledImages)
{
    NormalizedPayload page { .url = "https://p.test/dir/page" };
    page.rawMeta["og:image"] = "/og.jpg";
    EXPECT_EQ(LinkPreviewPipelineService::fallbackHeroImage(page)->url, "https://p.test/og.jpg");
    page.logoURL = "data:image/png;base64,AAAA";
    EXPECT_EQ(LinkPreviewPipelineService::fallbackHeroImage(page)->url, "https://p.test/og.jpg");
    page.logoURL = "logo.png";
    EXPECT_EQ(LinkPreviewPipelineService::fallbackHeroImage(page)->url, "https://p.test/dir/logo.png");
    page.url = "not a url";
    EXPECT_EQ(LinkPreviewPipelineService::fallbackHeroImage(page), std::nullopt);

    // Every image junk or small: the best of all still serves.
    const std::vector<NormalizedImage> junk { { .url = "https://p.test/logo.png", .width = 50, .height = 50 }, { .url = "https://p.test/icon.png", .width = 90, .height = 90 } };
    EXPECT_EQ(LinkPreviewPipelineService::bestImage(junk)->url, "https://p.test/icon.png");
}
