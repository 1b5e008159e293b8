// Frames of the canvas while panning and zooming a large board, drawn by GTK's GL renderer
// (Cairo with --renderer cairo, or when GL cannot start). Run it with a display, e.g.
//     scripts/xvfb-test build/release/bench/CanvasFrameBench --cards 10000
// One frame: the input step (a wheel step of 24 points, or a Ctrl + wheel zoom step), then
// the main loop until GTK has painted the canvas: the coalesced visible-set pass, queued
// snapshot renders, layout, the canvas's render nodes and the renderer's frame, paced by
// the frame clock. Reports frames per second and frame-time percentiles over the measured
// frames, after a warm-up that fills the snapshot cache. Three runs: panning at zoom 1,
// zooming out and in about 1, and panning at zoom 0.3 (cards drawn from snapshots at a
// quarter of their scale).
// `--mipmaps off` draws every card from its full bitmap. `--cards 0` gives the floor: the same window and frames with nothing but the background,
// which is what presenting the window costs the platform. `--live 12` turns the twelve
// cards nearest the panned path into live HTML and video cards (their views inside the
// canvas, the pages in real web views); `--background grid|dots|plain` picks the board's
// pattern (dots by default), and each line counts the pattern tiles drawn. `--kind notes`
// makes the cards markdown notes (a heading, a paragraph and a list) in place of link cards.
// Beside the wall time, each line gives the main thread's CPU time per frame
// (getrusage(RUSAGE_THREAD), the same on a busy machine as on a quiet one: cpu_mean and
// cpu_p90) against its goal of 16 ms at every zoom; the renderer's own threads (llvmpipe's
// rasterizers on software GL) are not in it.
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "UI/Views/Canvas/CanvasScrollView.hpp"

#include <sys/resource.h>

#include <gtk/gtk.h>
#include <gtkmm.h>
#include <gtkmm/init.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace tolvin;
using namespace tolvin::desktop;

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    int cards = 10000;
    int warmup = 120;
    int frames = 600;
    std::string renderer = "gl";
    bool mipmaps = true;
    int live = 0;
    CanvasBackgroundStyle background = CanvasBackgroundStyle::dots;
    bool notes = false;
};

Options parse(int argc, char** argv)
{
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        if (name == "--cards")
            options.cards = std::atoi(argv[i + 1]);
        else if (name == "--frames")
            options.frames = std::atoi(argv[i + 1]);
        else if (name == "--warmup")
            options.warmup = std::atoi(argv[i + 1]);
        else if (name == "--kind")
            options.notes = std::string(argv[i + 1]) == "notes";
        else if (name == "--renderer")
            options.renderer = argv[i + 1];
        else if (name == "--mipmaps")
            options.mipmaps = std::string(argv[i + 1]) != "off";
        else if (name == "--live")
            options.live = std::atoi(argv[i + 1]);
        else if (name == "--background") {
            const std::string style = argv[i + 1];
            options.background = style == "grid" ? CanvasBackgroundStyle::grid : style == "plain" ? CanvasBackgroundStyle::plain : CanvasBackgroundStyle::dots;
        }
    }
    return options;
}

