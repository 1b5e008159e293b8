#include "Model/Components/TableTextMeasurer.hpp"

#include "Model/Kit/GObjectPtr.hpp"
#include "Model/Kit/PangoFonts.hpp"
#include "Model/Kit/TextFont.hpp"
#include "Platform/Unicode.hpp"

#include <pango/pangocairo.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>
#include <unordered_set>
#include <vector>

namespace tolvin::desktop {

namespace {

// Below this many texts to measure, one thread is quicker than handing them out.
constexpr size_t concurrentMinimum = 64;

// A few threads that live as long as the process (so each keeps its Pango context and
// font map warm), running one batch of jobs at a time with the calling thread helping.
class MeasuringPool {
public:
    static MeasuringPool& shared()
    {
        // Never destroyed: the workers wait for work until the process ends.
        static MeasuringPool* pool = new MeasuringPool(std::clamp<unsigned>(std::thread::hardware_concurrency(), 2, 8) - 1);
        return *pool;
    }

    // Runs job(0) ... job(count - 1) and returns when all have run.
    void run(size_t count, const std::function<void(size_t)>& job)
    {
        std::unique_lock batchLock(m_batchMutex);
        {
            std::lock_guard lock(m_mutex);
            m_job = &job;
            m_count = count;
            m_next = 0;
            m_done = 0;
            ++m_generation;
        }
        m_wake.notify_all();
        work();
        std::unique_lock lock(m_mutex);
        m_finished.wait(lock, [&] { return m_done == m_count; });
        m_job = nullptr;
    }

private:
    explicit MeasuringPool(unsigned workers)
    {
        for (unsigned index = 0; index < workers; ++index)
            std::thread([this] { loop(); }).detach();
    }

    void loop()
    {
        // A thread's first layout loads its font map and faces, far slower than any later
        // one: done before joining any batch, so a batch never waits on a cold worker (the
        // calling thread measures on alone until the workers are ready).
        TableTextMeasurer::pangoLineCount(" ", 100, 15);
        uint64_t seen = 0;
        while (true) {
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [&] { return m_generation != seen && m_job; });
                seen = m_generation;
            }
            work();
        }
    }

    // Takes the jobs a few at a time, so the threads meet at the lock less often than they
    // measure.
    void work()
    {
        constexpr size_t jobsAtOnce = 8;
        while (true) {
            const std::function<void(size_t)>* job = nullptr;
            size_t first = 0, end = 0;
            {
                std::lock_guard lock(m_mutex);
                if (!m_job || m_next >= m_count)
                    return;
                job = m_job;
                first = m_next;
                end = m_next = std::min(m_count, m_next + jobsAtOnce);
            }
            for (size_t index = first; index < end; ++index)
                (*job)(index);
            std::lock_guard lock(m_mutex);
            m_done += end - first;
            if (m_done == m_count)
                m_finished.notify_all();
        }
    }

    // One batch at a time, whichever thread asks.
    std::mutex m_batchMutex;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_finished;
    const std::function<void(size_t)>* m_job = nullptr;
    size_t m_count = 0;
    size_t m_next = 0;
    size_t m_done = 0;
    uint64_t m_generation = 0;
};

// The layout of `text` in the system font of `fontSize`, wrapping at `width` (none when 0).
GObjectPtr<PangoLayout> systemFontLayout(std::string_view text, double width, double fontSize)
{
    GObjectPtr<PangoLayout> layout(pango_layout_new(measuringPangoContext()));
    const PangoFontDescriptionPtr description = makePangoFontDescription(TextFont::system(fontSize));
    pango_layout_set_font_description(layout.get(), description.get());
    if (width > 0) {
        const double clamped = std::max(width, 1.0);
        if (clamped * PANGO_SCALE < double(std::numeric_limits<int>::max()))
            pango_layout_set_width(layout.get(), int(clamped * PANGO_SCALE));
        pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    }
    pango_layout_set_text(layout.get(), text.data(), int(text.size()));
    return layout;
}

