/*
 * Splits markdown into blocks that can be selected and copied, and remembers the results by text.
 * A lookup that misses parses the text, maps each top-level node or list item back to its source,
 * and stores the finished list. The cache is shared by all callers and guarded by a mutex; the
 * lists in it are constant and held by shared pointers, so one already handed out outlives its
 * removal from the cache.
 */
#include "Model/Markdown/MarkdownSelectableBlockBuilder.hpp"

#include "Model/Markdown/MarkdownDocument.hpp"
#include "Model/Utilities/MarkdownSourceRangeMapper.hpp"
#include "Platform/Substrings.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tolvin::desktop {

namespace {

// The line breaks: U+000A to U+000D, U+0085, U+2028 and U+2029, in UTF-8.
constexpr std::string_view lineBreaks[] = { "\n", "\v", "\f", "\r", "\u0085", "\u2028", "\u2029" };

std::string trimmingLineBreaks(std::string_view text)
{
    const auto trimmed = [&](auto hasBreak, auto drop) {
        // Passes repeat until one finds nothing, because dropping one break may uncover another
        // listed earlier. For a leading "\r\n", the first pass drops "\r" and the second "\n".
        // Spaces are kept, and with them the indent of a first line.
        for (bool found = true; found;) {
            found = false;
            for (const std::string_view lineBreak : lineBreaks) {
                if (hasBreak(lineBreak)) {
                    drop(lineBreak.size());
                    found = true;
                }
            }
        }
    };
    trimmed([&](std::string_view lineBreak) { return text.starts_with(lineBreak); }, [&](size_t size) { text.remove_prefix(size); });
    trimmed([&](std::string_view lineBreak) { return text.ends_with(lineBreak); }, [&](size_t size) { text.remove_suffix(size); });
    return std::string(text);
}

// The last texts split, oldest first out.
class BlockCache {
public:
    using Blocks = MarkdownSelectableBlockBuilder::Blocks;

    std::shared_ptr<const Blocks> find(std::string_view text)
    {
        const std::lock_guard lock(m_mutex);
        const auto found = m_entries.find(std::string(text));
        return found == m_entries.end() ? nullptr : found->second;
    }

    void insert(std::string_view text, std::shared_ptr<const Blocks> blocks)
    {
        const std::lock_guard lock(m_mutex);
        // Two threads may split the same text at once. The later result is discarded and not
        // queued, so `m_order` holds each key of `m_entries` exactly once.
        if (!m_entries.emplace(std::string(text), std::move(blocks)).second)
            return;
        m_order.emplace_back(text);
        // The 513th text pushes out the one inserted first. Lookups do not change the order, so
        // frequent use does not keep an entry.
        if (m_order.size() > MarkdownSelectableBlockBuilder::cacheLimit) {
            m_entries.erase(m_order.front());
            m_order.pop_front();
        }
    }

private:
    std::mutex m_mutex;
    std::unordered_map<std::string, std::shared_ptr<const Blocks>> m_entries;
    std::deque<std::string> m_order;
};

BlockCache& cache()
{
    static BlockCache instance;
    return instance;
}

MarkdownSelectableBlock block(const MarkdownNode& node, bool isListItem, const MarkdownSourceRangeMapper& mapper, int64_t id)
{
    std::string markdown;
    // The range counts UTF-16 units, so it is cut from the mapper's UTF-16 text and converted
    // afterwards. A node without a usable range falls back to markdown written anew from the tree.
    if (const auto range = mapper.nsRange(node); range && !range->isEmpty())
        markdown = trimmingLineBreaks(unicode::fromUTF16(std::u16string_view(mapper.nsText()).substr(range->location, range->length)));
    if (markdown.empty())
        markdown = trimmingLineBreaks(node.commonMark());
    // Only paragraphs and headings lose their markup in the plain form. Other kinds, list items
    // among them, copy as their source.
    const MarkdownNodeKind kind = node.kind();
    std::string plain = kind == MarkdownNodeKind::paragraph || kind == MarkdownNodeKind::heading
        ? trimmingLineBreaks(MarkdownSelectableBlockBuilder::plainText(node))
        : markdown;
    return { id, std::move(plain), std::move(markdown), isListItem };
}

MarkdownSelectableBlockBuilder::Blocks split(std::string_view text)
{
    // The parser and the mapper must both get this same string, or the node positions would point
    // at the wrong text.
    const std::string normalized = substrings::replacingAll(MarkdownDocument::wellFormedSource(text), "\r\n", "\n");
    const std::string trimmed = unicode::trimmingWhitespace(normalized);
    if (trimmed.empty())
        return {};
    const MarkdownDocument document = MarkdownDocument::parse(normalized);
    const MarkdownNode root = document.root();
    // Text that is not blank can still parse to no nodes, as with a lone link definition such as
    // "[a]: /b". It becomes one block, so it can still be selected.
    if (root.children().begin() == root.children().end())
        return { { 0, trimmed, trimmed, false } };

    const MarkdownSourceRangeMapper mapper(normalized);
    MarkdownSelectableBlockBuilder::Blocks blocks;
    for (const MarkdownNode child : root.children()) {
        if (child.kind() == MarkdownNodeKind::list) {
            for (const MarkdownNode item : child.children())
                blocks.push_back(block(item, true, mapper, int64_t(blocks.size())));
        } else {
            // The id is the count of blocks so far, list items included: a paragraph, a list of
            // two items and a paragraph get 0, 1 and 2, and 3.
            blocks.push_back(block(child, false, mapper, int64_t(blocks.size())));
        }
    }
    return blocks;
}

} // namespace

std::shared_ptr<const MarkdownSelectableBlockBuilder::Blocks> MarkdownSelectableBlockBuilder::blocks(std::string_view text)
{
    if (auto cached = cache().find(text))
        return cached;
    // Splitting happens outside the cache's lock, so a long text does not hold up other threads.
    auto blocks = std::make_shared<const Blocks>(split(text));
    cache().insert(text, blocks);
    return blocks;
}

std::string MarkdownSelectableBlockBuilder::plainText(const MarkdownNode& node)
{
    // In document order, with a stack of its own: emphasis may nest as deep as the text.
    std::string text;
    std::vector<MarkdownNode> stack;
    for (const MarkdownNode child : node.children())
        stack.push_back(child);
    std::reverse(stack.begin(), stack.end());
    while (!stack.empty()) {
        const MarkdownNode current = stack.back();
        stack.pop_back();
        switch (current.kind()) {
        case MarkdownNodeKind::text:
        case MarkdownNodeKind::htmlInline:
            text += current.literal();
            break;
        case MarkdownNodeKind::code:
            text += '`';
            text += current.literal();
            text += '`';
            break;
        case MarkdownNodeKind::softBreak:
            text += ' ';
            break;
        case MarkdownNodeKind::lineBreak:
            text += '\n';
            break;
        default: {
            const size_t first = stack.size();
            for (const MarkdownNode child : current.children())
                stack.push_back(child);
            // Only the children just pushed are reversed, so they come off in document order
            // before the siblings still waiting. With c waiting, a node holding x and y leaves c,
            // y, x, which pops as x, y, c.
            std::reverse(stack.begin() + std::ptrdiff_t(first), stack.end());
            break;
        }
        }
    }
    return text;
}

} // namespace tolvin::desktop
