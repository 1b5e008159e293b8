// Makes the two artefacts of the tour's second stage on the onboarding board: the team
// image (the core's image generation tool run in-process, a logo-free second attempt, then
// a drawn placeholder PNG) and the slide (an HTML card in a light or dark theme). An SVG
// result becomes a PNG through the board's SVG rasterizer, fitted to 1400 pixels. Never
// fails loudly: every step ends in an artefact or an empty result the caller handles.
// Main thread only; the tool, file reads and rasterizing run on the scheduler's worker.
#pragma once

#include "Agent/Tools/ImageGeneration/ImageGenerationTool.hpp"
#include "LLM/LLMConfiguration.hpp"
#include "Model/Kit/Task.hpp"
#include "Model/Kit/TaskScheduler.hpp"
#include "Model/Onboarding/OnboardingModels.hpp"

#include "Platform/AnyCodableValue.hpp"
#include "Platform/Geometry.hpp"
#include "Platform/Uuid.hpp"

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin::desktop {

class CanvasViewModel;

class OnboardingArtifactBuilder final : public TaskOwner {
public:
    struct TeamImageAsset {
        std::filesystem::path fileURL;
        std::string canonicalResourceURL;
        bool operator==(const TeamImageAsset&) const = default;
    };

    struct TeamImageCardUpsertResult {
        Uuid cardID;
        std::filesystem::path fileURL;
        std::string canonicalResourceURL;
        bool operator==(const TeamImageCardUpsertResult&) const = default;
    };

    // How one image attempt ended.
    struct GenerationOutcome {
        std::optional<TeamImageAsset> asset {};
        std::optional<std::string> errorCode {};
        std::optional<std::string> message {};
    };

    struct Services {
        // Required: runs the builder's tasks and its worker calls.
        TaskScheduler* scheduler = nullptr;
        // The native Gemini configuration, read again before every attempt; empty: the
        // model registry reloaded, then asked.
        std::function<std::optional<LLMConfiguration>()> imageConfiguration {};
        // The image tool's transport; empty: its default.
        ImageGenerationTool::Transport transport {};
        // SVG text to PNG bytes at a pixel size; empty: SVG results get the placeholder.
        std::function<std::optional<std::string>(std::string_view svg, Size pixelSize)> rasterizeSVG {};
    };

    static constexpr std::string_view outputDirectory = "resources/generated-images/onboarding";
    static constexpr std::string_view aspectRatio = "3:4";
    static constexpr double toolTimeoutSeconds = 120;
    static constexpr double svgMaximumDimension = 1400;
    static constexpr Size placeholderSize { 1200, 900 };
    static constexpr std::string_view placeholderBaseName = "onboarding-team-fallback";
    static constexpr std::string_view placeholderTitle = "Team image fallback";
    static constexpr Size teamImageCardSize { 420, 560 };
    static constexpr Size slideCardSize { 1200, 760 };
    static constexpr std::string_view slideTitle = "Tolvin for Teams";

    explicit OnboardingArtifactBuilder(Services services);

    void attach(CanvasViewModel* canvasViewModel) { m_canvasViewModel = canvasViewModel; }
    CanvasViewModel* canvasViewModel() const { return m_canvasViewModel; }

    // The primary attempt, then the "-safe" one without references, then the
    // placeholder; none without a board or when not even the placeholder was stored.
    Task<std::optional<TeamImageAsset>> buildTeamImageAsset(std::string companyName, std::optional<std::string> logoReferenceHint,
        std::string idempotencyKey, std::function<void(std::string)> onThinking);
    std::optional<TeamImageCardUpsertResult> upsertTeamImageCard(const std::string& companyName, const std::string& imageFilePath,
        const std::optional<Uuid>& existingCardID, Point at);
    // Always the five use cases; no model is asked.
    static std::vector<std::string> generateUseCases(const std::string& companyName, const std::optional<std::string>& companyContext);
    std::optional<Uuid> upsertSlideCard(const std::string& companyName, const std::vector<std::string>& useCases, const std::string& imageURL,
        OnboardingSlideTheme theme, const std::optional<Uuid>& existingCardID, Point at);

    // One attempt of the image tool.
    Task<GenerationOutcome> generateTeamImageAsset(std::string companyName, std::string prompt, std::string idempotencyKey,
        std::vector<std::string> referenceImages, std::function<void(std::string)> onThinking);
    // The PNG a standardised SVG file turns into (cached per source path while the PNG
    // exists); any other file unchanged; none when the SVG gave no PNG.
    Task<std::optional<std::filesystem::path>> rasterizedImageURLIfNeeded(std::filesystem::path sourceURL, std::string suggestedBaseName);
    // The placeholder PNG stored in the board's resources.
    std::optional<TeamImageAsset> fallbackTeamImageAsset(const std::string& companyName);

    static std::string teamImagePrompt(const std::string& companyName, const std::optional<std::string>& logoReferenceHint);
    static std::string teamImageFallbackPrompt(const std::string& companyName);
    static AnyCodableValue teamImageToolInput(const std::string& prompt, const std::string& idempotencyKey,
        const std::vector<std::string>& referenceImages);
    static std::optional<std::string> normalizedLogoURLHint(const std::optional<std::string>& hint);
    static std::optional<std::filesystem::path> extractFirstImageFileURL(const AnyCodableValue& output, const std::filesystem::path& projectURL);
    static std::optional<std::filesystem::path> resolveGeneratedImagePath(std::string_view path, const std::filesystem::path& projectURL);
    static std::optional<std::string> canonicalResourceURL(const std::filesystem::path& file, const std::filesystem::path& projectURL);
    static std::string sanitizedFilenamePrefix(std::string_view text);
    static std::string slideHTML(const std::string& companyName, const std::vector<std::string>& useCases, const std::string& imageURL,
        OnboardingSlideTheme theme);
    static std::string escapeHTML(std::string_view text);
    // A light grey card with the title and subtitle centred, as PNG; none when drawing fails.
    static std::optional<std::string> renderPNGPlaceholderImage(Size size, const std::string& title, const std::string& subtitle);
    // One opaque white pixel.
    static std::string emergencyWhitePNGData();

    const std::map<std::string, std::filesystem::path>& rasterizedSVGCacheBySourcePath() const { return m_rasterizedSVGCacheBySourcePath; }

private:
    Task<std::optional<std::filesystem::path>> convertSVGToPNGResource(std::filesystem::path sourceSVGURL, std::string suggestedBaseName);
    GenerationOutcome toolFailure(const AnyCodableValue& output, const std::string& idempotencyKey) const;
    void forceImmediateHTMLRefresh(const Uuid& cardId) const;
    static void debugLog(const std::string& line);

    TaskScheduler& m_scheduler;
    std::function<std::optional<LLMConfiguration>()> m_imageConfiguration;
    ImageGenerationTool::Transport m_transport;
    std::function<std::optional<std::string>(std::string_view, Size)> m_rasterizeSVG;
    CanvasViewModel* m_canvasViewModel = nullptr;
    std::map<std::string, std::filesystem::path> m_rasterizedSVGCacheBySourcePath;
};

} // namespace tolvin::desktop
