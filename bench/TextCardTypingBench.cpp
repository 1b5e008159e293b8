// How long a typed key takes to reach a note being edited on a board of 1,000 cards, next
// to the same key typed into an empty GtkTextView. Run it with a display, e.g.
//     scripts/xvfb-test build/ci/bench/TextCardTypingBench --cards 1000 --keys 200
// One key: an X key press and release (XTEST) to the focused widget, then the main loop
// until the key's character is in the editor's text ("text", the editor page's report of
// its new markdown reaching the card) and until the window has painted a frame after that
// ("screen"). The text view's figures are the same two times for its buffer. Reports the
// median, p90, p99 and maximum of each, after a warm-up of 20 keys.
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Platform/PageView.hpp"
#include "UI/Views/Canvas/CanvasScrollView.hpp"
#include "UI/Views/TextCard/RichTextCardView.hpp"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <gdk/x11/gdkx.h>
#include <gtk/gtk.h>
#include <gtkmm.h>
#include <gtkmm/init.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace tolvin;
using namespace tolvin::desktop;

namespace {

using SteadyClock = std::chrono::steady_clock;

struct Options {
    int cards = 1000;
    int keys = 200;
    int warmup = 20;
};

Options parse(int argc, char** argv)
{
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        if (name == "--cards")
            options.cards = std::atoi(argv[i + 1]);
        else if (name == "--keys")
            options.keys = std::atoi(argv[i + 1]);
        else if (name == "--warmup")
            options.warmup = std::atoi(argv[i + 1]);
    }
    return options;
}

// Notes in a square grid around the canvas centre, each with a few lines of markdown; the
// first is the one typed into, in the middle of the view.
CanvasCardList board(int count)
{
    const int columns = std::max(1, int(std::ceil(std::sqrt(double(count)))));
    CanvasCardList cards;
    cards.reserve(size_t(count));
    for (int index = 0; index < count; ++index) {
        const int slot = index == 0 ? (columns / 2) * columns + columns / 2 : index - (index <= (columns / 2) * columns + columns / 2 ? 1 : 0);
        const Point at { CanvasViewModel::canvasCenter.x - 140 + (slot % columns - columns / 2) * 320.0,
            CanvasViewModel::canvasCenter.y - 90 + (slot / columns - columns / 2) * 220.0 };
        CanvasCard card(CardData::create(CardKind::richText, "Note " + std::to_string(index)), at);
        card.card.setRichText("# Note " + std::to_string(index) + "\n\nA few words of **markdown** in the note, and a list:\n\n- one\n- two\n");
        card.actualWidth = 280;
        card.actualHeight = 180;
        card.zIndex = index;
        cards.push_back(makeSharedCard(std::move(card)));
    }
    return cards;
}

struct Figures {
    double p50, p90, p99, max;
};

Figures figures(std::vector<double> milliseconds)
{
    std::sort(milliseconds.begin(), milliseconds.end());
    const auto at = [&](double q) { return milliseconds[std::min(milliseconds.size() - 1, size_t(q * double(milliseconds.size())))]; };
    return { at(0.5), at(0.9), at(0.99), milliseconds.back() };
}

void runUntil(const std::function<bool()>& condition, std::chrono::seconds limit = std::chrono::seconds(60))
{
    const auto until = SteadyClock::now() + limit;
    while (!condition() && SteadyClock::now() < until)
        g_main_context_iteration(nullptr, TRUE);
    if (!condition()) {
        std::fprintf(stderr, "TextCardTypingBench: gave up waiting\n");
        std::exit(1);
    }
}

void settle(std::chrono::milliseconds time)
{
    const auto until = SteadyClock::now() + time;
    while (SteadyClock::now() < until)
        g_main_context_iteration(nullptr, FALSE);
}

// Counts the window's painted frames.
class PaintCounter {
public:
    explicit PaintCounter(Gtk::Window& window)
        : m_clock(gdk_surface_get_frame_clock(gtk_native_get_surface(GTK_NATIVE(window.gobj()))))
        , m_handler(g_signal_connect(m_clock, "after-paint", G_CALLBACK(+[](GdkFrameClock*, gpointer count) { ++*static_cast<size_t*>(count); }), &m_count))
    {
    }
    ~PaintCounter() { g_signal_handler_disconnect(m_clock, m_handler); }
    PaintCounter(const PaintCounter&) = delete;
    PaintCounter& operator=(const PaintCounter&) = delete;
    size_t count() const { return m_count; }

private:
    GdkFrameClock* m_clock;
    size_t m_count = 0;
    gulong m_handler;
};

class Typist {
public:
    explicit Typist(Gtk::Window& window)
        : m_display(gdk_x11_display_get_xdisplay(gtk_widget_get_display(GTK_WIDGET(window.gobj()))))
        , m_window(gdk_x11_surface_get_xid(gtk_native_get_surface(GTK_NATIVE(window.gobj()))))
    {
    }