// Link cards in a square grid around the canvas centre, 420 × 260 points apart; the `live`
// cards nearest the middle of the panned path are HTML and video cards, in turn.
CanvasCardList board(int count, int live, bool notes)
{
    const int columns = std::max(1, int(std::ceil(std::sqrt(double(count)))));
    const Point start { CanvasViewModel::canvasCenter.x - columns * 210.0, CanvasViewModel::canvasCenter.y - columns * 130.0 };
    CanvasCardList cards;
    cards.reserve(size_t(count));
    for (int index = 0; index < count; ++index) {
        CanvasCard card(CardData::create(notes ? CardKind::richText : CardKind::link, "Card " + std::to_string(index)),
            { start.x + (index % columns) * 420.0, start.y + (index / columns) * 260.0 });
        if (notes)
            card.card.setRichText("# Card " + std::to_string(index) + "\n\nA note of a few sentences, as cards on a real board carry, with **bold** words.\n\n- one\n- two\n");
        else
            card.card.setNote("A short note that the generic painter shows under the title of the card.");
        card.actualWidth = 360;
        card.actualHeight = 200;
        card.zIndex = index;
        cards.push_back(makeSharedCard(std::move(card)));
    }
    const Point path { CanvasViewModel::canvasCenter.x + 720, CanvasViewModel::canvasCenter.y + 720 };
    std::vector<size_t> nearest(cards.size());
    for (size_t index = 0; index < nearest.size(); ++index)
        nearest[index] = index;
    const auto distance = [&](size_t index) { return std::hypot(cards[index]->position.x - path.x, cards[index]->position.y - path.y); };
    std::sort(nearest.begin(), nearest.end(), [&](size_t a, size_t b) { return distance(a) < distance(b); });
    for (size_t made = 0; made < std::min(nearest.size(), size_t(std::max(live, 0))); ++made) {
        CanvasCard card = *cards[nearest[made]];
        if (made % 2 == 0) {
            card.card = CardData::create(CardKind::html, card.card.title,
                { .htmlDocument = "<h1>" + card.card.title + "</h1><p>A live page on the canvas.</p>", .htmlCSS = "h1 { color: #335; }" });
        } else {
            card.card = CardData::create(CardKind::video, card.card.title);
        }
        cards[nearest[made]] = makeSharedCard(std::move(card));
    }
    return cards;
}

struct Figures {
    double fps;
    double p50;
    double p90;
    double p99;
    double max;
    double cpuMean;
    double cpuP90;
};

double percentile(const std::vector<double>& sorted, double q)
{
    return sorted[std::min(sorted.size() - 1, size_t(q * double(sorted.size())))];
}

Figures figures(std::vector<double> milliseconds, std::vector<double> cpuMilliseconds, double totalSeconds)
{
    std::sort(milliseconds.begin(), milliseconds.end());
    std::sort(cpuMilliseconds.begin(), cpuMilliseconds.end());
    double cpuTotal = 0;
    for (const double cpu : cpuMilliseconds)
        cpuTotal += cpu;
    return { double(milliseconds.size()) / totalSeconds, percentile(milliseconds, 0.5), percentile(milliseconds, 0.9), percentile(milliseconds, 0.99),
        milliseconds.back(), cpuTotal / double(cpuMilliseconds.size()), percentile(cpuMilliseconds, 0.9) };
}

// The CPU time (user and system) this thread has used, in milliseconds.
double threadCPUMilliseconds()
{
    rusage usage {};
    ::getrusage(RUSAGE_THREAD, &usage);
    return (double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e6 + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec)) / 1000;
}

class Bench {
public:
    Bench(const Options& options)
        : m_options(options)
        , m_model(std::make_unique<ProjectStore>("/nonexistent/tolvin-canvas-bench-board"))
    {
        m_model.isLoadingProject = true;
        m_model.setCards(board(options.cards, options.live, options.notes));
        m_model.setBackgroundStyle(options.background);
        m_model.isLoadingProject = false;
        m_model.savedViewportCenter = CanvasViewModel::canvasCenter;
        m_view = std::make_unique<CanvasScrollView>(m_model, SnapshotMemorySettings { .mipmaps = options.mipmaps });
        m_window.set_default_size(1600, 1000);
        m_window.set_child(*m_view);
        m_window.present();
        settle();
    }

    ~Bench() { m_window.unset_child(); }

    std::string rendererName()
    {
        GskRenderer* renderer = gtk_native_get_renderer(GTK_NATIVE(m_window.gobj()));
        return renderer ? G_OBJECT_TYPE_NAME(renderer) : "none";
    }

    // Lets layout and the first passes happen.
    void settle()
    {
        const auto until = Clock::now() + std::chrono::seconds(2);
        while (Clock::now() < until)
            g_main_context_iteration(nullptr, FALSE);
    }

