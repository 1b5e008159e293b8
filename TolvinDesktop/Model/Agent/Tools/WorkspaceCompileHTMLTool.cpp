/*
 * Turns a request into one compile source, hands it to the compile function the tool was built
 * with, and reports the verdict as JSON. Control starts in run, which picks card mode or source
 * mode; both gather HTML, CSS, JS and the saved state, then meet in compiled, which awaits the
 * function and repacks its result. Refusals are built by errorResponse and leave by the same route
 * as verdicts, so a caller reads one shape. The view model reference is asked again before the
 * board is used, and no board pointer is used after the compile is awaited.
 */
#include "Model/Agent/Tools/WorkspaceCompileHTMLTool.hpp"

#include "Model/Agent/Tools/HTMLCardSizingContract.hpp"
#include "Model/Services/HTMLCard/HTMLCardCompileService.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"

#include "Agent/AgentToolCoding.hpp"
#include "Agent/Workspace/Contracts/WorkspaceRuntimeToolContracts.hpp"
#include "Platform/Unicode.hpp"

#include <cmath>

namespace tolvin::desktop {

namespace fs = std::filesystem;

namespace {

using SourceInput = WorkspaceCompileHTMLTool::Request::SourceInput;

// Absent and whitespace-only text count alike, so a card_id of "  " is treated as not given.
bool isBlank(const std::optional<std::string>& text)
{
    return !text || unicode::trimmingWhitespace(*text).empty();
}

} // namespace

// The keys here and in fromJSON must stay the same for a size to survive a round trip.
AnyCodableValue SourceInput::Size::toJSON() const
{
    return JsonKeyedWriter().encode("width", width).encode("height", height).finish();
}

// Both sides are required once a size is given. Their range is left to runSourceMode, so -5 by 10
// decodes here and is answered there with an invalid_size diagnostic.
SourceInput::Size SourceInput::Size::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return { reader.decode<double>("width"), reader.decode<double>("height") };
}

AnyCodableValue SourceInput::toJSON() const
{
    return JsonKeyedWriter()
        .encode("html", html)
        .encodeIfPresent("css", css)
        .encodeIfPresent("js", js)
        .encodeIfPresent("allow_remote_assets", allowRemoteAssets)
        .encodeIfPresent("persisted_state", persistedState)
        .encodeIfPresent("size", size)
        .finish();
}

// Only html is required. The other fields stay empty when absent, which lets runSourceMode tell
// "not given" from a given value and apply its own defaults.
SourceInput SourceInput::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .html = reader.decode<std::string>("html"),
        .css = reader.decodeIfPresent<std::string>("css"),
        .js = reader.decodeIfPresent<std::string>("js"),
        .allowRemoteAssets = reader.decodeIfPresent<bool>("allow_remote_assets"),
        .persistedState = reader.decodeIfPresent<std::string>("persisted_state"),
        .size = reader.decodeIfPresent<Size>("size"),
    };
}

AnyCodableValue WorkspaceCompileHTMLTool::Request::toJSON() const
{
    return JsonKeyedWriter().encodeIfPresent("card_id", cardId).encodeIfPresent("source", source).encodeIfPresent("timeout_ms", timeoutMs).finish();
}

// All three fields are optional at this level. That exactly one of card_id and source is given is
// checked by run after decoding, so breaking that rule yields a result and not a decoding failure.
WorkspaceCompileHTMLTool::Request WorkspaceCompileHTMLTool::Request::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .cardId = reader.decodeIfPresent<std::string>("card_id"),
        .source = reader.decodeIfPresent<SourceInput>("source"),
        .timeoutMs = reader.decodeIfPresent<int64_t>("timeout_ms"),
    };
}

AnyCodableValue WorkspaceCompileHTMLTool::Response::toJSON() const
{
    return JsonKeyedWriter()
        .encode("status", status)
        .encode("mode", mode)
        .encodeIfPresent("card_id", cardId)
        .encode("error_count", errorCount)
        .encode("warning_count", warningCount)
        .encode("message", message)
        .encode("diagnostics", diagnostics)
        .finish();
}

