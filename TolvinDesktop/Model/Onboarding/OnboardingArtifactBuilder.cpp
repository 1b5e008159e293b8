/*
 * Makes the team picture and the HTML slide that goes with it, and places both as cards on the
 * linked canvas. The picture is asked of the image tool first with the company's logo, then with a
 * plainer prompt and no references, and a placeholder is stored when neither attempt gives one. A
 * tool answer passes through path lookup, SVG conversion and a check that the file lies under the
 * project's resources folder. The tool and the SVG rendering run on workers, while canvas calls
 * are made after the coroutine resumes, so the canvas pointer is tested again after a wait.
 */
#include "Model/Onboarding/OnboardingArtifactBuilder.hpp"

#include "Model/Agent/Tools/HTMLCardSizingContract.hpp"
#include "Model/Kit/Awaiters.hpp"
#include "Model/Kit/CanvasNotifications.hpp"
#include "Model/Services/HTMLCard/HTMLCardAssetSchemeHandler.hpp"
#include "Model/Utilities/SVGSnapshotSizing.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"

#include "Pipeline/LLMModelRegistry.hpp"
#include "Platform/AsciiCase.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/Log.hpp"
#include "Platform/Unicode.hpp"
#include "Platform/Url.hpp"

#include <cmath>
#include <system_error>

