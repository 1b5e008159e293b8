// How long a typed key takes to reach a note being edited on a board of 1,000 cards, next
// to the same key typed into an empty GtkTextView. Run it with a display, e.g.
//     scripts/xvfb-test build/release/bench/TextCardTypingBench --cards 1000 --keys 200
// One key: an X key press and release (XTEST) to the focused window, then the main loop
// until the key's character is in the editor's text ("text": the editor page's report of
// its new markdown reaching the card) and until the X server holds pixels over the editor
// that differ from those before the key ("screen": a second connection to the server,
// woken by the DAMAGE extension, reads the editor's rectangle back). The text view's
// figures are the same two times for its buffer. Reports the median, p90, p99 and maximum
// of each after a warm-up of 20 keys, against the goals (screen: one 60 Hz frame at the
// median, 50 ms at p99), and where the note's time goes, stage by stage (medians, from the
// key press): the key event in this process, the page's keydown, the page's next
// rendering update (its animation-frame callback) and the task after it (the page
// drawn), the web view asking this process for a redraw, the start of this process's
// frame that draws the web view and that frame's end, and the server showing it. The
// page's stamps are its wall clock (to the millisecond), this process's the same clock.
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Platform/PageView.hpp"
#include "UI/Views/Canvas/CanvasScrollView.hpp"
#include "UI/Views/TextCard/RichTextCardView.hpp"

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/XTest.h>
#include <dlfcn.h>
#include <gdk/x11/gdkx.h>
#include <gtk/gtk.h>
#include <gtkmm.h>
#include <gtkmm/init.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace tolvin;
using namespace tolvin::desktop;

namespace {

using WallClock = std::chrono::system_clock;

// Milliseconds since the epoch, the page's performance.timeOrigin + performance.now().
double nowMs()
{
    return std::chrono::duration<double, std::milli>(WallClock::now().time_since_epoch()).count();
}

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
    if (milliseconds.empty())
        return { NAN, NAN, NAN, NAN };
    std::sort(milliseconds.begin(), milliseconds.end());
    const auto at = [&](double q) { return milliseconds[std::min(milliseconds.size() - 1, size_t(q * double(milliseconds.size())))]; };
    return { at(0.5), at(0.9), at(0.99), milliseconds.back() };
}

void runUntil(const std::function<bool()>& condition, std::chrono::seconds limit = std::chrono::seconds(60))
{
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!condition() && std::chrono::steady_clock::now() < until)
        g_main_context_iteration(nullptr, TRUE);
    if (!condition()) {
        std::fprintf(stderr, "TextCardTypingBench: gave up waiting\n");
        std::exit(1);
    }
}

// Runs the main loop for `time`, asleep while it has nothing to do.
void settle(std::chrono::milliseconds time)
{
    bool elapsed = false;
    g_timeout_add_once(guint(time.count()), [](gpointer flag) { *static_cast<bool*>(flag) = true; }, &elapsed);
    while (!elapsed)
        g_main_context_iteration(nullptr, TRUE);
}

// The calling thread's CPU time in milliseconds.
double threadCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The times, this process's wall clock, at which the frame clock began and ended frames.
class FrameStamps {
public:
    explicit FrameStamps(Gtk::Window& window)
        : m_clock(gdk_surface_get_frame_clock(gtk_native_get_surface(GTK_NATIVE(window.gobj()))))
        , m_before(g_signal_connect(m_clock, "before-paint", G_CALLBACK(+[](GdkFrameClock*, gpointer self) {
              static_cast<FrameStamps*>(self)->begun.push_back(nowMs());
              static_cast<FrameStamps*>(self)->m_cpuAtBegin = threadCpuMs();
          }),
              this))
        , m_after(g_signal_connect(m_clock, "after-paint", G_CALLBACK(+[](GdkFrameClock*, gpointer self) {
              static_cast<FrameStamps*>(self)->ended.push_back(nowMs());
              static_cast<FrameStamps*>(self)->cpu.push_back(threadCpuMs() - static_cast<FrameStamps*>(self)->m_cpuAtBegin);
          }),
              this))
    {
    }
    ~FrameStamps()
    {
        g_signal_handler_disconnect(m_clock, m_before);
        g_signal_handler_disconnect(m_clock, m_after);
    }
    FrameStamps(const FrameStamps&) = delete;
    FrameStamps& operator=(const FrameStamps&) = delete;

