/*
 * Works out how large to draw an SVG without parsing it as XML. The document is read from disk or
 * over HTTP, turned into text, measured from the attributes of its first svg tag and scaled to the
 * wanted size. Each step returns nothing when it fails, which ends the chain. Read, search and
 * HTTP errors are caught where they arise, while cancellation passes through to the caller.
 */
#include "Model/Utilities/SVGSnapshotSizing.hpp"

#include "Platform/Error.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/NumberText.hpp"
#include "Platform/Regex.hpp"
#include "Platform/SafeFs.hpp"
#include "Platform/TextDecoding.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tolvin::desktop {

namespace {

// The result is a view into `svg`, so it is valid only as long as that text. The tag ends at the
// first ">", even one inside a quoted value.
std::optional<std::string_view> svgTag(std::string_view svg)
{
    static const Regex pattern = Regex::fixed(R"(<svg\b[^>]*>)", true);
    const auto match = pattern.firstMatch(svg);
    if (!match)
        return std::nullopt;
    return svg.substr(match->begin(), match->end() - match->begin());
}

std::string escapedForPattern(std::string_view name)
{
    static constexpr std::string_view special = R"(\^$.|?*+()[]{}-/)";
    std::string escaped;
    for (const char character : name) {
        if (special.find(character) != std::string_view::npos)
            escaped += '\\';
        escaped += character;
    }
    return escaped;
}

// An attribute's quoted value, line breaks included (a view box may be written across
// lines). The name must start an attribute (white space before it), so that
// "stroke-width" or "data-width" never answers for "width".
std::optional<std::string> attribute(std::string_view name, std::string_view tag)
{
    // \1 asks for the same quote that opened the value, so a double-quoted value may hold an
    // apostrophe. The lazy group stops at the first such quote instead of running into later
    // attributes.
    const auto pattern = Regex::compile("(?is)(?<=\\s)" + escapedForPattern(name) + R"(\s*=\s*(['"])(.*?)\1)");
    if (!pattern)
        return std::nullopt;
    const auto match = pattern->firstMatch(tag);
    if (!match || !match->group(2))
        return std::nullopt;
    return std::string(*match->group(2));
}

std::optional<double> numericLength(const std::optional<std::string>& value)
{
    if (!value)
        return std::nullopt;
    const std::string trimmed = unicode::trimmingWhitespace(*value);
    // A percentage depends on a container that is not known here, so it counts as no length and
    // the view box can decide.
    if (trimmed.empty() || trimmed.back() == '%')
        return std::nullopt;
    static const Regex number = Regex::fixed(R"([-+]?(?:\d+\.?\d*|\.\d+))");
    const auto match = number.firstMatch(trimmed);
    // The number must come first, and what follows it is ignored: "24px" gives 24, "auto" gives
    // nothing.
    if (!match || match->begin() != 0)
        return std::nullopt;
    return NumberText::parseDouble(*match->group(0));
}

std::optional<Size> viewBoxSize(const std::optional<std::string>& value)
{
    if (!value)
        return std::nullopt;
    std::vector<double> numbers;
    size_t start = 0;
    const std::string& text = *value;
    // Runs of separators make empty pieces, which are skipped, so "0,0, 24 12" gives four numbers
    // and the size 24 by 12. At the end of the text `start` becomes size + 1, which ends the loop.
    while (start <= text.size()) {
        const size_t end = std::min(text.find_first_of(" ,\t\r\n", start), text.size());
        if (end > start) {
            if (const auto number = NumberText::parseDouble(std::string_view(text).substr(start, end - start)))
                numbers.push_back(*number);
        }
        start = end + 1;
    }
    // Written as a negated comparison so that NaN is refused too. measuredSize divides by these
    // sides and relies on both being above 0.
    if (numbers.size() != 4 || !(numbers[2] > 0) || !(numbers[3] > 0))
        return std::nullopt;
    return Size { numbers[2], numbers[3] };
}

bool isPositive(const std::optional<double>& value)
{
    return value && *value > 0;
}

double atLeastOne(double value)
{
    // NaN fails the comparison and becomes 1 as well.
    return value >= 1 ? value : 1;
}

double fittedSide(double side, double scale)
{
    const double fitted = std::round(side * scale);
    return std::isfinite(fitted) && fitted > 1 ? fitted : 1;
}