namespace tolvin::desktop {

namespace fs = std::filesystem;

namespace {

const Logger& logger()
{
    static const Logger log { "com.tolvin.desktop", "Onboarding" };
    return log;
}

// Used for log lines only, where an absent value prints as the word nil.
std::string valueOrNil(const std::optional<std::string>& value)
{
    return value ? *value : "nil";
}

// Only the path's side is lowered and loses its dot, so pass the extension in lower case and
// without one: "Photo.SVG" matches "svg". Just the last extension counts, so "a.svg.png" is a png.
bool hasExtension(const fs::path& path, std::string_view extension)
{
    std::string actual = path.extension().string();
    if (!actual.empty())
        actual.erase(0, 1);
    return ascii::lowercased(actual) == extension;
}

// The overload with an error code does not throw; a path that cannot be queried counts as absent.
bool fileExists(const fs::path& path)
{
    std::error_code error;
    return fs::exists(path, error);
}

// The result points into `object`, so use it only while that value lives. Callers make sure first
// that the value is an object.
const std::string* stringMember(const AnyCodableValue& object, std::string_view key)
{
    const AnyCodableValue* value = object[key];
    return value ? value->stringValue() : nullptr;
}

// The default source of the image configuration. The registry is reloaded on each call, so a
// change made between two attempts is picked up.
std::optional<LLMConfiguration> registryImageConfiguration()
{
    LLMModelRegistry::shared().reload();
    return LLMModelRegistry::shared().geminiNativeConfiguration();
}

// Both prompts start with this text, so a change here alters the first and the second attempt
// alike.
const std::string_view teamImageOpening
    = "classic commercial stock photo look in a modern office: a diverse team on a relaxed break. One person is jumping in mid-air, "
      "cheering with arms raised, in the center of the action, bent legs kicked slightly backward, and a genuine smile while looking at "
      "the camera. The jump candid and natural.";

} // namespace

// The scheduler is dereferenced at once and must not be null. A missing configuration source falls
// back to the registry, and a missing SVG rasterizer is allowed: each conversion then gives
// nothing and the placeholder takes over.
OnboardingArtifactBuilder::OnboardingArtifactBuilder(Services services)
    : m_scheduler(*services.scheduler)
    , m_imageConfiguration(services.imageConfiguration ? std::move(services.imageConfiguration) : registryImageConfiguration)
    , m_transport(std::move(services.transport))
    , m_rasterizeSVG(std::move(services.rasterizeSVG))
{
}

void OnboardingArtifactBuilder::debugLog(const std::string& line)
{
    logger().info("onboarding_artifact_builder", { { "message", "[OnboardingArtifactBuilder] " + line } });
}

// MARK: Prompts and the tool request.

std::string OnboardingArtifactBuilder::teamImagePrompt(const std::string& companyName, const std::optional<std::string>& logoReferenceHint)
{
    std::string prompt(teamImageOpening);
    prompt += "\nSurrounding teammates are turned toward and reacting to the jumping person with cheerful expressions.\n";
    prompt += "Branded clean t-shirts using the company logo if visible from the provided logo URL; otherwise use company-name-inspired print for ";
    prompt += companyName + ".\n";
    // Normalizing again costs nothing for a hint that is already clean and lets a raw one be
    // passed in. Exactly one of the two sentences is added, so the prompt never names a logo URL
    // that was rejected.
    if (const auto hint = normalizedLogoURLHint(logoReferenceHint))
        prompt += "Reference logo image URL: " + *hint;
    else
        prompt += "No logo URL available; use a company-name-inspired print.";
    prompt += "\nNatural daylight, realistic skin tones, modern office background, high detail, clean stock-agency composition. Portrait 3:4.";
    return prompt;
}

// The second attempt goes out without reference images and asks for no real logo, so it does not
// depend on the logo that the first one used.
std::string OnboardingArtifactBuilder::teamImageFallbackPrompt(const std::string& companyName)
{
    std::string prompt(teamImageOpening);
    prompt += "\n\nNearby teammates look toward the jumping person with cheerful reactions.\n";
    prompt += "Use simple neutral t-shirts with subtle " + companyName + "-inspired print text only. Do not use real logos or trademarks.\n";
    prompt += "Natural daylight, realistic skin tones, clean stock-agency composition, high detail. Portrait 3:4.";
    return prompt;
}

// Accepts a web address only, with its scheme in lower case; blank text, local paths and other
// schemes give no hint. The same result feeds both the prompt text and the reference list, so the
// two agree.
std::optional<std::string> OnboardingArtifactBuilder::normalizedLogoURLHint(const std::optional<std::string>& hint)
{
    if (!hint)
        return std::nullopt;
    std::string trimmed = trimmedOnboardingText(*hint);
    if (trimmed.empty() || !(trimmed.starts_with("http://") || trimmed.starts_with("https://")))
        return std::nullopt;
    return trimmed;
}

// The idempotency key reaches the tool only as the cleaned file name prefix, not as a field of its
// own.
AnyCodableValue OnboardingArtifactBuilder::teamImageToolInput(const std::string& prompt, const std::string& idempotencyKey,
    const std::vector<std::string>& referenceImages)
{
    JsonObject input;
    input.set("prompt", prompt);
    input.set("aspect_ratio", std::string(aspectRatio));
    input.set("output_dir", std::string(outputDirectory));
    input.set("filename_prefix", sanitizedFilenamePrefix(idempotencyKey));
    input.set("timeout_seconds", toolTimeoutSeconds);
    JsonArray references;
    for (const auto& reference : referenceImages) {
        std::string trimmed = trimmedOnboardingText(reference);
        if (!trimmed.empty())
            references.push_back(std::move(trimmed));
    }
    // With no usable reference the key is left out instead of being sent as an empty array; the
    // start line logged by generateTeamImageAsset reads a missing key as 0.
    if (!references.empty())
        input.set("reference_images", std::move(references));
    return input;
}

// Turns free text into a file name part in three passes: replace, collapse, trim. "Acme & Co_1" is
// lowered, becomes "acme---co_1" when the blank, the ampersand and the second blank are replaced,
// and ends as "acme-co_1". The same key always gives the same prefix.
std::string OnboardingArtifactBuilder::sanitizedFilenamePrefix(std::string_view text)
{
    const std::string lowered = unicode::lowercased(text);
    std::string replaced;
    // Walking code points instead of bytes keeps letters outside ASCII whole and gives one hyphen
    // for each rejected character, however many bytes it takes.
    for (const auto& codePoint : unicode::CodePoints(lowered)) {
        const char32_t scalar = codePoint.value;
        const bool keep = unicode::isAlphabetic(scalar) || unicode::hasNumericValue(scalar) || scalar == U'-' || scalar == U'_';
        if (!keep) {
            replaced += '-';
            continue;
        }
        replaced += codePoint.bytes;
    }
    std::string collapsed;
    // Working on bytes is enough here, since a hyphen byte never occurs inside a multi-byte UTF-8
    // sequence.
    for (const char c : replaced) {
        if (c == '-' && !collapsed.empty() && collapsed.back() == '-')
            continue;
        collapsed += c;
    }
    // Text with nothing but hyphens left, or none at all, gets a fixed name so the prefix is never
    // empty. Otherwise both ends are trimmed: in "-a-b-" first is 1 and last is 3, so 3 characters
    // remain, "a-b".
    const size_t first = collapsed.find_first_not_of('-');
    if (first == std::string::npos)
        return "onboarding-team-image";
    const size_t last = collapsed.find_last_not_of('-');
    return collapsed.substr(first, last - first + 1);
}

// MARK: Reading the tool's answer.

std::optional<fs::path> OnboardingArtifactBuilder::resolveGeneratedImagePath(std::string_view path, const fs::path& projectURL)
{
    // Takes a file URL, an absolute path or a path relative to the project. The result is
    // normalized by its text alone: the disk is not read, links are not followed and the file need
    // not exist.
    const std::string trimmed = trimmedOnboardingText(path);
    if (trimmed.empty())
        return std::nullopt;
    // A file URL that yields no path ends the lookup here; otherwise its text would go on to be
    // joined to the project folder as if it were a relative path.
    if (const auto url = Url::parse(trimmed); url && url->scheme() && ascii::lowercased(*url->scheme()) == "file") {
        if (const auto filePath = url->filePath())
            return filePath->lexically_normal();
        return std::nullopt;
    }
    // An absolute path may point outside the project; canonicalResourceURL decides later whether
    // it can be used.
    if (trimmed.starts_with('/'))
        return fs::path(trimmed).lexically_normal();
    return (projectURL / trimmed).lexically_normal();
}

// Takes the first entry that resolves, in the tool's order, and skips entries that are not objects
// or carry no usable path.
std::optional<fs::path> OnboardingArtifactBuilder::extractFirstImageFileURL(const AnyCodableValue& output, const fs::path& projectURL)
{
    const AnyCodableValue* images = output.objectValue() ? output["images"] : nullptr;
    if (!images || !images->arrayValue())
        return std::nullopt;
    for (const auto& entry : *images->arrayValue()) {
        if (!entry.objectValue())
            continue;
        std::optional<fs::path> resolved;
        if (const auto* path = stringMember(entry, "path"))
            resolved = resolveGeneratedImagePath(*path, projectURL);
        // The relative path is also tried when "path" is there but blank or unreadable, not just
        // when it is missing.
        if (!resolved) {
            if (const auto* relative = stringMember(entry, "relative_path"))
                resolved = resolveGeneratedImagePath(*relative, projectURL);
        }
        if (resolved)
            return resolved;
    }
    return std::nullopt;
}

// Maps a file under the project's resources folder to its canonical URL, and gives nothing for a
// file elsewhere. For a project at /p, /p/resources/img/a.png becomes img/a.png, while
// /p/other/a.png becomes ../other/a.png and is refused.
std::optional<std::string> OnboardingArtifactBuilder::canonicalResourceURL(const fs::path& file, const fs::path& projectURL)
{
    const fs::path resources = (projectURL / "resources").lexically_normal();
    const fs::path relative = file.lexically_normal().lexically_relative(resources);
    // Empty means that no relative path can be formed, and a single dot is the folder itself. The
    // first component is compared as a whole, so a file name that merely begins with two dots
    // still passes.
    if (relative.empty() || relative == "." || *relative.begin() == "..")
        return std::nullopt;
    return HTMLCardAssetSchemeHandler::canonicalResourceURLString(relative.generic_string());
}

// MARK: The image.

Task<std::optional<OnboardingArtifactBuilder::TeamImageAsset>> OnboardingArtifactBuilder::buildTeamImageAsset(std::string companyName,
    std::optional<std::string> logoReferenceHint, std::string idempotencyKey, std::function<void(std::string)> onThinking)
{
    // Without a canvas there is no project to store an image in, so not even the placeholder is
    // tried. The parameters are taken by value because the coroutine outlives the caller's
    // expression once it waits.
    if (!m_canvasViewModel)
        co_return std::nullopt;
    const auto hint = normalizedLogoURLHint(logoReferenceHint);
    debugLog("buildTeamImageAsset company=" + companyName + " idempotency=" + idempotencyKey + " logo_hint=" + valueOrNil(hint));
    std::vector<std::string> references;
    if (hint)
        references.push_back(*hint);
    const std::string primaryPrompt = teamImagePrompt(companyName, hint);
    const GenerationOutcome primary = co_await generateTeamImageAsset(companyName, primaryPrompt, idempotencyKey, references, onThinking);
    // This may already be the placeholder: an SVG that could not be converted counts as a success,
    // and then no second attempt is made.
    if (primary.asset)
        co_return primary.asset;
    debugLog("buildTeamImageAsset primary_failed idempotency=" + idempotencyKey + " code=" + valueOrNil(primary.errorCode)
        + " message=" + valueOrNil(primary.message));
    // The suffix gives the second attempt a file name prefix of its own, "acme-safe" beside
    // "acme", and keeps its log lines apart.
    const std::string safeKey = idempotencyKey + "-safe";
    const std::string safePrompt = teamImageFallbackPrompt(companyName);
    const std::vector<std::string> noReferences;
    const GenerationOutcome safe = co_await generateTeamImageAsset(companyName, safePrompt, safeKey, noReferences, onThinking);
    if (safe.asset)
        co_return safe.asset;
    debugLog("buildTeamImageAsset safe_failed idempotency=" + safeKey + " code=" + valueOrNil(safe.errorCode) + " message=" + valueOrNil(safe.message));
    // Still empty when the canvas was unlinked during the attempts or the placeholder cannot be
    // stored.
    co_return fallbackTeamImageAsset(companyName);
}

// Makes one attempt: run the tool on a worker, find the file in its answer, convert it if it is an
// SVG, and derive the canonical URL. The outcome holds either an asset or a message with an
// optional code.
Task<OnboardingArtifactBuilder::GenerationOutcome> OnboardingArtifactBuilder::generateTeamImageAsset(std::string companyName,
    std::string prompt, std::string idempotencyKey, std::vector<std::string> referenceImages, std::function<void(std::string)> onThinking)
{
    const auto configuration = m_imageConfiguration();
    // The canvas is tested here as well, since it may have been unlinked while an earlier attempt
    // was waiting.
    if (!configuration || !m_canvasViewModel)
        co_return GenerationOutcome { {}, "missing_configuration", "Image configuration unavailable." };
    // Copied before the first wait, so the answer's paths are resolved against the project the
    // tool was started for even if the canvas is unlinked or replaced meanwhile.
    const fs::path projectURL = m_canvasViewModel->projectURL();
    const AnyCodableValue input = teamImageToolInput(prompt, idempotencyKey, referenceImages);
    debugLog("generateTeamImageAsset start company=" + companyName + " idempotency=" + idempotencyKey
        + " refs=" + std::to_string(input["reference_images"] ? input["reference_images"]->arrayValue()->size() : 0));
    // The worker's function holds its own share of the tool and copies of the input and handler,
    // so the run does not lean on this coroutine's frame.
    auto tool = std::make_shared<ImageGenerationTool>(*configuration, projectURL, m_transport);
    // The tool may call the handler from its own thread: the text reaches the caller on
    // the main loop.
    Executor* main = &m_scheduler.mainExecutor();
    // Captures the main executor and a copy of the callback instead of `this`, so a late call does
    // not reach into the builder; the executor must outlive the run. Blank text and an empty
    // callback are dropped before anything is posted.
    AgentToolContext::ThinkingHandler thinking = [main, onThinking](const std::string& text) {
        std::string trimmed = trimmedOnboardingText(text);
        if (trimmed.empty() || !onThinking)
            return;
        main->post([onThinking, trimmed] { onThinking(trimmed); });
    };
    // Awaiter and function as locals: GCC 12 mishandles temporaries in a co_await expression.
    auto runTool = [tool, input, thinking]() -> std::optional<AnyCodableValue> {
        // Whatever the tool throws ends here as an empty result, which the code after the wait
        // reports as "tool_run_failed".
        try {
            return tool->run(input, AgentToolContext(Uuid::random(), 0, 0, std::chrono::system_clock::now(), thinking), {});
        } catch (...) {
            return std::nullopt;
        }
    };
    auto toolRun = onWorker(std::move(runTool));
    const std::optional<AnyCodableValue> output = co_await toolRun;
    if (!output) {
        debugLog("generateTeamImageAsset tool_run_failed idempotency=" + idempotencyKey);
        co_return GenerationOutcome { {}, "tool_run_failed", "Image generation request failed before response." };
    }
    debugLog("generateTeamImageAsset tool_output idempotency=" + idempotencyKey + " payload=" + output->serialized());
    const auto file = extractFirstImageFileURL(*output, projectURL);
    // The status field is read only when no path was found, so an answer that names a usable file
    // is taken whatever its status says.
    if (!file)
        co_return toolFailure(*output, idempotencyKey);
    debugLog("generateTeamImageAsset output_file idempotency=" + idempotencyKey + " path=" + file->string());
    // The same cleaned name that the tool received as its prefix, so a converted PNG is suggested
    // a name matching its source.
    const std::string baseName = sanitizedFilenamePrefix(idempotencyKey);
    const std::optional<fs::path> raster = co_await rasterizedImageURLIfNeeded(*file, baseName);
    std::optional<TeamImageAsset> asset;
    // An SVG never becomes the asset: if conversion gave nothing, the placeholder stands in. Any
    // other file needs a place under the resources folder, or `asset` stays empty.
    if (!raster || hasExtension(*raster, "svg")) {
        asset = fallbackTeamImageAsset(companyName);
    } else if (const auto canonical = canonicalResourceURL(*raster, projectURL)) {
        asset = TeamImageAsset { *raster, *canonical };
    }
    // Reached when the file lies outside the resources folder or the placeholder could not be
    // stored. Unless the tool itself reported an error, the outcome is then "missing_image_path",
    // and the caller moves on to its next step.
    if (!asset) {
        debugLog("generateTeamImageAsset resolve_asset_failed idempotency=" + idempotencyKey + " source=" + file->string());
        co_return toolFailure(*output, idempotencyKey);
    }
    debugLog("generateTeamImageAsset success idempotency=" + idempotencyKey + " canonical=" + asset->canonicalResourceURL);
    co_return GenerationOutcome { asset, {}, {} };
}

// Tells an error reported by the tool from an answer that merely lacks a usable image. A reported
// error keeps its code only if it has one, while a missing message is replaced, so `message` is
// always set.
OnboardingArtifactBuilder::GenerationOutcome OnboardingArtifactBuilder::toolFailure(const AnyCodableValue& output, const std::string& idempotencyKey) const
{
    const std::string* status = output.objectValue() ? stringMember(output, "status") : nullptr;
    if (status && ascii::lowercased(*status) == "error") {
        const std::string* code = stringMember(output, "error_code");
        const std::string* message = stringMember(output, "message");
        GenerationOutcome failure { {}, code ? std::optional(*code) : std::nullopt,
            message ? *message : std::string("Unknown image generation error.") };
        debugLog("generateTeamImageAsset tool_error idempotency=" + idempotencyKey + " code=" + valueOrNil(failure.errorCode)
            + " message=" + valueOrNil(failure.message));
        return failure;
    }
    debugLog("generateTeamImageAsset missing_image_path idempotency=" + idempotencyKey);
    return GenerationOutcome { {}, "missing_image_path", "Image generation returned no valid image path." };
}

// Passes anything but an SVG through, normalized and without checking that it exists. SVG results
// are remembered under the normalized source path, so two spellings of one path share an entry.
Task<std::optional<fs::path>> OnboardingArtifactBuilder::rasterizedImageURLIfNeeded(fs::path sourceURL, std::string suggestedBaseName)
{
    const fs::path source = sourceURL.lexically_normal();
    if (!hasExtension(source, "svg"))
        co_return source;
    // An entry counts only while its PNG is still on disk; a deleted one is made again and the
    // entry overwritten. Failures are not stored, so a later call tries anew.
    if (const auto cached = m_rasterizedSVGCacheBySourcePath.find(source.string());
        cached != m_rasterizedSVGCacheBySourcePath.end() && fileExists(cached->second))
        co_return cached->second;
    const std::optional<fs::path> png = co_await convertSVGToPNGResource(source, suggestedBaseName);
    if (png)
        m_rasterizedSVGCacheBySourcePath[source.string()] = *png;
    co_return png;
}

// Reads and draws the SVG on a worker, then stores the PNG through the canvas once the coroutine
// has resumed. An empty result means that some step gave nothing.
Task<std::optional<fs::path>> OnboardingArtifactBuilder::convertSVGToPNGResource(fs::path sourceSVGURL, std::string suggestedBaseName)
{
    if (!m_rasterizeSVG)
        co_return std::nullopt;
    // The size starts as a square of the maximum dimension, which is what an SVG without a
    // readable size of its own is drawn at.
    struct Rendering {
        Size size { svgMaximumDimension, svgMaximumDimension };
        std::optional<std::string> png;
    };
    // A local copy for the lambda to capture; naming the member there would capture `this` and tie
    // the worker to the builder's lifetime.
    const auto rasterize = m_rasterizeSVG;
    auto render = [sourceSVGURL, rasterize]() {
        Rendering rendering;
        // Each step hands an empty value on to the next, so an unreadable or undecodable file
        // skips the drawing and leaves `png` empty.
        const auto bytes = FileSystem::readFileIfExists(sourceSVGURL);
        const auto text = bytes ? SVGSnapshotSizing::decodeText(*bytes) : std::nullopt;
        const auto intrinsic = text ? SVGSnapshotSizing::intrinsicSize(*text) : std::nullopt;
        if (intrinsic)
            rendering.size = SVGSnapshotSizing::fittedRasterizationSize(*intrinsic, svgMaximumDimension);
        // Rounding comes before the test, so the test sees the whole pixels that would be drawn: a
        // side of 1.4 becomes 1 and is refused, one of 1.5 becomes 2 and passes.
        rendering.size = { std::round(rendering.size.width), std::round(rendering.size.height) };
        if (text && rendering.size.width > 1 && rendering.size.height > 1)
            rendering.png = rasterize(*text, rendering.size);
        return rendering;
    };
    auto rendered = onWorker(std::move(render));
    const Rendering rendering = co_await rendered;
    // The canvas may have been unlinked while the worker was drawing.
    if (!rendering.png || !m_canvasViewModel)
        co_return std::nullopt;
    const auto stored = m_canvasViewModel->importResource(*rendering.png, suggestedBaseName, "png");
    if (!stored)
        co_return std::nullopt;
    co_return stored->lexically_normal();
}

// Draws a titled placeholder with the company's name and imports it as a resource; if drawing
// fails, the built-in PNG bytes are imported instead. Each call imports again, and the result is
// empty without a canvas or when storing fails.
std::optional<OnboardingArtifactBuilder::TeamImageAsset> OnboardingArtifactBuilder::fallbackTeamImageAsset(const std::string& companyName)
{
    if (!m_canvasViewModel)
        return std::nullopt;
    const std::string png = renderPNGPlaceholderImage(placeholderSize, std::string(placeholderTitle), companyName).value_or(emergencyWhitePNGData());
    const auto stored = m_canvasViewModel->importResource(png, std::string(placeholderBaseName), "png");
    if (!stored)
        return std::nullopt;
    const fs::path file = stored->lexically_normal();
    const auto canonical = canonicalResourceURL(file, m_canvasViewModel->projectURL());
    if (!canonical)
        return std::nullopt;
    return TeamImageAsset { file, *canonical };
}

std::string OnboardingArtifactBuilder::emergencyWhitePNGData()
{
    static const unsigned char bytes[] = { 0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
        0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x90, 0x77, 0x53, 0xde, 0x00, 0x00, 0x00, 0x0c, 0x49,
        0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0xf8, 0xff, 0xff, 0x3f, 0x00, 0x05, 0xfe, 0x02, 0xfe, 0x33, 0x12, 0x95, 0x14, 0x00, 0x00, 0x00,
        0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82 };
    // The length is passed because the data contains zero bytes; a string built from the pointer
    // alone would end at the first of them.
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// Updates the given card or adds a new one, and returns the id together with the file really
// shown, which may be the placeholder and not the path passed in. Callers should keep the returned
// values in place of their own.
std::optional<OnboardingArtifactBuilder::TeamImageCardUpsertResult> OnboardingArtifactBuilder::upsertTeamImageCard(const std::string& companyName,
    const std::string& imageFilePath, const std::optional<Uuid>& existingCardID, Point at)
{
    CanvasViewModel* canvas = m_canvasViewModel;
    if (!canvas)
        return std::nullopt;
    fs::path file = fs::path(imageFilePath).lexically_normal();
    // An SVG is refused outright, even inside the resources folder, and takes the same way to the
    // placeholder as a file outside it.
    std::optional<std::string> canonical = hasExtension(file, "svg") ? std::nullopt : canonicalResourceURL(file, canvas->projectURL());
    if (!canonical) {
        const auto placeholder = fallbackTeamImageAsset(companyName);
        if (!placeholder)
            return std::nullopt;
        file = placeholder->fileURL;
        canonical = placeholder->canonicalResourceURL;
    }
    const std::string title = companyName + " team";
    // The card itself gets the file URL; the canonical one goes back to the caller only.
    const std::string imageURL = Url::fromFilePath(file).string();
    const std::string summary = "Team image for " + companyName;
    Uuid cardID;
    // An id whose card no longer exists falls through to creating one under a new id. `at` places
    // new cards only, so an updated card stays where it is.
    if (existingCardID && canvas->card(*existingCardID)) {
        cardID = *existingCardID;
        canvas->updateCard(cardID, [&](CardData& card) {
            card.title = title;
            card.setImageURL(imageURL);
            card.setSummary(summary);
        });
    } else {
        CardCreationParameters parameters;
        parameters.imageURL = imageURL;
        parameters.summary = summary;
        CardData card = CardData::create(CardKind::image, title, parameters);
        card.shadowEnabled = true;
        card.responsibleAgentChatId = std::nullopt;
        cardID = canvas->addCardData(std::move(card), at, false, false);
    }
    // Done for both branches, so a reused card also returns to the standard size.
    canvas->resizeCard(cardID, teamImageCardSize, false);
    return TeamImageCardUpsertResult { cardID, file, *canonical };
}

// MARK: The slide.

std::vector<std::string> OnboardingArtifactBuilder::generateUseCases(const std::string&, const std::optional<std::string>&)
{
    // Both arguments are ignored: every company gets the same lines, and the slide lists them in
    // this order.
    return {
        "Organize internet findings and local files in one shared workspace.",
        "Build a clear landscape of your research topic.",
        "Generate presentation-ready stories from evolving board context.",
        "Brainstorm your ideas and turn them into actionable steps.",
        "Plan, refine and iterate, together with the AI agent.",
    };
}

// Makes text fit for element content and for quoted attributes, since both kinds of quote are
// replaced too. Each byte is read once, so the ampersands it adds are not escaped again, but text
// that was already escaped would be. Bytes of multi-byte UTF-8 characters pass unchanged.
std::string OnboardingArtifactBuilder::escapeHTML(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        case '\'': escaped += "&#39;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

// Builds the whole page as one string. The theme changes nothing but the three colour variables,
// and the texts passed in go through escapeHTML on their way into the page.
std::string OnboardingArtifactBuilder::slideHTML(const std::string& companyName, const std::vector<std::string>& useCases,
    const std::string& imageURL, OnboardingSlideTheme theme)
{
    const bool dark = theme == OnboardingSlideTheme::dark;
    const std::string background = dark ? "#1B1B1B" : "#FFFFFF";
    const std::string foreground = dark ? "#E2E2E2" : "#111111";
    const std::string muted = dark ? "#BDBDBD" : "#3A3A3A";
    // Escaped once here for both the byline and the image's alternative text; the places that
    // insert it must not escape it again.
    const std::string name = escapeHTML(companyName);
    std::string items;
    for (const auto& useCase : useCases)
        items += "        <li>" + escapeHTML(useCase) + "</li>\n";
    return "<!doctype html>\n"
           "<html lang=\"en\">\n"
           "<head>\n"
           "  <meta charset=\"utf-8\">\n"
           "  <meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
           "  <style>\n"
           "    :root { --bg: " + background + "; --fg: " + foreground + "; --muted: " + muted + "; }\n"
           "    * { box-sizing: border-box; }\n"
           "    html, body { margin: 0; width: 100%; height: 100%; background: var(--bg); color: var(--fg); "
           "font-family: \"Space Grotesk\", \"Sora\", \"Avenir Next\", sans-serif; }\n"
           "    .slide { display: grid; grid-template-columns: 1.08fr 0.92fr; width: 100%; height: 100%; }\n"
           "    .copy { padding: 56px 56px 56px 62px; display: flex; flex-direction: column; justify-content: center; gap: 24px; }\n"
           "    h1 { margin: 0; font-size: 52px; line-height: 1.06; letter-spacing: -0.03em; font-weight: 700; }\n"
           "    .byline { margin: 0; font-size: 19px; line-height: 1.35; color: var(--muted); }\n"
           "    .byline em { font-style: italic; color: var(--fg); }\n"
           "    .list-label { margin: 0; font-size: 21px; line-height: 1.2; font-weight: 600; color: var(--fg); }\n"
           "    ul { margin: 0; padding-left: 24px; display: grid; gap: 10px; }\n"
           "    li { font-size: 20px; line-height: 1.3; color: var(--muted); }\n"
           "    .visual { height: 100%; display: flex; align-items: stretch; justify-content: center; }\n"
           "    .visual img { width: 100%; height: 100%; object-fit: cover; aspect-ratio: 3 / 4; display: block; }\n"
           "  </style>\n"
           "</head>\n"
           "<body>\n"
           "  <section class=\"slide\">\n"
           "    <article class=\"copy\">\n"
           "      <h1>Tolvin for Teams</h1>\n"
           "      <p class=\"byline\">Make your research presentation ready and share it with your team at <em>" + name + "</em>.</p>\n"
           "      <p class=\"list-label\">Tolvin can help you:</p>\n"
           "      <ul>\n" + items +
           "      </ul>\n"
           "    </article>\n"
           "    <aside class=\"visual\">\n"
           "      <img src=\"" + escapeHTML(imageURL) + "\" alt=\"Team collaborating at " + name + "\">\n"
           "    </aside>\n"
           "  </section>\n"
           "</body>\n"
           "</html>\n";
}

// Writes the slide into the given card if it still exists, or else into a new one at `at`, and
// returns the id in use. Content goes in first, then the size, then the reload request.
std::optional<Uuid> OnboardingArtifactBuilder::upsertSlideCard(const std::string& companyName, const std::vector<std::string>& useCases,
    const std::string& imageURL, OnboardingSlideTheme theme, const std::optional<Uuid>& existingCardID, Point at)
{
    CanvasViewModel* canvas = m_canvasViewModel;
    if (!canvas)
        return std::nullopt;
    // The lock is computed for the same size that the card is given further down; change the two
    // together.
    const std::string css = HTMLCardSizingContract::appendingSizeLock("", slideCardSize);
    const std::string html = slideHTML(companyName, useCases, imageURL, theme);
    Uuid cardID;
    if (existingCardID && canvas->card(*existingCardID)) {
        cardID = *existingCardID;
        // Works on a copy of the list and hands it back in one call, so title, page and styles
        // change together.
        CanvasCardList cards = canvas->cards();
        for (auto& shared : cards) {
            if (shared->id != cardID)
                continue;
            // The list holds shared cards, so the edit is made on a copy that then replaces the
            // pointer; other holders of the old card do not see it change under them.
            CanvasCard card = *shared;
            card.card.title = std::string(slideTitle);
            card.card.setHtmlDocument(html);
            card.card.setHtmlCSS(css);
            // Clears any script left in a reused card, so it ends up with the same content as a
            // new one.
            card.card.setHtmlJS("");
            card.card.setHtmlAllowRemoteAssets(true);
            shared = makeSharedCard(std::move(card));
            break;
        }
        canvas->setCards(std::move(cards));
    } else {
        CardCreationParameters parameters;
        parameters.htmlDocument = html;
        parameters.htmlCSS = css;
        parameters.htmlJS = "";
        parameters.htmlAllowRemoteAssets = true;
        parameters.summary = std::string(slideTitle);
        CardData card = CardData::create(CardKind::html, std::string(slideTitle), parameters);
        card.shadowEnabled = true;
        cardID = canvas->addCardData(std::move(card), at, false, false);
    }
    canvas->resizeCard(cardID, slideCardSize, false);
    // Comes last so that the reload finds the new page and the final size in place.
    forceImmediateHTMLRefresh(cardID);
    return cardID;
}

// Announces the reload with nothing but the card's id, and does nothing without a canvas.
void OnboardingArtifactBuilder::forceImmediateHTMLRefresh(const Uuid& cardId) const
{
    if (m_canvasViewModel)
        m_canvasViewModel->notificationCenter().post(CanvasNotifications::htmlCardReloadRequested, nullptr, { { "cardId", cardId } });
}

} // namespace tolvin::desktop