    std::vector<double> begun;
    std::vector<double> ended;
    // The main thread's CPU time in each frame.
    std::vector<double> cpu;

private:
    double m_cpuAtBegin = 0;
    GdkFrameClock* m_clock;
    gulong m_before;
    gulong m_after;
};

// Key presses as the window receives them from GDK, before any widget in it.
class KeyEventStamps {
public:
    explicit KeyEventStamps(Gtk::Window& window)
        : m_window(window)
        , m_controller(Gtk::EventControllerKey::create())
    {
        m_controller->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
        m_controller->signal_key_pressed().connect(
            [this](guint, guint, Gdk::ModifierType) {
                pressed.push_back(nowMs());
                return false;
            },
            false);
        m_window.add_controller(m_controller);
    }
    ~KeyEventStamps() { m_window.remove_controller(m_controller); }
    KeyEventStamps(const KeyEventStamps&) = delete;
    KeyEventStamps& operator=(const KeyEventStamps&) = delete;

    std::vector<double> pressed;

private:
    Gtk::Window& m_window;
    Glib::RefPtr<Gtk::EventControllerKey> m_controller;
};

// When GTK draws a web view and when the web engine asks for it to be drawn: the web view
// class's snapshot function is wrapped, and the engine's calls of gtk_widget_queue_draw
// are seen through the definition below (the program exports its symbols).
struct WebViewStamps {
    std::vector<double> drawn;
    std::vector<double> queued;
    GType webViewType = 0;
    void (*snapshot)(GtkWidget*, GtkSnapshot*) = nullptr;

    static WebViewStamps& shared()
    {
        static WebViewStamps stamps;
        return stamps;
    }

    void watch(GtkWidget* webView)
    {
        if (webViewType)
            return;
        webViewType = G_TYPE_FROM_INSTANCE(webView);
        auto* widgetClass = GTK_WIDGET_CLASS(g_type_class_peek(webViewType));
        snapshot = widgetClass->snapshot;
        widgetClass->snapshot = [](GtkWidget* widget, GtkSnapshot* snapshot) {
            shared().drawn.push_back(nowMs());
            shared().snapshot(widget, snapshot);
        };
    }
};

} // namespace

extern "C" void gtk_widget_queue_draw(GtkWidget* widget)
{
    using QueueDraw = void (*)(GtkWidget*);
    static const auto next = reinterpret_cast<QueueDraw>(dlsym(RTLD_NEXT, "gtk_widget_queue_draw"));
    WebViewStamps& stamps = WebViewStamps::shared();
    if (stamps.webViewType && G_TYPE_CHECK_INSTANCE_TYPE(widget, stamps.webViewType))
        stamps.queued.push_back(nowMs());
    next(widget);
}

namespace {

// Watches a rectangle of a window through a connection of its own: arm() reads the pixels
// there, and the first DAMAGE report after which they differ gives the time.
class ScreenWatcher {
public:
    explicit ScreenWatcher(::Window window)
        : m_display(XOpenDisplay(nullptr))
        , m_window(window)
    {
        int eventBase = 0, errorBase = 0;
        if (!m_display || !XDamageQueryExtension(m_display, &eventBase, &errorBase)) {
            std::fprintf(stderr, "TextCardTypingBench: the X server has no DAMAGE extension\n");
            std::exit(1);
        }
        m_damageEvent = eventBase + XDamageNotify;
        m_damage = XDamageCreate(m_display, m_window, XDamageReportNonEmpty);
        XFlush(m_display);
        if (pipe(m_wake) != 0)
            std::exit(1);
        m_thread = std::thread([this] { run(); });
    }
    ~ScreenWatcher()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        wake();
        m_thread.join();
        XDamageDestroy(m_display, m_damage);
        XCloseDisplay(m_display);
        close(m_wake[0]);
        close(m_wake[1]);
    }
    ScreenWatcher(const ScreenWatcher&) = delete;
    ScreenWatcher& operator=(const ScreenWatcher&) = delete;

    // Reads the rectangle (window coordinates) as it is now; returns once it has.
    void arm(int x, int y, int width, int height)
    {
        std::unique_lock lock(m_mutex);
        m_request = { x, y, width, height };
        m_changedAt.reset();
        m_isArmed = false;
        wake();
        m_armed.wait(lock, [&] { return m_isArmed; });
    }
    std::optional<double> changedAt() const
    {
        std::lock_guard lock(m_mutex);
        return m_changedAt;
    }

private:
    struct Rectangle {
        int x, y, width, height;
    };

