/*
 * Turns one JSON request into work on a PDF and a JSON reply. The request is decoded, its path is
 * resolved to an existing file, and a switch picks inspection, image extraction, page rendering or
 * import onto the board. The first three run the shared parser on its own executor while the
 * coroutine waits; extraction and rendering then store the resulting bytes through the board's
 * importResource. The board can go away during a wait, so it is fetched again through requireModel
 * afterwards instead of being held across it. The import runs between Reporter::begin and
 * Reporter::finish, in that order, so that its checkpoint spans the change. Bad input and failed
 * saves leave as exceptions, while successful replies are built by okResponse.
 */
#include "Model/Agent/Tools/WorkspaceParsePDFTool.hpp"

#include "Model/Agent/Tools/WorkspaceMutationCheckpointReporter.hpp"
#include "Model/Kit/Awaiters.hpp"
#include "Model/Services/PDF/PDFDocumentParser.hpp"
#include "Model/Services/PDF/PDFDocumentParserError.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Model/ViewModels/PDFSliderImport.hpp"

#include "Agent/AgentError.hpp"
#include "Agent/AgentToolCoding.hpp"
#include "Agent/Workspace/Contracts/WorkspaceRuntimeToolContracts.hpp"
#include "Platform/Paths.hpp"
#include "Platform/Unicode.hpp"
#include "Platform/Url.hpp"

#include <algorithm>
#include <set>

namespace tolvin::desktop {

namespace fs = std::filesystem;

namespace {

using Operation = WorkspaceParsePDFTool::Request::Operation;
using Reporter = WorkspaceMutationCheckpointReporter;

// The png case leaves the switch and shares the final return, which also gives a value outside the
// enumerators an extension.
std::string_view extensionFor(PDFEmbeddedImageFileFormat format)
{
    switch (format) {
    case PDFEmbeddedImageFileFormat::jpeg:
        return "jpg";
    case PDFEmbeddedImageFileFormat::jpeg2000:
        return "jp2";
    case PDFEmbeddedImageFileFormat::png:
        break;
    }
    return "png";
}

// Describes one extracted image after it has been saved. The keys color_space and relative_path
// are left out when there is no value, the latter when the saved file does not lie below
// projectURL. The bytes themselves are not put in the reply, only the path to them.
AnyCodableValue embeddedImageOutput(const PDFEmbeddedImage& image, const fs::path& saved, const fs::path& projectURL)
{
    return JsonKeyedWriter()
        .encode("index", image.index)
        .encode("width", image.width)
        .encode("height", image.height)
        .encode("bits_per_component", image.bitsPerComponent)
        .encodeIfPresent("color_space", image.colorSpace)
        .encode("format", std::string(rawValue(image.format)))
        .encode("source_data_format", std::string(rawValue(image.sourceDataFormat)))
        .encode("extraction_mode", std::string(rawValue(image.extractionMode)))
        .encode("has_soft_mask", image.hasSoftMask)
        .encode("filter_names", image.filterNames)
        .encode("occurrence_count", static_cast<int64_t>(image.occurrences.size()))
        .encode("page_numbers", image.pageNumbers())
        .encode("occurrences", image.occurrences)
        .encode("path", saved.string())
        .encodeIfPresent("relative_path", WorkspaceParsePDFTool::relativePath(saved, projectURL))
        .finish();
}

// The board, or the tool's failure when it is gone.
CanvasViewModel& requireModel(CanvasViewModel* model)
{
    // Throwing here lets callers use the result as a plain reference. That reference is good only
    // until the next co_await, after which the pointer must be checked again.
    if (!model)
        throw AgentError::invalidPlan("parse_pdf unavailable (missing canvas view model).");
    return *model;
}

// Shared by page rendering and the slider import; both bounds are themselves allowed. The message
// spells the limits out as text, so a change to the parser's constants has to be repeated there.
void checkLongestSide(int64_t value)
{
    if (value < PDFDocumentParser::minimumLongestSide || value > PDFDocumentParser::maximumLongestSide)
        throw AgentError::invalidPlan("longest_side_px must be between 256 and 4096.");
}

// Puts the three common keys first and then copies in the operation's own fields. The writer is
// taken by value, which is why callers wrap their encode chains in std::move.
AnyCodableValue okResponse(Operation operation, const std::string& message, JsonKeyedWriter fields)
{
    JsonKeyedWriter response;
    response.encode("status", std::string("ok")).encode("operation", std::string(rawValue(operation))).encode("message", message);
    // Kept in a named local because the loop walks an object reached through a pointer into it; a
    // temporary could be destroyed before the loop reads it.
    AnyCodableValue extra = fields.finish();
    for (const auto& [key, value] : *extra.objectValue())
        response.object().set(key, value);
    return response.finish();
}

} // namespace

AnyCodableValue WorkspaceParsePDFTool::Request::toJSON() const
{
    // Optional members that are unset produce no key at all, so fromJSON reads them back as unset.
    // The key names must stay in step with those in fromJSON.
    JsonKeyedWriter writer;
    writer.encode("operation", operation).encode("pdf_path", pdfPath);
    writer.encodeIfPresent("page_number", pageNumber).encodeIfPresent("page_numbers", pageNumbers).encodeIfPresent("max_pages", maxPages);
    writer.encodeIfPresent("max_images", maxImages).encodeIfPresent("include_text_snippets", includeTextSnippets);
    writer.encodeIfPresent("longest_side_px", longestSidePx).encodeIfPresent("image_format", imageFormat).encodeIfPresent("group_title", groupTitle);
    if (position)
        writer.encode("position", AnyCodableValue(JsonKeyedWriter().encode("x", position->x).encode("y", position->y).finish()));
    writer.encodeIfPresent("focus", focus);
    return writer.finish();
}

WorkspaceParsePDFTool::Request WorkspaceParsePDFTool::Request::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    Request request;
    // The operation and the path are the two required top-level keys; the other keys may be
    // missing. Ranges are not checked here but in run, where it is known which operation uses
    // which value.
    request.operation = reader.decode<Operation>("operation");
    request.pdfPath = reader.decode<std::string>("pdf_path");
    request.pageNumber = reader.decodeIfPresent<int64_t>("page_number");
    request.pageNumbers = reader.decodeIfPresent<std::vector<int64_t>>("page_numbers");
    request.maxPages = reader.decodeIfPresent<int64_t>("max_pages");
    request.maxImages = reader.decodeIfPresent<int64_t>("max_images");
    request.includeTextSnippets = reader.decodeIfPresent<bool>("include_text_snippets");
    request.longestSidePx = reader.decodeIfPresent<int64_t>("longest_side_px");
    request.imageFormat = reader.decodeIfPresent<PDFRenderedPageFormat>("image_format");
    request.groupTitle = reader.decodeIfPresent<std::string>("group_title");
    // A position of null counts as no position. Once an object is given, both x and y are read as
    // required values, so a point with one coordinate is not filled up with 0.
    if (reader.raw("position") && !reader.raw("position")->isNull()) {
        const JsonKeyedReader position = reader.nested("position");
        request.position = Position { position.decode<double>("x"), position.decode<double>("y") };
    }
    request.focus = reader.decodeIfPresent<bool>("focus");
    return request;
}

