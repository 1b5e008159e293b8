#include "Agent/Tools/WebStyle/ExtractWebStyleTool.hpp"

#include "Agent/AgentError.hpp"
#include "Agent/AgentToolCoding.hpp"
#include "Agent/Tools/WebStyle/HTMLStyleExtractor.hpp"
#include "Data/Capture/URLCaptureService.hpp"
#include "Platform/Log.hpp"
#include "Platform/MainExecutor.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>

namespace tolvin {

namespace {

constexpr int64_t defaultMaxItems = 8;
constexpr int64_t defaultMaxChars = 6000;

const Logger& logger()
{
    static const Logger logger { "com.Tolvin.tools", "extract-web-style" };
    return logger;
}

template<typename T>
std::vector<T> firstEntries(const std::vector<T>& list, int64_t count)
{
    const size_t kept = std::min(list.size(), size_t(std::max<int64_t>(count, 0)));
    return { list.begin(), list.begin() + ptrdiff_t(kept) };
}

// The snippet budget of the extractor and of a response with budget `chars`.
int64_t snippetBudget(int64_t chars)
{
    return chars < 6000 ? chars / 3 : 2000;
}

} // namespace

ExtractWebStyleTool::ExtractWebStyleTool(Capture capture, StylesheetFetcher stylesheetFetcher)
    : m_capture(std::move(capture))
    , m_stylesheetFetcher(std::move(stylesheetFetcher))
{
    if (!m_stylesheetFetcher) {
        m_stylesheetFetcher = [](const std::vector<std::string>& urls, double timeout, int64_t maxBytes) {
            return fetchExternalStylesheets(urls, timeout, maxBytes);
        };
    }
    m_spec = AgentToolSpec {
        .name = "extract_web_style",
        .summary = "Capture a website URL and return a compact style capsule (palette, typography, spacing, motion, CSS snippet, confidence).",
        .inputSchema = inputSchema(),
        .outputSchema = outputSchema(),
        .mediaOutputPaths = std::vector<std::string> { "screenshot.image_path" },
        .examples = JsonArray { JsonObject { { "url", "https://example.com" }, { "max_items", 8 } } },
        .notes = "Use for website style/theme extraction. Includes desktop computed-style sampling, confidence diagnostics, and viewport "
                 "screenshot output for visual grounding.",
        .execution = AgentToolExecutionMode::parallel,
    };
}

ExtractWebStyleTool::Capture ExtractWebStyleTool::defaultCapture()
{
    return [](const std::string& urlString, URLCaptureTarget target) {
        std::optional<URLCaptureResult> result;
        MainExecutor::instance().callServingMainContext([&] { result = URLCaptureService::capture(urlString, std::nullopt, target); });
        return result;
    };
}

AnyCodableValue ExtractWebStyleTool::run(const AnyCodableValue& input, const AgentToolContext& context, std::stop_token)
{
    const auto request = decode<Request>(input);
    const auto url = normalizeHTTPURL(unicode::trimmingWhitespace(request.url));
    if (!url)
        throw AgentError::invalidPlan("extract_web_style requires a valid http(s) url.");
    logger().notice("extract_web_style", { { "message", "[Tolvin][extract_web_style] method=shadowWebview url=" + url->string() } });

    const auto result = m_capture(url->string(), URLCaptureTarget::extractWebStyle);
    if (!result)
        throw AgentError::invalidPlan("extract_web_style could not capture page content.");
    const std::optional<int64_t> httpStatus = result->httpStatus;
    if (httpStatus == 404 || httpStatus == 410)
        throw AgentError::invalidPlan("extract_web_style URL returned HTTP status " + std::to_string(*httpStatus) + ".");
    const std::string html = unicode::trimmingWhitespace(result->payload.html.value_or(""));
    if (html.empty())
        throw AgentError::invalidPlan("extract_web_style could not retrieve HTML for style extraction.");

    const int64_t itemBudget = std::clamp<int64_t>(request.maxItems.value_or(defaultMaxItems), 3, 20);
    const int64_t charBudget = std::clamp<int64_t>(request.maxChars.value_or(defaultMaxChars), 1200, 20000);
    const std::string pageURL = result->payload.normalizedURL();
    const Url baseURL = Url::parse(pageURL).value_or(*url);

    const Screenshot screenshot = persistScreenshot(result->screenshotDataURL, context.runID, pageURL);
    const auto extract = [&](const std::vector<std::string>& supplementalCSS) {
        return HTMLStyleExtractor::extract(html, baseURL, itemBudget, snippetBudget(charBudget), supplementalCSS, result->computedStyleSnapshot);
    };
    ExtractedStyleCapsule capsule = extract({});
    int64_t fetchedCount = 0;
    if (shouldHydrateExternalCSS(capsule)) {
        const auto stylesheets = m_stylesheetFetcher(capsule.externalStylesheetURLs, stylesheetTimeout, stylesheetByteCap);
        if (!stylesheets.empty())
            capsule = extract(stylesheets);
        fetchedCount = int64_t(stylesheets.size());
    }

    const auto limitations = mergedLimitations(capsule, fetchedCount);
    const Response first = buildResponse(pageURL, httpStatus, capsule, screenshot, itemBudget, charBudget, fetchedCount, limitations);
    const int64_t length = encodedLength(first);
    const bool isOverBudget = length > charBudget;
    Response chosen = isOverBudget
        ? buildResponse(pageURL, httpStatus, capsule, screenshot, std::min<int64_t>(itemBudget, 4), std::max<int64_t>(720, charBudget / 2),
              fetchedCount, limitations)
        : first;
    chosen.truncated = isOverBudget;
    chosen.totalChars = length;
    return fromEncodable(chosen);
}

std::optional<Url> ExtractWebStyleTool::normalizeHTTPURL(std::string_view text)
{
    std::string candidate = unicode::trimmingWhitespace(text);
    if (candidate.empty())
        return std::nullopt;
    if (candidate.find("://") == std::string::npos)
        candidate = "https://" + candidate;
    auto url = Url::parse(candidate);
    if (!url || !url->scheme())
        return std::nullopt;
    const std::string scheme = unicode::lowercased(*url->scheme());
    if (scheme != "http" && scheme != "https")
        return std::nullopt;
    return url;
}

std::string ExtractWebStyleTool::trim(std::string_view text, int64_t maxChars)
{
    const size_t limit = size_t(std::max<int64_t>(maxChars, 1));
    if (unicode::graphemeCount(text) <= limit)
        return std::string(text);
    return unicode::prefixGraphemes(text, limit - 1) + "\u2026";
}

ExtractWebStyleTool::Response ExtractWebStyleTool::buildResponse(const std::string& normalizedURLString, std::optional<int64_t> httpStatus,
    const ExtractedStyleCapsule& capsule, const Screenshot& screenshot, int64_t maxItems, int64_t maxChars, int64_t fetchedExternalStylesheetCount,
    const std::optional<std::vector<std::string>>& limitationsOverride)
{
    const auto limitations = limitationsOverride ? *limitationsOverride : mergedLimitations(capsule, fetchedExternalStylesheetCount);
    const int64_t n = maxItems;
    return Response {
        .url = normalizedURLString,
        .httpStatus = httpStatus,
        .summary = trim(buildSummary(capsule), std::min<int64_t>(maxChars / 4, 1200)),
        .cssSnippet = trim(capsule.cssSnippet, snippetBudget(maxChars)),
        .tokens = {
            .palette = {
                .all = firstEntries(capsule.paletteAll, n),
                .background = firstEntries(capsule.paletteBackground, n),
                .text = firstEntries(capsule.paletteText, n),
                .border = firstEntries(capsule.paletteBorder, n),
                .accent = firstEntries(capsule.paletteAccent, n),
            },
            .typography = {
                .fontFamilies = firstEntries(capsule.fontFamilies, n),
                .fontSizes = firstEntries(capsule.fontSizes, n),
                .fontWeights = firstEntries(capsule.fontWeights, n),
                .lineHeights = firstEntries(capsule.lineHeights, n),
            },
            .spacing = {
                .values = firstEntries(capsule.spacingValues, n),
                .radii = firstEntries(capsule.radii, n),
                .shadows = firstEntries(capsule.shadows, n),
            },
            .motion = {
                .durations = firstEntries(capsule.durations, n),
                .easings = firstEntries(capsule.easings, n),
            },
        },
        .cssVariables = firstEntries(capsule.cssVariables, n),
        .coverage = {
            .styleTagCount = capsule.styleTagCount,
            .inlineStyleNodeCount = capsule.inlineStyleNodeCount,
            .externalStylesheetCount = int64_t(capsule.externalStylesheetURLs.size()),
            .externalStylesheetURLs = firstEntries(capsule.externalStylesheetURLs, int64_t(listedStylesheetURLCount)),
            .hydratedExternalStylesheetCount = fetchedExternalStylesheetCount,
            .declarationCount = capsule.declarationCount,
            .computedStyleSampledNodeCount = capsule.computedStyleSampledNodeCount,
            .computedStyleDeclarationCount = capsule.computedStyleDeclarationCount,
            .computedStyleVariableCount = capsule.computedStyleVariableCount,
            .computedViewportWidth = capsule.computedViewportWidth,
            .computedViewportHeight = capsule.computedViewportHeight,
        },
        .screenshot = screenshot,
        .semantic = {
            .sourceSelector = capsule.semanticRootSelector,
            .canvasBackground = capsule.semanticRootBackground,
            .textColor = capsule.semanticRootTextColor,
            .fontFamily = capsule.semanticRootFontFamily,
            .fontSize = capsule.semanticRootFontSize,
            .lineHeight = capsule.semanticRootLineHeight,
            .backgroundConflictsWithHistogram = capsule.semanticBackgroundConflictsWithHistogram,
        },
        .confidence = styleConfidence(capsule, fetchedExternalStylesheetCount, limitations),
        .limitations = limitations,
        .truncated = false,
        .totalChars = 0,
    };
}

} // namespace tolvin