    void wake()
    {
        const char byte = 0;
        [[maybe_unused]] const auto written = write(m_wake[1], &byte, 1);
    }

    std::vector<char> read(const Rectangle& area)
    {
        XImage* image = XGetImage(m_display, m_window, area.x, area.y, unsigned(area.width), unsigned(area.height), AllPlanes, ZPixmap);
        if (!image)
            return {};
        std::vector<char> pixels(image->data, image->data + size_t(image->bytes_per_line) * size_t(image->height));
        XDestroyImage(image);
        return pixels;
    }

    void run()
    {
        std::vector<char> baseline;
        Rectangle area {};
        bool isWatching = false;
        for (;;) {
            pollfd fds[2] = { { ConnectionNumber(m_display), POLLIN, 0 }, { m_wake[0], POLLIN, 0 } };
            if (!XPending(m_display))
                poll(fds, 2, -1);
            if (fds[1].revents & POLLIN) {
                char bytes[64];
                [[maybe_unused]] const auto got = ::read(m_wake[0], bytes, sizeof bytes);
            }
            bool damaged = false;
            while (XPending(m_display)) {
                XEvent event;
                XNextEvent(m_display, &event);
                damaged = damaged || event.type == m_damageEvent;
            }
            if (damaged) {
                XDamageSubtract(m_display, m_damage, None, None);
                XFlush(m_display);
            }
            std::unique_lock lock(m_mutex);
            if (m_stopping)
                return;
            if (m_request) {
                area = *m_request;
                isWatching = true;
                m_request.reset();
                lock.unlock();
                baseline = read(area);
                lock.lock();
                m_isArmed = true;
                m_armed.notify_all();
                continue;
            }
            if (!damaged || !isWatching || m_changedAt)
                continue;
            lock.unlock();
            const std::vector<char> now = read(area);
            const double at = nowMs();
            if (!now.empty() && now != baseline) {
                lock.lock();
                m_changedAt = at;
                isWatching = false;
                lock.unlock();
                // The main loop may be asleep with nothing else to wake it.
                g_main_context_wakeup(nullptr);
            }
        }
    }