WorkspaceParsePDFTool::WorkspaceParsePDFTool(CanvasViewModel& viewModel)
    : m_spec(WorkspaceRuntimeToolContracts::parsePDFSpec())
    , m_viewModel(viewModel)
{
}

// Each branch validates its own options, does its work and returns its own reply. Options that
// belong to another operation are ignored: a max_images of 0 sent with inspect, for example,
// raises no error.
Task<AnyCodableValue> WorkspaceParsePDFTool::run(AnyCodableValue input, AgentToolContext)
{
    // Checked before decoding, so a missing board is reported ahead of any mistake in the request.
    requireModel(m_viewModel.get());
    const Request request = decode<Request>(input);
    const fs::path projectURL = requireModel(m_viewModel.get()).projectURL().lexically_normal();
    const fs::path pdf = resolvePDFURL(request.pdfPath, projectURL);
    // A plain pointer that the worker lambdas can copy; the parser is the shared instance and is
    // not owned by this run.
    PDFDocumentParser* parser = &PDFDocumentParser::shared();

    switch (request.operation) {
    case Operation::inspect: {
        if (request.maxPages && *request.maxPages < 1)
            throw AgentError::invalidPlan("max_pages must be >= 1 when provided.");
        // The option is copied into a local so that the lambda captures its own value and the
        // worker does not read the request held in the coroutine.
        const auto maxPages = request.maxPages;
        const bool snippets = request.includeTextSnippets.value_or(true);
        // Awaiters are locals: GCC 12 mishandles temporaries that hold strings in an awaited expression.
        auto inspection = onExecutor(parser->executor(), [parser, pdf, maxPages, snippets] { return parser->inspect(pdf, maxPages, snippets); });
        auto summary = co_await inspection;
        AnyCodableValue response = okResponse(request.operation, "Inspected PDF.", std::move(JsonKeyedWriter().encode("document", summary)));
        co_return response;
    }
    case Operation::extractEmbeddedImages: {
        std::optional<std::vector<int64_t>> pages;
        // No page_numbers leaves pages unset, which is passed on as such. An empty list is
        // refused, so it cannot be mistaken for an absent one.
        if (request.pageNumbers) {
            if (request.pageNumbers->empty())
                throw AgentError::invalidPlan("page_numbers must contain at least one page number when provided.");
            pages.emplace();
            for (const int64_t page : *request.pageNumbers) {
                if (page < 1)
                    throw AgentError::invalidPlan("page_numbers values must all be >= 1.");
                // Repeats are dropped and the first-seen order is kept: [3, 1, 3] becomes [3, 1].
                if (std::find(pages->begin(), pages->end(), page) == pages->end())
                    pages->push_back(page);
            }
        }
        if (request.maxImages && *request.maxImages < 1)
            throw AgentError::invalidPlan("max_images must be >= 1 when provided.");
        const auto maxImages = request.maxImages;
        auto extraction = onExecutor(parser->executor(), [parser, pdf, pages, maxImages] {
            return parser->extractEmbeddedImages(pdf, pages, maxImages);
        });
        auto result = co_await extraction;
        // Fetched only now because the board may have gone while the worker was busy. The project
        // folder is likewise read anew from this model below, not taken from the copy made before
        // the wait.
        CanvasViewModel& model = requireModel(m_viewModel.get());
        JsonArray outputs;
        for (const auto& image : result.images) {
            // Images are saved one at a time in the parser's order. The first failed save ends the
            // run with an exception, so no reply is sent; files saved before it are not removed
            // here.
            const auto saved = model.importResource(image.data, image.suggestedBaseName, std::string(extensionFor(image.format)));
            if (!saved)
                throw PDFDocumentParserError::importResourceFailed(image.suggestedBaseName);
            outputs.push_back(embeddedImageOutput(image, saved->lexically_normal(), model.projectURL().lexically_normal()));
        }
        // Counts the images returned and saved, while occurrence_count comes from the parser as a
        // separate figure.
        const auto count = static_cast<int64_t>(result.images.size());
        const std::string message = "Extracted " + std::to_string(count)
            + (result.truncated ? " embedded images (truncated by max_images)." : " embedded images.");
        const AnyCodableValue summary = JsonKeyedWriter()
                                            .encode("page_count", result.pageCount)
                                            .encode("extracted_count", count)
                                            .encode("occurrence_count", result.occurrenceCount)
                                            .encode("skipped_count", result.skippedCount)
                                            .encode("truncated", result.truncated)
                                            .finish();
        AnyCodableValue response = okResponse(request.operation, message,
            std::move(JsonKeyedWriter().encode("embedded_images", AnyCodableValue(std::move(outputs))).encode("embedded_image_summary", summary)));
        co_return response;
    }
    case Operation::renderPageImage: {
        // Unlike in the decoder, the page number is mandatory here. Only the lower bound is
        // tested, since the page count is not known before the parser opens the document.
        if (!request.pageNumber || *request.pageNumber < 1)
            throw AgentError::invalidPlan("page_number is required for render_page_image and must be >= 1.");
        const int64_t longestSide = request.longestSidePx.value_or(defaultRenderLongestSide);
        checkLongestSide(longestSide);
        const auto format = request.imageFormat.value_or(PDFRenderedPageFormat::png);
        const int64_t pageNumber = *request.pageNumber;
        auto rendering = onExecutor(parser->executor(), [parser, pdf, pageNumber, longestSide, format] {
            return parser->renderPageImage(pdf, pageNumber, longestSide, format);
        });
        auto page = co_await rendering;
        CanvasViewModel& model = requireModel(m_viewModel.get());
        const auto saved = model.importResource(page.data, page.suggestedBaseName, format == PDFRenderedPageFormat::jpeg ? "jpg" : "png");
        if (!saved)
            throw PDFDocumentParserError::importResourceFailed(page.suggestedBaseName);
        const fs::path file = saved->lexically_normal();
        // The width and height keys carry the page's source size; pixel_width and pixel_height
        // carry the size of the rendered image.
        const AnyCodableValue rendered = JsonKeyedWriter()
                                             .encode("page_number", page.pageNumber)
                                             .encode("label", page.label)
                                             .encode("width", page.sourceWidth)
                                             .encode("height", page.sourceHeight)
                                             .encode("pixel_width", page.pixelWidth)
                                             .encode("pixel_height", page.pixelHeight)
                                             .encode("format", std::string(rawValue(page.format)))
                                             .encode("path", file.string())
                                             .encodeIfPresent("relative_path", relativePath(file, model.projectURL().lexically_normal()))
                                             .finish();
        AnyCodableValue response = okResponse(request.operation, "Rendered PDF page image.", std::move(JsonKeyedWriter().encode("rendered_page", rendered)));
        co_return response;
    }
    case Operation::importSliderGroup: {
        // Must come before the import, since it captures the project as it was. The target list is
        // empty because the new cards have no ids yet. The result may be unset, which finish
        // accepts, so a capture that cannot begin does not stop the import.
        const auto session = Reporter::begin(requireModel(m_viewModel.get()), "parse_pdf", {});
        const int64_t longestSide = request.longestSidePx.value_or(defaultImportLongestSide);
        checkLongestSide(longestSide);
        CanvasViewModel& model = requireModel(m_viewModel.get());
        // Without a position the cards go to the centre of the view as it is at this moment,
        // before the import starts.
        const Point point = request.position ? Point { request.position->x, request.position->y } : model.currentViewportCenter();
        auto import = PDFSliderImport::importPDFAsSliderGroup(model, pdf, point, request.focus.value_or(false), true, request.groupTitle, longestSide);
        auto imported = co_await std::move(import);
        // The model is looked up again after the wait. If the board has gone, this throws and the
        // checkpoint is not finished.
        const auto envelope = Reporter::finish(session, requireModel(m_viewModel.get()));
        // A one-page PDF is one image card, no group: it is named once.
        const bool onePage = imported.pageCardIds.size() == 1 && imported.pageCardIds.front() == imported.groupId;
        // The group's id goes first, and group_id below is read from the front of this list, so
        // the order matters. A three-page PDF gives four targets, the group and its pages; a
        // one-page PDF gives one.
        std::vector<std::string> targets { imported.groupId.uppercaseString() };
        for (const auto& id : imported.pageCardIds) {
            if (!onePage)
                targets.push_back(id.uppercaseString());
        }
        std::vector<Reporter::MutationResultEntry> entries;
        // Reaching this point means the import did not throw, so each target is entered as
        // changed.
        for (const auto& id : targets)
            entries.push_back({ id, true });
        // The group counts as a changed card too: three pages give attempted, succeeded and
        // changed counts of 4, while page_card_ids lists 3.
        const auto changed = static_cast<int64_t>(targets.size());
        const AgentMutationSummary mutation = Reporter::summary(changed, changed, changed);
        // Built apart from the targets because the single card of a one-page PDF is still listed
        // as a page here, with the same id as group_id.
        std::vector<std::string> pageIds;
        for (const auto& id : imported.pageCardIds)
            pageIds.push_back(id.uppercaseString());
        const AnyCodableValue group = JsonKeyedWriter()
                                          .encode("group_id", targets.front())
                                          .encode("group_title", imported.groupTitle)
                                          .encode("page_card_ids", pageIds)
                                          .encode("page_count", imported.pageCount)
                                          .finish();
        AnyCodableValue response = okResponse(request.operation, onePage ? "Imported one-page PDF as an image card." : "Imported PDF into slider group.",
            std::move(JsonKeyedWriter()
                    .encode("imported_group", group)
                    .encode("mutation", mutation)
                    .encode("mutation_outcome", Reporter::mutationOutcome(mutation, envelope, targets, entries))
                    .encode("project_checkpoint_ref", Reporter::checkpointRef(envelope))));
        co_return response;
    }
    }
    // Reached only by an operation value outside the four enumerators, since each case returns or
    // throws. It also keeps control from running off the end of a coroutine that must return a
    // value.
    throw AgentError::invalidPlan("parse_pdf: unknown operation.");
}

