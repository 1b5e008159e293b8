// Opens HTML card runtimes the way the canvas does (the runtime registry over the web
// layer, every page parked in a shown window) and reports how long they take to become
// ready and the memory of the application and its web engine processes. Run it with a
// display, e.g.
//     scripts/xvfb-test build/release/bench/HTMLRuntimeBench --runtimes 20
// Memory is the proportional set size (shared pages split among the processes that share
// them) of this process and every process it started, read from /proc after the pages
// are ready and the engine has settled. Goal: 20 runtimes under 0.5 GB.
#include "Model/Kit/CanvasNotifications.hpp"
#include "Model/Services/HTMLCard/HTMLCardRuntimeRegistry.hpp"

#include "Platform/MainExecutor.hpp"

#include "WebKitPageViewFactory.hpp"

#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace tolvin;
using namespace tolvin::desktop;
namespace fs = std::filesystem;

namespace {

using SteadyClock = std::chrono::steady_clock;

// A card of the size and kind agents make: styled text, a list and a small script.
constexpr std::string_view cardHTML = R"(<main><h1>Quarterly plan</h1><p>Three goals for the quarter, each with an owner.</p>
<ul><li>Ship the board index</li><li>Faster web cards</li><li>Onboarding polish</li></ul><canvas id="c" width="200" height="80"></canvas></main>)";
constexpr std::string_view cardCSS = "main { font: 15px sans-serif; padding: 16px; } h1 { font-size: 22px; } li { margin: 4px 0; }";
constexpr std::string_view cardJS = R"(const context = document.getElementById("c").getContext("2d");
context.fillStyle = "#4D7894"; context.fillRect(10, 10, 120, 40);
TolvinState.set({ opened: Date.now() });)";

// The parent process id of `pid`, from /proc/<pid>/stat; -1 when it cannot be read.
long parentOf(long pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream rest(text.substr(close + 2));
    std::string state;
    long parent = -1;
    rest >> state >> parent;
    return parent;
}

// This process and every process below it.
std::set<long> processTree()
{
    std::set<long> tree { static_cast<long>(getpid()) };
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& entry : fs::directory_iterator("/proc")) {
            const std::string name = entry.path().filename();
            if (name.empty() || !std::all_of(name.begin(), name.end(), ::isdigit))
                continue;
            const long pid = std::stol(name);
            if (!tree.contains(pid) && tree.contains(parentOf(pid)))
                grew = tree.insert(pid).second || grew;
        }
    }
    return tree;
}

// Kilobytes of the proportional set size of `pid`; 0 when it cannot be read.
long pssKilobytes(long pid)
{
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    for (std::string line; std::getline(rollup, line);) {
        if (line.starts_with("Pss:"))
            return std::atol(line.c_str() + 4);
    }
    return 0;
}

std::string commandOf(long pid)
{
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

void runFor(std::chrono::milliseconds duration)
{
    const auto end = SteadyClock::now() + duration;
    MainExecutor::instance().runUntil([&] { return SteadyClock::now() >= end; }, duration + std::chrono::seconds(1));
}

} // namespace

int main(int argc, char** argv)
{
    int runtimes = 20;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::string(argv[i]) == "--runtimes")
            runtimes = std::max(1, std::atoi(argv[i + 1]));
    }
    gtk_disable_setlocale();
    if (!gtk_init_check()) {
        std::fprintf(stderr, "HTMLRuntimeBench needs a display (run it under scripts/xvfb-test).\n");
        return 1;
    }
    GtkWidget* window = gtk_window_new();
    gtk_window_set_child(GTK_WINDOW(window), WebKitPageViewFactory::shared().parking());
    gtk_window_present(GTK_WINDOW(window));

    const fs::path project = fs::temp_directory_path() / ("tolvin-html-runtime-bench-" + std::to_string(getpid()));
    fs::create_directories(project / "resources");

    HTMLCardRuntimeRegistry registry;
    std::vector<Uuid> cards;
    std::vector<double> readyMilliseconds(static_cast<size_t>(runtimes), -1);
    const auto started = SteadyClock::now();
    for (int index = 0; index < runtimes; ++index) {
        const Uuid cardId = Uuid::random();
        cards.push_back(cardId);
        const CardData card = CardData::create(CardKind::html, "Card " + std::to_string(index),
            { .htmlDocument = std::string(cardHTML), .htmlCSS = std::string(cardCSS), .htmlJS = std::string(cardJS), .htmlAllowRemoteAssets = false });
        registry.webView(cardId, card, project, Size { 360, 240 });
    }
    const bool allReady = MainExecutor::instance().runUntil(
        [&] {
            bool ready = true;
            for (size_t index = 0; index < cards.size(); ++index) {
                if (readyMilliseconds[index] < 0 && registry.isRuntimeReady(cards[index]))
                    readyMilliseconds[index] = std::chrono::duration<double, std::milli>(SteadyClock::now() - started).count();
                ready = ready && readyMilliseconds[index] >= 0;
            }
            return ready;
        },
        std::chrono::minutes(5));
    if (!allReady) {
        std::fprintf(stderr, "Not every runtime became ready within five minutes.\n");
        return 1;
    }
    // Let the pages lay out, run their scripts and draw a few frames before measuring.
    runFor(std::chrono::seconds(3));

    std::sort(readyMilliseconds.begin(), readyMilliseconds.end());
    long totalKilobytes = 0;
    std::printf("%d HTML card runtimes\n", runtimes);
    std::printf("time to ready: first %.0f ms, median %.0f ms, all %.0f ms\n", readyMilliseconds.front(),
        readyMilliseconds[readyMilliseconds.size() / 2], readyMilliseconds.back());
    for (const long pid : processTree()) {
        const long kilobytes = pssKilobytes(pid);
        totalKilobytes += kilobytes;
        std::printf("  %-24s pid %-8ld %8.1f MB\n", commandOf(pid).c_str(), pid, kilobytes / 1024.0);
    }
    std::printf("memory (PSS, all processes): %.1f MB (goal: under 512 MB)\n", totalKilobytes / 1024.0);

    for (const Uuid& cardId : cards)
        registry.removeRuntime(cardId);
    gtk_window_set_child(GTK_WINDOW(window), nullptr);
    gtk_window_destroy(GTK_WINDOW(window));
    std::error_code ignored;
    fs::remove_all(project, ignored);
    return totalKilobytes < 512 * 1024 ? 0 : 2;
}