// Most cells are a few words in a column far wider: one line, which the advances of their
// characters tell without shaping the text. Printable ASCII only (other text may take
// fallback fonts or combine), and with room for kerning: a text whose advances come near
// the width is laid out.
class CharacterAdvances {
public:
    static bool certainlyOneLine(std::string_view text, double width, double fontSize)
    {
        if (!(width > 0) || text.size() > 4096)
            return false;
        thread_local std::vector<CharacterAdvances> perSize;
        auto advances = std::find_if(perSize.begin(), perSize.end(), [&](const CharacterAdvances& each) { return each.m_fontSize == fontSize; });
        if (advances == perSize.end()) {
            if (perSize.size() >= 8)
                perSize.erase(perSize.begin());
            advances = perSize.insert(perSize.end(), CharacterAdvances(fontSize));
        }
        double sum = 0;
        for (const char character : text) {
            if (character < ' ' || character > '~')
                return false;
            sum += advances->advance(character);
        }
        return sum * 1.1 + 1 <= width;
    }

private:
    explicit CharacterAdvances(double fontSize) : m_fontSize(fontSize) { m_advances.fill(-1); }

    double advance(char character)
    {
        double& known = m_advances[size_t(character - ' ')];
        if (known < 0) {
            const GObjectPtr<PangoLayout> layout = systemFontLayout(std::string_view(&character, 1), 0, m_fontSize);
            PangoRectangle logical {};
            pango_layout_get_extents(layout.get(), nullptr, &logical);
            known = std::max(double(logical.width) / PANGO_SCALE, 0.0);
        }
        return known;
    }

    double m_fontSize;
    std::array<double, '~' - ' ' + 1> m_advances {};
};

} // namespace

TableTextMeasurer::TableTextMeasurer() : TableTextMeasurer(&TableTextMeasurer::pangoLineCount)
{
    m_measuresConcurrently = true;
    // The workers start warming up with the first measurer, ahead of its first batch.
    MeasuringPool::shared();
}

TableTextMeasurer::TableTextMeasurer(LineCounter counter) : m_counter(std::move(counter)) { }

size_t TableTextMeasurer::KeyHash::operator()(const KeyView& key) const
{
    size_t hash = std::hash<std::string_view> {}(key.text);
    hash ^= std::hash<double> {}(key.width) + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
    hash ^= std::hash<double> {}(key.fontSize) + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
    return hash;
}

int64_t TableTextMeasurer::lineCount(std::string_view text, double width, double fontSize)
{
    const KeyView key { text, width, fontSize };
    if (const auto found = m_cache.find(key); found != m_cache.end()) {
        if (found->second.prefetched) {
            found->second.prefetched = false;
            ++m_misses;
        } else {
            ++m_hits;
        }
        return found->second.lines;
    }
    ++m_misses;
    const int64_t lines = std::max<int64_t>(m_counter(text, width, fontSize), 1);
    store(Key { std::string(text), width, fontSize }, { lines, false });
    return lines;
}

void TableTextMeasurer::store(Key key, Answer answer)
{
    if (m_cache.size() >= cacheLimit)
        m_cache.clear();
    m_cache.insert_or_assign(std::move(key), answer);
}

void TableTextMeasurer::prefetch(std::span<const Request> requests)
{
    if (!m_measuresConcurrently)
        return;
    // The distinct texts the cache lacks, each once, but for those a lookup answers at
    // once from the characters' advances.
    std::vector<Request> missing;
    std::unordered_set<KeyView, KeyHash, KeyEqual> seen;
    for (const Request& request : requests) {
        const KeyView key { request.text, request.width, request.fontSize };
        if (m_cache.find(key) != m_cache.end() || !seen.insert(key).second
            || CharacterAdvances::certainlyOneLine(request.text, request.width, request.fontSize))
            continue;
        missing.push_back(request);
    }
    // Answers are dropped when the cache is emptied, and a batch larger than the cache
    // would be emptied again at once: measure it as it is looked up instead.
    if (missing.size() < concurrentMinimum || m_cache.size() + missing.size() >= cacheLimit)
        return;
    std::vector<int64_t> lines(missing.size(), 1);
    MeasuringPool::shared().run(missing.size(), [&](size_t index) {
        const Request& request = missing[index];
        lines[index] = std::max<int64_t>(m_counter(request.text, request.width, request.fontSize), 1);
    });
    for (size_t index = 0; index < missing.size(); ++index)
        store(Key { std::string(missing[index].text), missing[index].width, missing[index].fontSize }, { lines[index], true });
}

int64_t TableTextMeasurer::pangoLineCount(std::string_view text, double width, double fontSize)
{
    if (CharacterAdvances::certainlyOneLine(text, width, fontSize))
        return 1;
    if (!unicode::isValidUTF8(text) || text.size() > size_t(std::numeric_limits<int>::max()))
        return 1;
    const GObjectPtr<PangoLayout> layout = systemFontLayout(text, std::max(width, 1.0), fontSize);
    return std::max<int64_t>(pango_layout_get_line_count(layout.get()), 1);
}

} // namespace tolvin::desktop