std::optional<std::string> readDocument(const Url& url, const HttpClient& client, std::stop_token stopToken)
{
    if (url.isFileURL()) {
        const auto path = url.filePath();
        if (!path)
            return std::nullopt;
        try {
            return SafeFs::readRegularFile(*path, SVGSnapshotSizing::maximumDocumentBytes);
        } catch (const FileSystemError&) {
            return std::nullopt;
        }
    }
    const std::string scheme = url.scheme() ? unicode::lowercased(*url.scheme()) : std::string();
    if (scheme != "http" && scheme != "https")
        return std::nullopt;
    std::string body;
    bool isTooLarge = false;
    try {
        client.stream(
            HttpRequest { .url = url.string() },
            [&](const HttpResponse& head) {
                const auto length = head.headers.value("Content-Length");
                const auto declared = length ? NumberText::parseInteger(*length) : std::nullopt;
                // A declared length above the limit marks the document before any of its body is
                // stored. Without a readable length, the running count in the body callback
                // decides.
                isTooLarge = declared && *declared > static_cast<int64_t>(SVGSnapshotSizing::maximumDocumentBytes);
            },
            [&](std::string_view bytes) {
                // Checked before appending, so `body` never grows past the limit.
                if (isTooLarge || body.size() + bytes.size() > SVGSnapshotSizing::maximumDocumentBytes) {
                    isTooLarge = true;
                    return HttpClient::BodyAction::stop;
                }
                body.append(bytes);
                return HttpClient::BodyAction::readMore;
            },
            stopToken);
    } catch (const HttpError&) {
        return std::nullopt;
    }
    // A document that was cut off is dropped whole; its first part is not measured.
    if (isTooLarge)
        return std::nullopt;
    return body;
}

std::optional<Size> measuredSize(std::string_view svg)
{
    const auto tag = svgTag(svg);
    if (!tag)
        return std::nullopt;
    const auto width = numericLength(attribute("width", *tag));
    const auto height = numericLength(attribute("height", *tag));
    const auto box = viewBoxSize(attribute("viewBox", *tag));
    // Explicit sides win over the view box. With one usable side the box gives the ratio: width
    // 100 and a box of 24 by 12 make 100 * 12 / 24 = 50 for the height.
    if (isPositive(width) && isPositive(height))
        return Size { *width, *height };
    if (!box)
        return std::nullopt;
    if (isPositive(width))
        return Size { *width, *width * box->height / box->width };
    if (isPositive(height))
        return Size { *height * box->width / box->height, *height };
    return box;
}

} // namespace

std::optional<std::string> SVGSnapshotSizing::decodeText(std::string_view bytes)
{
    if (bytes.empty())
        return std::nullopt;
    if (unicode::isValidUTF8(bytes))
        return std::string(bytes);
    if (auto text = TextDecoding::decode(bytes, "utf-16"); text && !text->empty())
        return text;
    // Latin-1 has a character for each byte value and so refuses nothing, which is why it must
    // come last.
    auto latin1 = TextDecoding::decodeLatin1(bytes);
    if (latin1.empty())
        return std::nullopt;
    return latin1;
}

std::optional<Size> SVGSnapshotSizing::intrinsicSize(std::string_view svg)
{
    // A search that gives up is treated like a tag without a size, so callers have one failure to
    // handle.
    try {
        return measuredSize(svg);
    } catch (const RegexError&) {
        return std::nullopt;
    }
}

// 24 by 12 with a maximum of 512 is scaled by 512 / 24 and gives 512 by 256. A very thin drawing
// loses its ratio: 1000 by 1 with a maximum of 100 gives 100 by 0.1, and the short side is raised
// to 1.
Size SVGSnapshotSizing::fittedRasterizationSize(const Size& size, double maxDimension)
{
    const double width = atLeastOne(size.width);
    const double height = atLeastOne(size.height);
    const double scale = maxDimension / std::max(width, height);
    return { fittedSide(width, scale), fittedSide(height, scale) };
}

std::optional<Size> SVGSnapshotSizing::rasterizationSize(const Url& url, double maxDimension, const HttpClient& client, std::stop_token stopToken)
{
    const auto bytes = readDocument(url, client, stopToken);
    if (!bytes)
        return std::nullopt;
    const auto text = decodeText(*bytes);
    if (!text)
        return std::nullopt;
    const auto size = intrinsicSize(*text);
    if (!size)
        return std::nullopt;
    return fittedRasterizationSize(*size, maxDimension);
}

} // namespace tolvin::desktop