// Tries the readings in a fixed order, URL forms before plain paths, and the first that gives a
// candidate wins. Whichever it was, the candidate then passes the same file and extension checks.
fs::path WorkspaceParsePDFTool::resolvePDFURL(const std::string& rawValue, const fs::path& projectURL)
{
    const std::string trimmed = unicode::trimmingWhitespace(rawValue);
    if (trimmed.empty())
        throw AgentError::invalidPlan("pdf_path is required.");
    std::optional<fs::path> candidate;
    if (const auto url = Url::parse(trimmed); url && url->isFileURL())
        candidate = url->filePath();
    // A refused resource URL is not an error yet: it falls through, is treated as a path like any
    // other text, and has to pass the checks below.
    if (!candidate)
        candidate = resolveTolvinResourceURL(trimmed, projectURL);
    if (!candidate) {
        // After expansion, a leading "/" decides between an absolute path and one joined to the
        // project: with the project at /p, "docs/a.pdf" becomes /p/docs/a.pdf.
        const fs::path expanded = Paths::expandingTilde(trimmed).value_or(fs::path(trimmed));
        candidate = expanded.string().starts_with('/') ? expanded : projectURL / trimmed;
    }
    const fs::path resolved = candidate->lexically_normal();
    std::error_code error;
    // The overload taking an error code does not throw for a file that cannot be examined, so the
    // caller gets the tool's own message instead of a filesystem exception.
    const auto status = fs::status(resolved, error);
    // Only a regular file (links followed): a pipe or a device would be read without end.
    if (error || !fs::is_regular_file(status))
        throw AgentError::invalidPlan("pdf_path must resolve to an existing local PDF file.");
    // The extension is that of the resolved path, not of a link's target. "A.PDF" passes; a file
    // named just ".pdf" does not, because the standard library sees a leading-dot name as having
    // no extension.
    if (unicode::lowercased(resolved.extension().string()) != ".pdf")
        throw AgentError::invalidPlan("pdf_path must point to a .pdf file.");
    return resolved;
}