    Display* m_display;
    ::Window m_window;
    Damage m_damage = 0;
    int m_damageEvent = 0;
    int m_wake[2] = { -1, -1 };
    mutable std::mutex m_mutex;
    std::condition_variable m_armed;
    std::optional<Rectangle> m_request;
    std::optional<double> m_changedAt;
    bool m_isArmed = false;
    bool m_stopping = false;
    std::thread m_thread;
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

// One measured key, in milliseconds since the epoch.
struct Key {
    double pressed = 0;
    double text = 0;
    double screen = 0;
    double canvasFrames = 0;
};

struct Measure {
    std::vector<Key> keys;
    std::vector<double> frameTimes; // the frames of the key presses, begin to end
    std::vector<double> frameCpu; // the main thread's CPU time in them
};

// Types `warmup + count` letters into the window's focus; `length` tells how many
// characters the target holds now, `area` where on the window the target is drawn.
Measure measure(Gtk::Window& window, int warmup, int count, const std::function<size_t()>& length,
    const std::function<graphene_rect_t()>& area, const std::function<size_t()>& canvasFrames, FrameStamps& frames)
{
    Typist typist(window);
    ScreenWatcher screen(gdk_x11_surface_get_xid(gtk_native_get_surface(GTK_NATIVE(window.gobj()))));
    typist.focus();
    settle(std::chrono::milliseconds(300));
    Measure result;
    for (int index = 0; index < warmup + count; ++index) {
        const graphene_rect_t bounds = area();
        screen.arm(int(bounds.origin.x), int(bounds.origin.y), std::max(1, int(bounds.size.width)), std::max(1, int(bounds.size.height)));
        const size_t before = length();
        const size_t canvasBefore = canvasFrames();
        Key key;
        key.pressed = nowMs();
        typist.type("abcdefghij"[index % 10]);
        runUntil([&] { return length() > before; });
        key.text = nowMs();
        runUntil([&] { return screen.changedAt().has_value(); });
        key.screen = *screen.changedAt();
        // A typist's pause, so that each key is measured on its own.
        settle(std::chrono::milliseconds(40));
        key.canvasFrames = double(canvasFrames() - canvasBefore);
        result.keys.push_back(key);
    }
    for (size_t index = 0; index < std::min(frames.begun.size(), frames.ended.size()); ++index)
        result.frameTimes.push_back(frames.ended[index] - frames.begun[index]);
    result.frameCpu = frames.cpu;
    result.keys.erase(result.keys.begin(), result.keys.begin() + std::min<ptrdiff_t>(warmup, ptrdiff_t(result.keys.size())));
    return result;
}

void print(const char* name, const char* what, const Figures& figures, const char* goal = "")
{
    std::printf("  %-9s %-34s p50=%7.2fms p90=%7.2fms p99=%7.2fms max=%7.2fms%s\n", name, what, figures.p50, figures.p90, figures.p99, figures.max, goal);
}

const char* rendererName(Gtk::Window& window)
{
    GskRenderer* renderer = gtk_native_get_renderer(GTK_NATIVE(window.gobj()));
    return renderer ? G_OBJECT_TYPE_NAME(renderer) : "none";
}

void report(const char* name, int cards, const char* renderer, const Measure& measure)
{
    std::vector<double> text, screen, canvas;
    for (const Key& key : measure.keys) {
        text.push_back(key.text - key.pressed);
        screen.push_back(key.screen - key.pressed);
        canvas.push_back(key.canvasFrames);
    }
    std::printf("%s cards=%d keys=%zu renderer=%s\n", name, cards, measure.keys.size(), renderer);
    print(name, "key to text", figures(text));
    const Figures onScreen = figures(screen);
    char goal[128];
    std::snprintf(goal, sizeof goal, "  goal p50<=16.7ms p99<=50ms: %s", onScreen.p50 <= 16.7 && onScreen.p99 <= 50 ? "met" : "NOT met");
    print(name, "key to screen (X server pixels)", onScreen, goal);
    print(name, "frame clock frame, begin to end", figures(measure.frameTimes));
    print(name, "main thread CPU in a frame", figures(measure.frameCpu));
    if (cards > 0)
        std::printf("  %-9s canvas document redraws per key: p50=%.0f max=%.0f\n", name, figures(canvas).p50, figures(canvas).max);
    std::fflush(stdout);
}

// The first stamp at or after `from` (and before `until`), or absent.
std::optional<double> firstAfter(const std::vector<double>& stamps, double from, double until)
{
    const auto found = std::lower_bound(stamps.begin(), stamps.end(), from);
    if (found == stamps.end() || *found >= until)
        return std::nullopt;
    return *found;
}

std::vector<double> numbers(const AnyCodableValue* value)
{
    std::vector<double> result;
    if (const auto* array = value ? value->arrayValue() : nullptr)
        for (const AnyCodableValue& item : *array)
            if (const auto number = item.numberValue())
                result.push_back(*number);
    return result;
}

// Marks in the page, with its wall clock, each keydown, the rendering update after it (an
// animation-frame callback asked for from the keydown) and the first task after that
// update (the page has been drawn).
constexpr const char* pageStampsScript = R"JS(
(() => {
    const stamps = window.tolvinTypingStamps = { keydown: [], frame: [], drawn: [] };
    const now = () => performance.timeOrigin + performance.now();
    addEventListener("keydown", () => {
        stamps.keydown.push(now());
        requestAnimationFrame(() => {
            stamps.frame.push(now());
            setTimeout(() => stamps.drawn.push(now()), 0);
        });
    }, true);
    return true;
})();
)JS";

