// The page services of the URL input and HTML parser nodes: an off-screen page renderer
// and the HTML sanitiser. By default they are the system's own (WebRenderer driven on the
// main executor, HTMLSanitizer); a program or a test may install others.
#pragma once

#include "Data/Model/NormalizedPayload.hpp"
#include "Data/Capture/SanitizedHTML.hpp"
#include "Platform/Url.hpp"

#include <chrono>
#include <functional>
#include <string_view>

namespace tolvin {

struct PipelineWebServices {
    // Renders one page in a renderer of its own, made for this call and dropped after it,
    // and returns it as a crawl payload; blocks until the page is read. `timeout` bounds
    // the page load. Throws the renderer's error.
    using PageRendering = std::function<NormalizedPayload(const Url& url, std::chrono::duration<double> timeout)>;
    // Never throws; markup that cannot be cleaned gives two empty texts.
    using HTMLSanitizing = std::function<SanitizedHTML(std::string_view html)>;

    PageRendering renderPage;
    HTMLSanitizing sanitizeHTML;

    // The services in force: the installed ones, each one left empty replaced by the
    // system's own.
    static PipelineWebServices current();
    // Replaces the installed services; safe from any thread.
    static void install(PipelineWebServices services);

    // The system's renderer: a WebRenderer created, run and dropped on the main executor
    // while the calling thread waits, so the caller must not be the main executor (that
    // throws PipelineError::invalidInput) and the main loop must be running.
    static NormalizedPayload renderWithWebRenderer(const Url& url, std::chrono::duration<double> timeout);
};

} // namespace tolvin