// Works on the text alone and does not ask whether the file exists; resolvePDFURL does that.
// Scheme and host are compared without regard to case.
std::optional<fs::path> WorkspaceParsePDFTool::resolveTolvinResourceURL(const std::string& value, const fs::path& projectURL)
{
    const auto url = Url::parse(value);
    if (!url || !url->scheme() || unicode::lowercased(*url->scheme()) != "tolvin-resource")
        return std::nullopt;
    const auto host = url->host();
    if (!host || unicode::lowercased(*host) != "resources")
        return std::nullopt;
    const auto once = url->path();
    if (!once)
        return std::nullopt;
    // Escapes still present in the path are decoded before the checks below, so an encoded ".." is
    // seen as one. Text that cannot be decoded is used unchanged.
    std::string path = Url::percentDecoded(*once).value_or(*once);
    const size_t first = path.find_first_not_of('/');
    if (first == std::string::npos)
        return std::nullopt;
    // Outer slashes are cut, so "/sub/a.pdf/" becomes "sub/a.pdf". The leading one has to go:
    // joining an absolute path with the "/" operator would discard the resources folder.
    path = path.substr(first, path.find_last_not_of('/') - first + 1);
    // A path that climbs out (a ".." part) names no resource.
    for (const auto& part : fs::path(path)) {
        // Any such part is refused, even where the result would stay inside: "sub/../a.pdf" gives
        // none.
        if (part == "..")
            return std::nullopt;
    }
    const fs::path resources = (projectURL / "resources").lexically_normal();
    const fs::path file = (resources / path).lexically_normal();
    // The added slash makes the comparison end at a folder boundary, so a sibling such as
    // "resources-old" does not match.
    if (!file.string().starts_with(resources.string() + "/"))
        return std::nullopt;
    return file;
}

// A comparison of normalized text; links are not followed, and neither path needs to exist.
std::optional<std::string> WorkspaceParsePDFTool::relativePath(const fs::path& file, const fs::path& projectURL)
{
    std::string filePath = file.lexically_normal().string();
    std::string folderPath = projectURL.lexically_normal().string();
    // Normalizing keeps a trailing slash, which would double the one added below. The size test
    // leaves a bare "/" from being emptied.
    while (folderPath.size() > 1 && folderPath.ends_with('/'))
        folderPath.pop_back();
    if (filePath == folderPath || !filePath.starts_with(folderPath + "/"))
        return std::nullopt;
    // With /p/proj as the folder, /p/proj/resources/a.png loses 7 + 1 characters and leaves
    // "resources/a.png".
    std::string rest = filePath.substr(folderPath.size() + 1);
    // Catches the folder itself written with a trailing slash, which passes the prefix test but
    // has nothing after it.
    if (rest.empty())
        return std::nullopt;
    return rest;
}

} // namespace tolvin::desktop