// Where each key's time went: the median, over the measured keys, of each stage's time
// since the key press; a stage a key did not show is left out of its median.
void reportStages(const Measure& measure, const KeyEventStamps& events, const AnyCodableValue& page, int warmup, const FrameStamps& frames)
{
    const std::vector<double> keydown = numbers(page["keydown"]);
    const std::vector<double> pageFrame = numbers(page["frame"]);
    const std::vector<double> pageDrawn = numbers(page["drawn"]);
    const WebViewStamps& web = WebViewStamps::shared();
    struct Stage {
        const char* name;
        std::vector<double> times;
    };
    std::vector<Stage> stages { { "key event in this process", {} }, { "page keydown", {} }, { "page rendering update", {} },
        { "page drawn (task after update)", {} }, { "web view asks for a redraw", {} }, { "frame drawing the web view begins", {} },
        { "  web view drawn in it", {} }, { "that frame ends", {} }, { "text reaches the card", {} }, { "X server shows it", {} } };
    for (size_t index = 0; index < measure.keys.size(); ++index) {
        const Key& key = measure.keys[index];
        const double until = key.screen + 1;
        const auto add = [&](size_t stage, std::optional<double> at) {
            if (at)
                stages[stage].times.push_back(*at - key.pressed);
        };
        add(0, firstAfter(events.pressed, key.pressed, until));
        // The page's clock is read to the millisecond: its stamps may be up to 1 ms early.
        const size_t pageIndex = index + size_t(warmup);
        const auto pageStamp = [&](const std::vector<double>& stamps) -> std::optional<double> {
            return pageIndex < stamps.size() ? std::optional<double>(stamps[pageIndex]) : std::nullopt;
        };
        add(1, pageStamp(keydown));
        add(2, pageStamp(pageFrame));
        add(3, pageStamp(pageDrawn));
        const auto drawn = pageStamp(pageDrawn);
        const auto queued = drawn ? firstAfter(web.queued, *drawn - 1, until) : std::nullopt;
        add(4, queued);
        const auto webDrawn = queued ? firstAfter(web.drawn, *queued, until) : std::nullopt;
        if (webDrawn) {
            const auto begun = std::upper_bound(frames.begun.begin(), frames.begun.end(), *webDrawn);
            if (begun != frames.begun.begin())
                add(5, *std::prev(begun));
            add(6, webDrawn);
            add(7, firstAfter(frames.ended, *webDrawn, until));
        }
        stages[8].times.push_back(key.text - key.pressed);
        stages[9].times.push_back(key.screen - key.pressed);
    }
    std::printf("  stages of the note's key (median ms since the key press, keys that showed the stage):\n");
    for (const Stage& stage : stages)
        std::printf("    %-36s %7.2f  (%zu)\n", stage.name, figures(stage.times).p50, stage.times.size());
    std::printf("  web view redraws asked for per key: %.2f\n", measure.keys.empty() ? 0.0 : double(web.queued.size()) / double(measure.keys.size() + size_t(warmup)));
    std::fflush(stdout);
}

graphene_rect_t boundsInWindow(Gtk::Widget& widget, Gtk::Window& window)
{
    graphene_rect_t bounds = GRAPHENE_RECT_INIT(0, 0, 1, 1);
    if (!gtk_widget_compute_bounds(widget.gobj(), GTK_WIDGET(window.gobj()), &bounds))
        return GRAPHENE_RECT_INIT(0, 0, 1, 1);
    return bounds;
}

} // namespace

int main(int argc, char** argv)
{
    const Options options = parse(argc, argv);
    gtk_disable_setlocale();
    gtk_init();
    Gtk::init_gtkmm_internals();
    // A blinking caret would change the pixels without a key.
    g_object_set(gtk_settings_get_default(), "gtk-cursor-blink", FALSE, nullptr);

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
        const std::shared_ptr<PageView> page = editor()->editorHost()->pageView();
        WebViewStamps::shared().watch(static_cast<GtkWidget*>(page->widgetHandle()));
        bool installed = false;
        page->evaluateJavaScript(pageStampsScript, [&](PageView::ScriptResult) { installed = true; });
        runUntil([&] { return installed; });
        settle(std::chrono::milliseconds(500));
        const auto markdownLength = [&] {
            const auto index = model.cardIndex(note);
            return index ? model.cards()[*index]->card.richText().size() : size_t(0);
        };
        KeyEventStamps events(window);
        FrameStamps frames(window);
        const Measure typed = measure(
            window, options.warmup, options.keys, markdownLength, [&] { return boundsInWindow(editor()->editorContainer(), window); },
            [&] { return view.documentWidget().frameCount(); }, frames);
        report("textcard", options.cards, rendererName(window), typed);
        std::optional<AnyCodableValue> pageStamps;
        page->evaluateJavaScript("window.tolvinTypingStamps", [&](PageView::ScriptResult result) {
            const auto* value = std::get_if<AnyCodableValue>(&result);
            pageStamps = value ? *value : AnyCodableValue();
        });
        runUntil([&] { return pageStamps.has_value(); });
        reportStages(typed, events, *pageStamps, options.warmup, frames);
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
        FrameStamps frames(window);
        const Measure typed = measure(
            window, options.warmup, options.keys, [&] { return size_t(text.get_buffer()->size()); },
            [&] {
                // The line typed into: the whole view is a large read for every report.
                graphene_rect_t line = boundsInWindow(text, window);
                line.size.height = std::min(line.size.height, 40.0f);
                return line;
            },
            [] { return size_t(0); }, frames);
        report("textview", 0, rendererName(window), typed);
        window.unset_child();
    }
    return 0;
}
