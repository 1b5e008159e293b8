// The live "parse_pdf" tool: inspects a local PDF, renders one page or extracts its
// embedded images into the project's "resources" folder, or imports the PDF onto the board
// as a slider group (one mutation checkpoint). The PDF work runs on the shared reader's
// worker; files are written and the board changed on the main loop.
#pragma once

#include "Model/Agent/Tools/LiveAgentTool.hpp"
#include "Model/Services/PDF/PDFDocumentRecords.hpp"

#include "Platform/Enum.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tolvin::desktop {

class WorkspaceParsePDFTool final : public LiveAgentTool {
public:
    struct Request {
        enum class Operation { inspect, extractEmbeddedImages, renderPageImage, importSliderGroup };
        struct Position {
            double x = 0;
            double y = 0;
        };

        Operation operation = Operation::inspect;
        std::string pdfPath;
        std::optional<int64_t> pageNumber;
        std::optional<std::vector<int64_t>> pageNumbers;
        std::optional<int64_t> maxPages;
        std::optional<int64_t> maxImages;
        std::optional<bool> includeTextSnippets;
        std::optional<int64_t> longestSidePx;
        std::optional<PDFRenderedPageFormat> imageFormat;
        std::optional<std::string> groupTitle;
        std::optional<Position> position;
        std::optional<bool> focus;

        AnyCodableValue toJSON() const;
        static Request fromJSON(const AnyCodableValue& json);
    };

    static constexpr int64_t defaultRenderLongestSide = 1600;
    static constexpr int64_t defaultImportLongestSide = 1920;

    explicit WorkspaceParsePDFTool(CanvasViewModel& viewModel);

    const AgentToolSpec& spec() const override { return m_spec; }
    Task<AnyCodableValue> run(AnyCodableValue input, AgentToolContext context) override;

    // `pdf_path` as a file URL, a "tolvin-resource://resources/…" URL, an absolute path, a
    // "~" path or a path inside the project; throws AgentError::invalidPlan unless it names
    // an existing file ending in ".pdf" (any case).
    static std::filesystem::path resolvePDFURL(const std::string& rawValue, const std::filesystem::path& projectURL);
    // The file a resource URL names inside the project's "resources" folder; none for
    // anything else, and for a path that would leave that folder.
    static std::optional<std::filesystem::path> resolveTolvinResourceURL(const std::string& value, const std::filesystem::path& projectURL);
    // The file's path below the project folder, without a leading "/"; none outside it.
    static std::optional<std::string> relativePath(const std::filesystem::path& file, const std::filesystem::path& projectURL);

private:
    AgentToolSpec m_spec;
    CanvasViewModelReference m_viewModel;
};

} // namespace tolvin::desktop

template<>
struct tolvin::EnumTraits<tolvin::desktop::WorkspaceParsePDFTool::Request::Operation> {
    using Operation = tolvin::desktop::WorkspaceParsePDFTool::Request::Operation;
    static constexpr std::string_view name = "Operation";
    static constexpr std::array values { std::pair { Operation::inspect, std::string_view("inspect") },
        std::pair { Operation::extractEmbeddedImages, std::string_view("extract_embedded_images") },
        std::pair { Operation::renderPageImage, std::string_view("render_page_image") },
        std::pair { Operation::importSliderGroup, std::string_view("import_slider_group") } };
};