WorkspaceCompileHTMLTool::Response WorkspaceCompileHTMLTool::Response::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .status = reader.decode<std::string>("status"),
        .mode = reader.decode<std::string>("mode"),
        .cardId = reader.decodeIfPresent<std::string>("card_id"),
        .errorCount = reader.decode<int64_t>("error_count"),
        .warningCount = reader.decode<int64_t>("warning_count"),
        .message = reader.decode<std::string>("message"),
        .diagnostics = reader.decode<std::vector<HTMLCardCompileDiagnostic>>("diagnostics"),
    };
}

WorkspaceCompileHTMLTool::WorkspaceCompileHTMLTool(CanvasViewModel& viewModel, Compile compile)
    : m_spec(WorkspaceRuntimeToolContracts::compileHTMLSpec())
    , m_viewModel(viewModel)
    , m_compile(std::move(compile))
{
    // An empty std::function tests false. The default captures nothing and asks for the shared
    // service at each call, so constructing the tool does not touch the service.
    if (!m_compile) {
        m_compile = [](HTMLCardCompileSource source, fs::path projectURL, std::optional<int64_t> timeout) {
            return HTMLCardCompileService::shared().compile(std::move(source), std::move(projectURL), timeout);
        };
    }
}

// The counts are fixed at 1 and 0 to match the single diagnostic. The message is copied into the
// diagnostic first, because the response then takes the original by move.
WorkspaceCompileHTMLTool::Response WorkspaceCompileHTMLTool::errorResponse(std::string mode, std::optional<std::string> cardId, std::string code,
    std::string message)
{
    HTMLCardCompileDiagnostic diagnostic {
        .severity = HTMLCardCompileDiagnostic::Severity::error,
        .phase = HTMLCardCompileDiagnostic::Phase::html,
        .code = std::move(code),
        .message = message,
    };
    return { "error", std::move(mode), std::move(cardId), 1, 0, std::move(message), { std::move(diagnostic) } };
}

Task<AnyCodableValue> WorkspaceCompileHTMLTool::run(AnyCodableValue input, AgentToolContext)
{
    // Tested before decoding, so without a board even malformed input gets this answer.
    if (!m_viewModel.get())
        co_return errorResponse("source", std::nullopt, "runtime_unavailable", "compile_html unavailable (missing canvas view model).").toJSON();
    Request request = decode<Request>(input);
    const bool hasCardId = !isBlank(request.cardId);
    const bool hasSource = request.source.has_value();
    // Equal flags mean both inputs or neither. With "abc" and a source both are true, and the
    // refusal names mode "card"; with neither, both are false and it names "source". A blank
    // card_id beside a source gives false and true, which passes as source mode.
    if (hasCardId == hasSource) {
        co_return errorResponse(hasCardId ? "card" : "source", request.cardId, "invalid_input", "Exactly one of card_id or source is required.")
            .toJSON();
    }
    if (hasCardId) {
        auto response = co_await runCardMode(std::move(request));
        co_return response.toJSON();
    }
    auto response = co_await runSourceMode(std::move(request));
    co_return response.toJSON();
}

