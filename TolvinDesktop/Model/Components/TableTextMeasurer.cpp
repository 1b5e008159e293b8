#include "Model/Components/TableTextMeasurer.hpp"

#include "Model/Kit/GObjectPtr.hpp"
#include "Model/Kit/PangoFonts.hpp"
#include "Model/Kit/TextFont.hpp"
#include "Platform/Unicode.hpp"

#include <pango/pangocairo.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>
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

    void work()
    {
        while (true) {
            const std::function<void(size_t)>* job = nullptr;
            size_t index = 0;
            {
                std::lock_guard lock(m_mutex);
                if (!m_job || m_next >= m_count)
                    return;
                job = m_job;
                index = m_next++;
            }
            (*job)(index);
            std::lock_guard lock(m_mutex);
            if (++m_done == m_count)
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
    // The distinct texts the cache lacks, each once.
    std::vector<Request> missing;
    std::unordered_map<Key, size_t, KeyHash, KeyEqual> seen;
    for (const Request& request : requests) {
        const KeyView key { request.text, request.width, request.fontSize };
        if (m_cache.find(key) != m_cache.end() || seen.find(key) != seen.end())
            continue;
        seen.emplace(Key { std::string(request.text), request.width, request.fontSize }, missing.size());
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
    if (!unicode::isValidUTF8(text) || text.size() > size_t(std::numeric_limits<int>::max()))
        return 1;
    const GObjectPtr<PangoLayout> layout(pango_layout_new(measuringPangoContext()));
    const PangoFontDescriptionPtr description = makePangoFontDescription(TextFont::system(fontSize));
    pango_layout_set_font_description(layout.get(), description.get());
    const double clamped = std::max(width, 1.0);
    if (clamped * PANGO_SCALE < double(std::numeric_limits<int>::max()))
        pango_layout_set_width(layout.get(), int(clamped * PANGO_SCALE));
    pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    pango_layout_set_text(layout.get(), text.data(), int(text.size()));
    return std::max<int64_t>(pango_layout_get_line_count(layout.get()), 1);
}

} // namespace tolvin::desktop
