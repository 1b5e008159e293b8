// How many lines a piece of table-cell text takes when wrapped at a width in the regular
// system font of a size: laid out with Pango (word, then character wrapping; unhinted, as
// `FontService` measures). Answers are cached by (text, width, font size), so a table laid
// out again (every view pass and every step of a resize or reorder drag) measures only the
// texts that changed. One measurer per table view; not thread-safe.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tolvin::desktop {

class TableTextMeasurer {
public:
    // The lines `text` (one paragraph, no line feed) takes at `width` points in the system
    // font of `fontSize` points.
    using LineCounter = std::function<int64_t(std::string_view text, double width, double fontSize)>;

    // The cache is emptied once it holds this many answers.
    static constexpr size_t cacheLimit = 200'000;

    // Measures with Pango (`pangoLineCount`).
    TableTextMeasurer();
    explicit TableTextMeasurer(LineCounter counter);

    // The cached or newly measured line count, at least 1.
    int64_t lineCount(std::string_view text, double width, double fontSize);

    struct Request {
        std::string_view text;
        double width = 0;
        double fontSize = 0;
    };
    // Measures the requests the cache lacks ahead of their lookups: with Pango, many texts
    // at once on a few worker threads (each lays out in its own context, configured as the
    // main one), so the first snapshot of a large table does not wait on one core. The
    // answers are those `lineCount` would give; the lookups that follow count a miss for
    // each text measured here, as they would have without it.
    void prefetch(std::span<const Request> requests);

    uint64_t hits() const { return m_hits; }
    uint64_t misses() const { return m_misses; }

    // At least 1; text that is not UTF-8 counts as one line.
    static int64_t pangoLineCount(std::string_view text, double width, double fontSize);

private:
    struct Key {
        std::string text;
        double width = 0;
        double fontSize = 0;
        bool operator==(const Key&) const = default;
    };
    struct KeyView {
        std::string_view text;
        double width = 0;
        double fontSize = 0;
    };
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(const KeyView& key) const;
        size_t operator()(const Key& key) const { return (*this)(KeyView { key.text, key.width, key.fontSize }); }
    };
    struct KeyEqual {
        using is_transparent = void;
        static KeyView view(const Key& key) { return { key.text, key.width, key.fontSize }; }
        static KeyView view(const KeyView& key) { return key; }
        template <typename A, typename B>
        bool operator()(const A& a, const B& b) const
        {
            const KeyView left = view(a), right = view(b);
            return left.width == right.width && left.fontSize == right.fontSize && left.text == right.text;
        }
    };

    struct Answer {
        int64_t lines = 1;
        // Measured by `prefetch` and not looked up yet: its first lookup is the miss.
        bool prefetched = false;
    };

    void store(Key key, Answer answer);

    LineCounter m_counter;
    // Only Pango's own counter is run on several threads; a counter handed in runs on the
    // calling thread.
    bool m_measuresConcurrently = false;
    std::unordered_map<Key, Answer, KeyHash, KeyEqual> m_cache;
    uint64_t m_hits = 0;
    uint64_t m_misses = 0;
};

} // namespace tolvin::desktop