// Expects a card_id to be present, as run has established; it is dereferenced without a test. Each
// check has its own code, so the caller can tell a malformed id from an unknown card or one of the
// wrong kind.
Task<WorkspaceCompileHTMLTool::Response> WorkspaceCompileHTMLTool::runCardMode(Request request)
{
    const std::string trimmed = unicode::trimmingWhitespace(*request.cardId);
    const auto id = Uuid::fromString(trimmed);
    // This refusal echoes the id as it was sent; the later ones carry the trimmed form.
    if (!id)
        co_return errorResponse("card", request.cardId, "invalid_card_id", "card_id must be a valid UUID.");
    CanvasViewModel* model = m_viewModel.get();
    if (!model)
        co_return errorResponse("source", std::nullopt, "runtime_unavailable", "compile_html unavailable (missing canvas view model).");
    const CanvasCard* card = model->card(*id);
    if (!card)
        co_return errorResponse("card", trimmed, "card_not_found", "card_id not found on this board.");
    if (card->card.kind != CardKind::html)
        co_return errorResponse("card", trimmed, "card_not_html", "card_id must reference an html card.");
    // Everything needed from the card is gathered before the compile is awaited, since the card
    // could be changed or removed meanwhile. No size lock is added in this mode.
    HTMLCardCompileSource source {
        .html = card->card.htmlDocument(),
        .css = card->card.htmlCSS(),
        .js = card->card.htmlJS(),
        .allowRemoteAssets = card->card.htmlAllowRemoteAssets(),
        .persistedStateJSON = card->card.htmlPersistedStateJSON(),
    };
    auto response = co_await compiled(std::move(source), model->projectURL().lexically_normal(), request.timeoutMs, "card", trimmed);
    co_return response;
}

Task<WorkspaceCompileHTMLTool::Response> WorkspaceCompileHTMLTool::runSourceMode(Request request)
{
    if (!request.source)
        co_return errorResponse("source", std::nullopt, "invalid_input", "source is required in source mode.");
    const SourceInput& input = *request.source;
    std::string css = input.css.value_or("");
    if (input.size) {
        const auto [width, height] = *input.size;
        // Infinity and NaN fail the finite test; zero and negative sides fail the second. This
        // must come before the upper limit, because a NaN compares false with everything and would
        // pass there.
        if (!std::isfinite(width) || !std::isfinite(height) || !(width > 0) || !(height > 0))
            co_return errorResponse("source", std::nullopt, "invalid_size", "size.width and size.height must be finite numbers > 0.");
        // A side equal to the limit is accepted. The cast makes the message show the limit without
        // decimals.
        if (width > CanvasViewModel::maxCardSide || height > CanvasViewModel::maxCardSide)
            co_return errorResponse("source", std::nullopt, "invalid_size", "size.width and size.height must be at most " + std::to_string(int64_t(CanvasViewModel::maxCardSide)) + ".");
        // The size reaches the compile only through the CSS text; the source built below sets no
        // size of its own.
        css = HTMLCardSizingContract::appendingSizeLock(css, Size { width, height });
    }
    CanvasViewModel* model = m_viewModel.get();
    if (!model)
        co_return errorResponse("source", std::nullopt, "runtime_unavailable", "compile_html unavailable (missing canvas view model).");
    // Absent CSS and JS become empty text, and remote assets are allowed unless the request says
    // false. The saved state stays optional, so its absence is passed on.
    HTMLCardCompileSource source {
        .html = input.html,
        .css = std::move(css),
        .js = input.js.value_or(""),
        .allowRemoteAssets = input.allowRemoteAssets.value_or(true),
        .persistedStateJSON = input.persistedState,
    };
    auto response = co_await compiled(std::move(source), model->projectURL().lexically_normal(), request.timeoutMs, "source", std::nullopt);
    co_return response;
}

Task<WorkspaceCompileHTMLTool::Response> WorkspaceCompileHTMLTool::compiled(HTMLCardCompileSource source, fs::path projectURL,
    std::optional<int64_t> timeoutMs, std::string mode, std::optional<std::string> cardId)
{
    // From here on only the result and the coroutine's own parameters are used, so a board closed
    // during the compile does no harm to the answer.
    HTMLCardCompileResult result = co_await m_compile(std::move(source), std::move(projectURL), timeoutMs);
    co_return Response { std::move(result.status), std::move(mode), std::move(cardId), result.errorCount, result.warningCount,
        std::move(result.message), std::move(result.diagnostics) };
}

} // namespace tolvin::desktop
