// The `extract_web_style` tool: renders a web page off screen, reads its styles and
// answers with a compact style capsule (palettes, typography, spacing, motion, CSS
// variables, a CSS snippet, coverage, a summary, a confidence rating and a screenshot
// file), held to a character budget.
#pragma once

#include "Agent/AgentTool.hpp"
#include "Agent/Tools/WebStyle/ExtractWebStyleRecords.hpp"
#include "Agent/Tools/WebStyle/ExtractedStyleCapsule.hpp"
#include "Data/Capture/URLCaptureResult.hpp"
#include "Data/Capture/URLCaptureTarget.hpp"
#include "Platform/Http.hpp"
#include "Platform/Url.hpp"
#include "Platform/Uuid.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

// Holds no state between calls; calls may run in parallel. Every failure up to the
// captured HTML throws AgentError::invalidPlan ("extract_web_style …"); once the HTML is in
// hand the call always answers, and its shortfalls show in "limitations" and "confidence".
class ExtractWebStyleTool final : public AgentTool {
public:
    using Request = ExtractWebStyleRequest;
    using Response = ExtractWebStyleResponse;
    using Screenshot = ExtractWebStyleScreenshot;
    using Confidence = ExtractWebStyleConfidence;

    // Renders and captures a page; absent when it cannot. Called on the run's thread.
    using Capture = std::function<std::optional<URLCaptureResult>(const std::string& urlString, URLCaptureTarget target)>;
    // The CSS texts of the linked stylesheets it could download; never throws.
    using StylesheetFetcher = std::function<std::vector<std::string>(const std::vector<std::string>& urls, double timeout, int64_t maxBytes)>;

    // A decoded "data:image/…;base64,…" screenshot.
    struct DecodedDataURI {
        // Lower case, "image/…".
        std::string mimeType {};
        // Never empty.
        std::string data {};
        // "jpg", "webp", "gif" or "png".
        std::string fileExtension {};

        bool operator==(const DecodedDataURI&) const = default;
    };

    static constexpr double stylesheetTimeout = 10.0;
    static constexpr int64_t stylesheetByteCap = 380000;
    static constexpr size_t maximumStylesheetDownloads = 8;
    static constexpr size_t listedStylesheetURLCount = 12;

    // Without a fetcher, linked stylesheets are downloaded by fetchExternalStylesheets.
    explicit ExtractWebStyleTool(Capture capture = defaultCapture(), StylesheetFetcher stylesheetFetcher = {});

    AgentToolSpec spec() const override { return m_spec; }
    AnyCodableValue run(const AnyCodableValue& input, const AgentToolContext& context, std::stop_token stopToken) override;

    // URLCaptureService's web-view capture. Where no main loop runs (the command-line
    // tool), the calling thread runs the main context while the page renders.
    static Capture defaultCapture();

    // Schemas of the spec.
    static AnyCodableValue inputSchema();
    static AnyCodableValue outputSchema();
    static AnyCodableValue valueCountSchema();
    static AnyCodableValue cssVariableSchema();
    static AnyCodableValue coverageSchema();
    static AnyCodableValue semanticSchema();
    static AnyCodableValue confidenceSchema();

    // The address with "https://" put in front when it has no "://"; absent unless it
    // parses with an http or https scheme (any case). Its text is kept as typed.
    static std::optional<Url> normalizeHTTPURL(std::string_view text);
    // At most `maxChars` characters, a longer text ending in "…".
    static std::string trim(std::string_view text, int64_t maxChars);
    static Response buildResponse(const std::string& normalizedURLString, std::optional<int64_t> httpStatus, const ExtractedStyleCapsule& capsule,
        const Screenshot& screenshot, int64_t maxItems, int64_t maxChars, int64_t fetchedExternalStylesheetCount,
        const std::optional<std::vector<std::string>>& limitationsOverride);

    // Hydration: whether the capsule is thin enough to download its linked stylesheets.
    static bool shouldHydrateExternalCSS(const ExtractedStyleCapsule& capsule);
    // The number of token families (palette, typography, spacing, motion) present.
    static int tokenFamilyCount(const ExtractedStyleCapsule& capsule);
    // Downloads the first 8 stylesheets at once, each cut at max(`maxBytes`, 1024) bytes
    // while it arrives and given `timeout` seconds in all; the texts that look like CSS,
    // in the order their downloads finished. Never throws.
    static std::vector<std::string> fetchExternalStylesheets(const std::vector<std::string>& urls, double timeout, int64_t maxBytes);
    static std::vector<std::string> fetchExternalStylesheets(const std::vector<std::string>& urls, double timeout, int64_t maxBytes,
        const HttpClient& client);

    // Screenshot: the data URI decoded, its file name, and the file written into this
    // user's private temporary folder ($XDG_CACHE_HOME/Tolvin/tmp/tolvin/extract_web_style/
    // <run id>/). Never throws: what could not be done is left out of the record.
    static std::optional<DecodedDataURI> parseDataURI(std::string_view text);
    static std::string screenshotFileName(std::string_view urlString, std::string_view fileExtension);
    static Screenshot persistScreenshot(const std::optional<std::string>& dataURI, const Uuid& runID, std::string_view urlString);
    static std::filesystem::path screenshotDirectory(const Uuid& runID);

    // Summary, limitations and confidence of the final capsule.
    static std::vector<std::string> mergedLimitations(const ExtractedStyleCapsule& capsule, int64_t fetchedExternalStylesheetCount);
    static std::string buildSummary(const ExtractedStyleCapsule& capsule);
    static Confidence styleConfidence(const ExtractedStyleCapsule& capsule, int64_t fetchedExternalStylesheetCount,
        const std::vector<std::string>& limitations);
    // Characters of the response as compact JSON with sorted keys and escaped slashes;
    // 0 when it cannot be encoded.
    static int64_t encodedLength(const Response& response);

private:
    AgentToolSpec m_spec;
    Capture m_capture;
    StylesheetFetcher m_stylesheetFetcher;
};

} // namespace tolvin
