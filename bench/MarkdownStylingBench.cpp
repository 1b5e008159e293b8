// Styling markdown as the text card restyles on every change: a typical card of about
// 2 KB, and a 200 KB document of headings, lists, tables, code and inline styles.
#include "Model/Markdown/MarkdownEditorStyler.hpp"

#include <benchmark/benchmark.h>

#include <string>

using namespace tolvin::desktop;

namespace {

// One section of about 1 KB: a heading, a paragraph with inline styles, a span and a few
// characters beyond ASCII, a nested and an ordered list, a task list, a quote, a pipe table
// and a fenced code block.
std::string section(int index)
{
    const std::string n = std::to_string(index);
    return "## Section " + n + "\n\n"
        + "Some **bold** and *italic* text \u2014 caf\u00e9 \U0001F600 \u2014 `inline code`, ~~struck~~ words and a [link](https://example.com/" + n + ") "
          "with <u>underlined</u> and <span data-tq-font-scale=\"1.5\" data-tq-text-color=\"#3366ff\">spanned</span> parts.\n\n"
        + "- first point\n  - nested detail\n- second point\n\n"
        + "1. step one\n2. step two\n\n"
        + "- [ ] open task\n- [x] done task\n\n"
        + "> A quoted remark\n> over two lines.\n\n"
        + "| Name | Value | Note |\n|---|---:|---|\n| alpha | 1 | first |\n| beta | 2 | second |\n\n"
        + "```swift\nlet value = " + n + "\nprint(value)\n```\n\n";
}

std::string document(size_t bytes)
{
    std::string text = "# Document\n\n";
    for (int index = 0; text.size() < bytes; ++index)
        text += section(index);
    return text;
}

void styleText(benchmark::State& state, size_t bytes)
{
    MarkdownTextViewState view;
    view.text = document(bytes);
    size_t runs = 0;
    for (auto _ : state) {
        const StyledMarkdown styled = MarkdownEditorStyler::apply(view);
        runs = styled.runs.size();
        benchmark::DoNotOptimize(styled);
    }
    state.counters["bytes"] = static_cast<double>(view.text.size());
    state.counters["runs"] = static_cast<double>(runs);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * view.text.size()));
}

void BM_StyleCard2KB(benchmark::State& state)
{
    styleText(state, 2 * 1024);
}
BENCHMARK(BM_StyleCard2KB)->Unit(benchmark::kMicrosecond);

void BM_StyleDocument200KB(benchmark::State& state)
{
    styleText(state, 200 * 1024);
}
BENCHMARK(BM_StyleDocument200KB)->Unit(benchmark::kMillisecond);

} // namespace
