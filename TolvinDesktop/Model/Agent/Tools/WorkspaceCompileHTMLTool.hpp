// The live "compile_html" tool: test-loads an HTML card of the board (card mode) or sources
// given with the request (source mode) through the compile service and returns its verdict
// with coded diagnostics. It changes nothing. Every condition it detects itself (no board,
// a wrong mix of inputs, a bad or unknown card, a bad size) is an ordinary result with
// status "error" and one diagnostic; only input that does not decode fails the call.
#pragma once

#include "Model/Agent/Tools/LiveAgentTool.hpp"
#include "Model/Services/HTMLCard/HTMLCardCompileResult.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tolvin::desktop {

class WorkspaceCompileHTMLTool final : public LiveAgentTool, public TaskOwner {
public:
    struct Request {
        struct SourceInput {
            struct Size {
                double width = 0;
                double height = 0;

                AnyCodableValue toJSON() const;
                static Size fromJSON(const AnyCodableValue& json);
            };
            std::string html;
            std::optional<std::string> css {};
            std::optional<std::string> js {};
            std::optional<bool> allowRemoteAssets {};
            std::optional<std::string> persistedState {};
            std::optional<Size> size {};

            AnyCodableValue toJSON() const;
            static SourceInput fromJSON(const AnyCodableValue& json);
        };
        std::optional<std::string> cardId {};
        std::optional<SourceInput> source {};
        std::optional<int64_t> timeoutMs {};

        AnyCodableValue toJSON() const;
        static Request fromJSON(const AnyCodableValue& json);
    };

    // JSON: "card_id" left out when absent.
    struct Response {
        std::string status;
        // "card" or "source".
        std::string mode;
        std::optional<std::string> cardId {};
        int64_t errorCount = 0;
        int64_t warningCount = 0;
        std::string message;
        std::vector<HTMLCardCompileDiagnostic> diagnostics {};

        bool operator==(const Response&) const = default;
        AnyCodableValue toJSON() const;
        static Response fromJSON(const AnyCodableValue& json);
    };

    // Compiles on the main loop; never fails.
    using Compile = std::function<Task<HTMLCardCompileResult>(HTMLCardCompileSource source, std::filesystem::path projectURL,
        std::optional<int64_t> timeoutMilliseconds)>;

    // Without `compile`, the application's shared compile service.
    explicit WorkspaceCompileHTMLTool(CanvasViewModel& viewModel, Compile compile = {});

    const AgentToolSpec& spec() const override { return m_spec; }
    Task<AnyCodableValue> run(AnyCodableValue input, AgentToolContext context) override;

    // The tool's own refusal: one error diagnostic of phase "html".
    static Response errorResponse(std::string mode, std::optional<std::string> cardId, std::string code, std::string message);

private:
    Task<Response> runCardMode(Request request);
    Task<Response> runSourceMode(Request request);
    Task<Response> compiled(HTMLCardCompileSource source, std::filesystem::path projectURL, std::optional<int64_t> timeoutMs,
        std::string mode, std::optional<std::string> cardId);

    AgentToolSpec m_spec;
    CanvasViewModelReference m_viewModel;
    Compile m_compile;
};

} // namespace tolvin::desktop
