// The checks of `generate_image`'s input, in their order, and the validated request.
#include "ImageGenerationTestSupport.hpp"

#include "Agent/AgentError.hpp"
#include "Platform/CodingError.hpp"

#include <gtest/gtest.h>

namespace tolvin {
namespace {

using testing::geminiConfiguration;

// Decodes and normalizes in one go, so the text returned belongs to whichever step throws first.
// Only AgentError is turned into text. Any other exception type leaves the helper and fails the
// calling test instead of being compared as a message.
std::string refusal(const ImageGenerationTool& tool, const AnyCodableValue& input)
{
    try {
        tool.normalize(ImageGenerationRequest::fromJSON(input));
    } catch (const AgentError& error) {
        return error.message();
    }
    return "accepted";
}

TEST(ImageGenerationValidation, RunsTheFourteenChecksInOrder)
{
    const ImageGenerationTool flash(geminiConfiguration(), std::nullopt);
    const ImageGenerationTool pro(geminiConfiguration("https://g.test", "k", LLMConfiguration::ImageGenerationModel::pro), std::nullopt);
    // Fifteen is one above the limit of 14 reference images, and each name is distinct and not
    // blank so that no entry can drop out before the count.
    JsonArray fifteen;
    for (int index = 0; index < 15; ++index)
        fifteen.emplace_back("ref-" + std::to_string(index) + ".png");
    const std::string longPrompt(32001, 'a');

    struct Case {
        JsonObject input;
        std::string message;
    };
    // Inputs that break two rules fix the order of the checks: the expected message is that of the
    // earlier check. With a blank prompt and a model, the prompt is reported; with a valid prompt,
    // model and image_size, the model is. Unsupported keys are refused for being present, whatever
    // they hold, so an empty prompts list and a use_search of false both fail. An input with no
    // prompt at all still decodes and is refused by the check, not the decoder.
    const std::vector<Case> cases {
        { { { "prompt", "p" }, { "prompts", JsonArray {} }, { "model", "m" } },
            "generate_image does not accept prompts. Make one generate_image call per requested image." },
        { { { "prompt", "p" }, { "operation_name", "op" } }, "generate_image does not accept operation_name. Batch polling is not supported." },
        { { { "prompt", "p" }, { "max_images", 1 } }, "generate_image does not accept max_images. It always generates a single image per call." },
        { { { "prompt", "p" }, { "execution_mode", "batch" } }, "generate_image does not accept execution_mode. Batch mode is not supported." },
        { { { "batch_wait_seconds", 3 } }, "generate_image does not accept batch_wait_seconds. Batch mode is not supported." },
        { {}, "generate_image requires a non-empty prompt." },
        { { { "prompt", " \n\t " }, { "model", "m" } }, "generate_image requires a non-empty prompt." },
        { { { "prompt", longPrompt }, { "model", "m" } }, "generate_image prompt exceeds maximum length (32000 characters)." },
        { { { "prompt", "p" }, { "model", "m" }, { "image_size", "2K" } },
            "generate_image does not accept model. Image model selection is internal to provider config." },
        { { { "prompt", "p" }, { "image_size", "2K" } },
            "generate_image does not accept image_size. Use aspect_ratio and rely on provider config for model-specific behavior." },
        { { { "prompt", "p" }, { "use_search", false } },
            "generate_image does not accept use_search. Use search tools before generate_image when external grounding is needed." },
        { { { "prompt", "p" }, { "reference_images", fifteen }, { "aspect_ratio", "16x9" } }, "generate_image flash mode supports up to 14 reference_images." },
        { { { "prompt", "p" }, { "aspect_ratio", "16x9" }, { "timeout_seconds", 1 } },
            "generate_image aspect_ratio must be one of: 16:9, 1:1, 21:9, 2:3, 3:2, 3:4, 4:3, 4:5, 5:4, 9:16." },
        { { { "prompt", "p" }, { "timeout_seconds", 4.9 }, { "output_dir", " " } }, "generate_image timeout_seconds must be in [5, 600]." },
        { { { "prompt", "p" }, { "timeout_seconds", 600.5 } }, "generate_image timeout_seconds must be in [5, 600]." },
        { { { "prompt", "p" }, { "output_dir", " \n " } }, "generate_image output_dir cannot be empty." },
    };
    // The serialized input is printed on a mismatch because the cases have no labels.
    for (const auto& [input, message] : cases)
        EXPECT_EQ(refusal(flash, input), message) << AnyCodableValue(input).serialized();
    // Both models share the limit of 14, but the message names the mode, so the same list has to
    // be tried on each tool.
    EXPECT_EQ(refusal(pro, JsonObject { { "prompt", "p" }, { "reference_images", fifteen } }), "generate_image pro mode supports up to 14 reference_images.");
    // Wrong types fail in fromJSON, before normalize is reached. The text "30" is not converted to
    // a number, nor is 7 converted to a prompt.
    EXPECT_THROW(ImageGenerationRequest::fromJSON(JsonObject { { "prompt", "p" }, { "timeout_seconds", "30" } }), DecodingError);
    EXPECT_THROW(ImageGenerationRequest::fromJSON(JsonObject { { "prompt", 7 } }), DecodingError);
}

TEST(ImageGenerationValidation, TrimsAndFillsTheAcceptedRequest)
{
    const ImageGenerationTool tool(geminiConfiguration(), std::nullopt);
    // The two blanks bring the list to 16 entries. It is accepted with 14 left, which shows that
    // blanks are dropped before the limit is applied.
    JsonArray references { " ", "" };
    for (int index = 0; index < 14; ++index)
        references.emplace_back(" ref-" + std::to_string(index) + ".png ");
    // A null prompts or max_images counts as absent, unlike the empty list and the 1 that are
    // refused above. The timeout of 5 is the lower bound itself, which is allowed.
    const auto request = tool.normalize(ImageGenerationRequest::fromJSON(JsonObject {
        { "prompt", "  a cat \n" },
        { "prompts", nullptr },
        { "max_images", nullptr },
        { "reference_images", references },
        { "aspect_ratio", " 16:9 " },
        { "output_dir", " art " },
        { "filename_prefix", "  My Café Shot! " },
        { "timeout_seconds", 5 },
    }));
    EXPECT_EQ(request.prompt, "a cat");
    EXPECT_EQ(request.referenceImages.size(), 14u);
    EXPECT_EQ(request.referenceImages.front(), "ref-0.png");
    EXPECT_EQ(request.aspectRatio, "16:9");
    EXPECT_EQ(request.outputDir, "art");
    // After trimming, the é and the space behind it each become a hyphen, which gives the double
    // one. The hyphen left by the final exclamation mark is cut from the end.
    EXPECT_EQ(request.filenamePrefix, "My-Caf--Shot");
    EXPECT_EQ(request.timeoutSeconds, 5);

    // An empty aspect_ratio means no ratio rather than an invalid one, and 600 is the upper bound,
    // also allowed.
    const auto defaults = tool.normalize(ImageGenerationRequest::fromJSON(JsonObject { { "prompt", "p" }, { "aspect_ratio", "" }, { "timeout_seconds", 600 } }));
    EXPECT_FALSE(defaults.aspectRatio);
    EXPECT_EQ(defaults.filenamePrefix, "generated-image");
    EXPECT_EQ(defaults.timeoutSeconds, 600);
    EXPECT_EQ(tool.normalize(ImageGenerationRequest::fromJSON(JsonObject { { "prompt", "p" } })).timeoutSeconds, 120);

    // An emoji of several code points is one character.
    std::string prompt(31999, 'a');
    // The sequence is three code points and 11 bytes in UTF-8. Counted as one character it brings
    // the prompt to exactly 32000; counting code points would give 32002 and a refusal.
    prompt += "\U0001F469\u200D\U0001F4BB";
    EXPECT_EQ(tool.normalize(ImageGenerationRequest { .prompt = prompt }).prompt, prompt);
}

TEST(ImageGenerationValidation, SanitisesFilePrefixesAndNamesFilesDeterministically)
{
    // The two spellings of é differ on purpose. The single code point becomes a hyphen, while e
    // followed by a combining accent keeps its e and loses only the accent, whose hyphen is
    // trimmed at the end. A prefix with nothing left after trimming, such as "---" or "!!", falls
    // back to the default name.
    for (const auto& [prefix, expected] : std::vector<std::pair<std::optional<std::string>, std::string>> {
             { std::nullopt, "generated-image" },
             { "  My Caf\u00e9 Shot! ", "My-Caf--Shot" },
             { "cafe\u0301", "cafe" },
             { "---", "generated-image" },
             { "!!", "generated-image" },
             { "a_b-c", "a_b-c" },
         })
        EXPECT_EQ(ImageGenerationTool::sanitizeFilenamePrefix(prefix), expected) << prefix.value_or("<absent>");

    const AgentToolContext context(*Uuid::fromString("0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9"), 3, 1, {}, {});
    // The name joins the prefix, the run's UUID in lower case without hyphens, the 3 and the 1
    // given to the context, and the image index plus one, so index 1 ends in 2.
    EXPECT_EQ(ImageGenerationTool::makeDeterministicFilename("generated-image", context, 1, "png"),
        "generated-image-0a1b2c3d4e5f60718293a4b5c6d7e8f9-s3-a1-2.png");
    // Only the attempt number differs from the first context, so a retry of the same step must not
    // produce the first attempt's file name.
    const AgentToolContext retried(context.runID, 3, 2, {}, {});
    EXPECT_NE(ImageGenerationTool::makeDeterministicFilename("x", context, 0, "png"), ImageGenerationTool::makeDeterministicFilename("x", retried, 0, "png"));
}

TEST(ImageGenerationRecords, EncodeOnlyWhatIsPresent)
{
    const ImageGenerationResponse ok { .status = "ok", .model = "m", .prompt = "p", .images = { { .path = "/w/a.png", .mimeType = "image/png", .sizeBytes = 3 } } };
    const auto json = ok.toJSON();
    EXPECT_FALSE(json.objectValue()->contains("error_code") || json.objectValue()->contains("message"));
    // Comparing the whole object also proves that no further keys are written for the image.
    EXPECT_EQ(*(*json["images"])[0], (JsonObject { { "path", "/w/a.png" }, { "mime_type", "image/png" }, { "size_bytes", 3 } }));
    EXPECT_EQ(ImageGenerationResponse::fromJSON(json), ok);
    EXPECT_EQ(apiModelID(ImageModelSelection::pro), "gemini-3-pro-image-preview");
    EXPECT_EQ(apiModelID(ImageModelSelection::flash), "gemini-3.1-flash-image-preview");
    EXPECT_EQ(GroundingSource { .url = "https://a" }.toJSON(), (JsonObject { { "url", "https://a" } }));
}

} // namespace
} // namespace tolvin