    template<typename Step>
    Figures run(const char* name, Step step)
    {
        for (int frame = 0; frame < m_options.warmup; ++frame)
            this->frame(step, frame);
        std::vector<double> times;
        std::vector<double> cpuTimes;
        times.reserve(size_t(m_options.frames));
        cpuTimes.reserve(size_t(m_options.frames));
        const auto start = Clock::now();
        for (int frame = 0; frame < m_options.frames; ++frame) {
            const auto begin = Clock::now();
            const double cpuBegin = threadCPUMilliseconds();
            this->frame(step, m_options.warmup + frame);
            cpuTimes.push_back(threadCPUMilliseconds() - cpuBegin);
            times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
        }
        const double total = std::chrono::duration<double>(Clock::now() - start).count();
        const Figures result = figures(times, cpuTimes, total);
        std::printf("%-6s cards=%-6d kind=%s live=%d mipmaps=%s renderer=%s fps=%.1f p50=%.2fms p90=%.2fms p99=%.2fms max=%.2fms "
                    "cpu_mean=%.2fms cpu_p90=%.2fms (goal: cpu at most 16 ms a frame) renders=%zu layers=%zu surfaces=%zu tiles=%zu\n",
            name, m_options.cards, m_options.notes ? "notes" : "links", m_options.live, m_options.mipmaps ? "on" : "off", rendererName().c_str(),
            result.fps, result.p50, result.p90, result.p99, result.max, result.cpuMean, result.cpuP90,
            m_view->documentController().snapshotLayers().renderCount(),
            m_view->documentController().snapshotLayers().layers().layersById().size(), m_view->documentController().directLiveSurfaces().size(),
            m_view->documentWidget().background().regenerations());
        return result;
    }

    CanvasScrollView& view() { return *m_view; }

private:
    // One frame as the application makes it: the input step, then the main loop until GTK
    // has painted the canvas (layout, the widget's render nodes, the renderer's frame).
    // The frame clock paces paints, so a frame never counts as faster than its tick.
    template<typename Step>
    void frame(Step& step, int index)
    {
        const size_t painted = m_view->documentWidget().frameCount();
        step(index);
        m_view->documentWidget().queue_draw();
        while (m_view->documentWidget().frameCount() == painted)
            g_main_context_iteration(nullptr, TRUE);
    }

    Options m_options;
    CanvasViewModel m_model;
    std::unique_ptr<CanvasScrollView> m_view;
    Gtk::Window m_window;
};

} // namespace

int main(int argc, char** argv)
{
    const Options options = parse(argc, argv);
    setenv("GSK_RENDERER", options.renderer.c_str(), 1);
    gtk_disable_setlocale();
    gtk_init();
    Gtk::init_gtkmm_internals();

    Bench bench(options);
    CanvasScrollView& view = bench.view();
    view.handlePointer(800, 500);
    // Pans right for 60 frames, then down, then back, in wheel steps of 24 points.
    const auto pan = [&](int frame) {
        const int leg = (frame / 60) % 4;
        const double dx = leg == 0 ? 0.6 : leg == 2 ? -0.6 : 0;
        const double dy = leg == 1 ? 0.6 : leg == 3 ? -0.6 : 0;
        view.handleScroll(dx, dy, Gdk::ModifierType {}, true);
    };
    bench.run("pan", pan);
    // Ctrl + wheel: 40 steps out, 40 steps in, about the middle of the view.
    bench.run("zoom", [&](int frame) {
        const double direction = (frame / 40) % 2 == 0 ? 1 : -1;
        view.handleScroll(0, 0.1 * direction, Gdk::ModifierType::CONTROL_MASK, true);
    });
    // A pinch to 0.3, then the same panning in wheel steps of 80 points on the canvas.
    view.handleZoomBegin();
    view.handleZoomScale(0.3 / view.scrollModel().magnification(), { 800, 500 });
    view.handleZoomEnd();
    bench.settle();
    bench.run("pan0.3", pan);
    return 0;
}
