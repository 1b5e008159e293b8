// Paste to preview: a link reaches the board as a paste does (addCard with the LLM asked
// for) and the time until its finished card is written, over loopback pages with a
// title, a description and an SVG og:image, through the whole rich route: the off-screen
// render in the real engine, extraction, the preview pipeline against a loopback
// OpenAI-compatible model that answers at once, and the picture rasterised into the
// board. Prints the median, the fastest and the slowest. Run it with a display, e.g.
//     scripts/xvfb-test build/release/bench/LinkPreviewPasteBench --pages 20
#include "support/FakeChatCompletions.hpp"
#include "support/LoopbackServer.hpp"

#include "LLM/LLMConfigurationLoader.hpp"
#include "LLM/LLMProviderConfigLoader.hpp"
#include "Model/Services/LinkPreviews/LinkPreviewLLMAccess.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Pipeline/Execution/Pipelines.hpp"
#include "Platform/MainExecutor.hpp"
#include "Platform/SerialExecutor.hpp"
#include "Render/Media/SvgRasterizer.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

using namespace tolvin;
using namespace tolvin::desktop;
namespace fs = std::filesystem;

namespace {

using SteadyClock = std::chrono::steady_clock;

std::string page(int index, const std::string& image)
{
    const std::string title = "Field notes " + std::to_string(index) + ": seagrass along the coast";
    return "<!doctype html><html><head><meta charset=\"utf-8\"><title>" + title + "</title>"
        + "<meta name=\"description\" content=\"Volunteers replant meadow number " + std::to_string(index) + ", one tide at a time.\">"
        + "<meta property=\"og:image\" content=\"" + image + "\"></head><body><article><h1>" + title + "</h1>"
        + "<p>Seagrass stores carbon and shelters young fish.</p></article></body></html>";
}

} // namespace

int main(int argc, char** argv)
{
    int pages = 20;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::string(argv[i]) == "--pages")
            pages = std::max(1, std::atoi(argv[i + 1]));
    }

    const tolvin::testing::FakeChatCompletions model;
    tolvin::testing::LoopbackServer site([](httplib::Server& server) {
        server.Get(R"(/notes/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
            const std::string host = request.get_header_value("Host");
            response.set_content(page(std::stoi(request.matches[1]), "http://" + host + "/hero/" + std::string(request.matches[1]) + ".svg"),
                "text/html; charset=utf-8");
        });
        server.Get(R"(/hero/(\d+)\.svg)", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(R"(<svg xmlns="http://www.w3.org/2000/svg" width="1200" height="630"><rect width="1200" height="630" fill="#1f7a5c"/></svg>)",
                "image/svg+xml");
        });
    });

    // The model is the one provider, as its variables configure it.
    const LLMProviderCatalog catalog = LLMProviderConfigLoader::loadCatalog(model.environment(), std::nullopt, std::nullopt);
    Pipelines::configure(LLMConfigurationLoader::load(catalog));

    const fs::path project = fs::temp_directory_path() / ("tolvin-link-paste-bench-" + std::to_string(getpid()));
    fs::create_directories(project);
    SerialExecutor worker;
    TaskScheduler scheduler(MainExecutor::instance(), worker);
    CanvasViewModelServices services;
    services.mainExecutor = &MainExecutor::instance();
    services.taskScheduler = &scheduler;
    services.linkCards.rasterizeSVG = SvgRasterizer::renderPNG;
    std::vector<double> milliseconds;
    {
        CanvasViewModel board(project, false, std::move(services));
        board.hooks.hasLLMAccessForLinkPreview = [&] { return LinkPreviewLLMAccess::isAvailable(catalog); };
        for (int index = 0; index < pages; ++index) {
            const auto address = Url::parse(site.url("/notes/" + std::to_string(index)));
            const auto started = SteadyClock::now();
            board.addCard(*address, { 400.0 * index, 0 }, true, true, false);
            const bool finished = MainExecutor::instance().runUntil([&] { return !board.isLoadingURLCard.get(); }, std::chrono::minutes(2));
            if (!finished) {
                std::fprintf(stderr, "page %d never finished\n", index);
                return 1;
            }
            milliseconds.push_back(std::chrono::duration<double, std::milli>(SteadyClock::now() - started).count());
            const CanvasCard& card = *board.cards().back();
            if (card.card.availableFields().empty() || card.card.images().empty()) {
                std::fprintf(stderr, "page %d finished without the model's preview and its picture\n", index);
                return 1;
            }
        }
    }
    fs::remove_all(project);

    std::vector<double> sorted = milliseconds;
    std::sort(sorted.begin(), sorted.end());
    const size_t middle = sorted.size() / 2;
    const double median = sorted.size() % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
    std::printf("paste to preview over %d loopback pages: median %.0f ms, fastest %.0f ms, slowest %.0f ms (first %.0f ms)\n", pages, median,
        sorted.front(), sorted.back(), milliseconds.front());
    std::printf("model requests: %zu\n", model.requests().size());
    return 0;
}