    void focus()
    {
        XSetInputFocus(m_display, m_window, RevertToParent, CurrentTime);
        XFlush(m_display);
    }

    // Presses and releases the key of a lower-case letter.
    void type(char letter)
    {
        const unsigned int code = XKeysymToKeycode(m_display, XStringToKeysym(std::string(1, letter).c_str()));
        XTestFakeKeyEvent(m_display, code, True, CurrentTime);
        XTestFakeKeyEvent(m_display, code, False, CurrentTime);
        XFlush(m_display);
    }

private:
    Display* m_display;
    ::Window m_window;
};

struct KeyTimes {
    std::vector<double> text;
    std::vector<double> screen;
};

// Types `count` letters; `length` tells how many characters the target holds now.
KeyTimes measure(Gtk::Window& window, int warmup, int count, const std::function<size_t()>& length)
{
    PaintCounter paints(window);
    Typist typist(window);
    typist.focus();
    settle(std::chrono::milliseconds(300));
    KeyTimes times;
    for (int index = 0; index < warmup + count; ++index) {
        const size_t before = length();
        const auto start = SteadyClock::now();
        typist.type("abcdefghij"[index % 10]);
        runUntil([&] { return length() > before; });
        const auto text = SteadyClock::now();
        const size_t painted = paints.count();
        runUntil([&] { return paints.count() > painted; });
        const auto screen = SteadyClock::now();
        if (index >= warmup) {
            times.text.push_back(std::chrono::duration<double, std::milli>(text - start).count());
            times.screen.push_back(std::chrono::duration<double, std::milli>(screen - start).count());
        }
        // A typist's pause, so that each key is measured on its own.
        settle(std::chrono::milliseconds(40));
    }
    return times;
}

void report(const char* name, int cards, const KeyTimes& times)
{
    const Figures text = figures(times.text);
    const Figures screen = figures(times.screen);
    std::printf("%-9s cards=%-5d keys=%zu text: p50=%.2fms p90=%.2fms p99=%.2fms max=%.2fms  screen: p50=%.2fms p90=%.2fms p99=%.2fms max=%.2fms\n",
        name, cards, times.text.size(), text.p50, text.p90, text.p99, text.max, screen.p50, screen.p90, screen.p99, screen.max);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    const Options options = parse(argc, argv);
    gtk_disable_setlocale();
    gtk_init();
    Gtk::init_gtkmm_internals();

    {
        CanvasViewModel model(std::make_unique<ProjectStore>("/nonexistent/tolvin-typing-bench-board"));
        model.isLoadingProject = true;
        model.setCards(board(options.cards));
        model.isLoadingProject = false;
        model.savedViewportCenter = CanvasViewModel::canvasCenter;
        const Uuid note = model.cards().front()->id;

        Gtk::Window window;
        Gtk::Overlay overlay;
        CanvasScrollView view(model);
        overlay.set_child(view);
        window.set_default_size(1600, 1000);
        window.set_child(overlay);
        PageViewFactory::shared().setParkingHolder(overlay.gobj());
        window.present();
        settle(std::chrono::milliseconds(1500));

        model.enterEditMode(note);
        const auto editor = [&]() -> RichTextCardView* {
            CardWrapper* wrapper = view.floatingViews().editorView();
            return wrapper ? dynamic_cast<RichTextCardView*>(wrapper->bodyWidget()) : nullptr;
        };
        runUntil([&] { return editor() && editor()->model().isEditorDisplayReady() && editor()->editorHost(); });
        settle(std::chrono::milliseconds(500));
        const auto markdownLength = [&] {
            const auto index = model.cardIndex(note);
            return index ? model.cards()[*index]->card.richText().size() : size_t(0);
        };
        report("textcard", options.cards, measure(window, options.warmup, options.keys, markdownLength));
        // The floor: one frame of the same window asked for with no key.
        {
            PaintCounter paints(window);
            std::vector<double> frames;
            for (int index = 0; index < options.keys; ++index) {
                const size_t painted = paints.count();
                const auto start = SteadyClock::now();
                view.documentWidget().queue_draw();
                runUntil([&] { return paints.count() > painted; });
                frames.push_back(std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count());
            }
            const Figures frame = figures(frames);
            std::printf("%-9s cards=%-5d frames=%zu p50=%.2fms p90=%.2fms p99=%.2fms max=%.2fms\n", "frame", options.cards, frames.size(), frame.p50,
                frame.p90, frame.p99, frame.max);
        }
        model.exitEditMode();
        settle(std::chrono::milliseconds(300));
        PageViewFactory::shared().withdrawParkingHolder(overlay.gobj());
        window.unset_child();
    }
    {
        Gtk::Window window;
        Gtk::TextView text;
        window.set_default_size(1600, 1000);
        window.set_child(text);
        window.present();
        settle(std::chrono::milliseconds(500));
        text.grab_focus();
        report("textview", 0, measure(window, options.warmup, options.keys, [&] { return size_t(text.get_buffer()->size()); }));
        window.unset_child();
    }
    return 0;
}
