// Parsing and printing a 10 MB board-shaped document through AnyCodableValue, next to
// simdjson's own DOM parse of the same bytes.
#include "GeneratedBoardFile.hpp"
#include "Platform/AnyCodableValue.hpp"

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <malloc.h>

#include <string>

namespace {

// Builds one large JSON text, parses it with simdjson and with AnyCodableValue, and prints it back
// from the value tree. The texts are built on first use and shared by the benchmarks, each of
// which fetches its text before its timed loop. The variants differ in what the clock covers:
// parsing on a warm heap, parsing after the heap was trimmed, parsing together with freeing, and
// printing. Throughput is reported against the size of the JSON input.
std::string makeBoardDocument(size_t targetBytes)
{
    std::string text = R"({"version":3,"title":"Benchmark board","cards":[)";
    // The size is checked before a card is added, so the text passes the target by at most one
    // card and the closing brackets.
    for (size_t i = 0; text.size() < targetBytes; ++i) {
        if (i > 0)
            text += ',';
        std::string n = std::to_string(i);
        // Zeros fill the last id group to 12 digits: card 42 gets ten zeros and then 42. The `min`
        // keeps the unsigned subtraction from wrapping if the number ever had more than 12 digits.
        text += R"({"id":"6F1C2A4B-0000-4000-8000-)" + std::string(12 - std::min<size_t>(12, n.size()), '0') + n + R"(",)";
        // Mixes number forms: card 200 gets x 2400.25 (7400 % 5000) and the whole number y 4200
        // (18200 % 7000).
        text += R"("type":"markdown","x":)" + std::to_string(i * 37 % 5000) + ".25,\"y\":" + std::to_string(i * 91 % 7000) + R"(,"width":320,"height":240.5,)";
        text += R"("title":"Card number )" + n + R"( \u00e9t\u00e9 \/ notes","tags":["research","draft","q)" + std::to_string(i % 4) + R"("],)";
        text += R"("content":"# Heading\n\nSome *markdown* text with a [link](https://example.com/page?id=)" + n + R"() and more words to make it realistic.\n- item one\n- item two",)";
        text += R"("payload":{"kind":"note","rows":[{"label":"Owner","value":"Ada"},{"label":"Score","value":0.875}],"pinned":false,"parent":null}})";
    }
    text += "]}";
    return text;
}

const std::string& boardDocument()
{
    static const std::string text = makeBoardDocument(10 * 1024 * 1024);
    return text;
}

void BM_SimdjsonDomParse(benchmark::State& state)
{
    const auto& text = boardDocument();
    simdjson::dom::parser parser;
    // simdjson reads a little past the end of its input, so it gets a padded copy, made here to
    // keep the copying out of the timing.
    simdjson::padded_string padded(text);
    for (auto _ : state) {
        simdjson::dom::element element;
        // `SkipWithError` doesn't leave the body; the rest of this pass still runs and the loop
        // then ends.
        if (parser.parse(padded).get(element) != simdjson::SUCCESS)
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(element);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_SimdjsonDomParse)->Unit(benchmark::kMillisecond);

void BM_AnyCodableValueParse(benchmark::State& state)
{
    const auto& text = boardDocument();
    for (auto _ : state) {
        auto value = tolvin::AnyCodableValue::parse(text);
        benchmark::DoNotOptimize(value);
        // Freeing the tree is measured on its own below.
        state.PauseTiming();
        // Emptied while the clock is stopped; left to the end of the body, the tree would be freed
        // with the clock running.
        value = {};
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_AnyCodableValueParse)->Unit(benchmark::kMillisecond);

// "Cold": each run starts from a heap that has handed its free memory back to the system,
// as a fresh process does, so page faults and heap growth count; simdjson gets a new
// parser each run. The figures a one-shot `tolvin` call pays.
void BM_SimdjsonDomParseCold(benchmark::State& state)
{
    const auto& text = boardDocument();
    simdjson::padded_string padded(text);
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0);
        state.ResumeTiming();
        // Declared inside the timed part, so allocating its buffers counts, and so does releasing
        // them at the end of the body.
        simdjson::dom::parser parser;
        simdjson::dom::element element;
        if (parser.parse(padded).get(element) != simdjson::SUCCESS)
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(element);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_SimdjsonDomParseCold)->Unit(benchmark::kMillisecond);

void BM_AnyCodableValueParseCold(benchmark::State& state)
{
    const auto& text = boardDocument();
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0);
        state.ResumeTiming();
        auto value = tolvin::AnyCodableValue::parse(text);
        benchmark::DoNotOptimize(value);
        state.PauseTiming();
        value = {};
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_AnyCodableValueParseCold)->Unit(benchmark::kMillisecond);

void BM_AnyCodableValueParseAndFree(benchmark::State& state)
{
    const auto& text = boardDocument();
    for (auto _ : state) {
        // The tree is destroyed at the end of each pass with the clock running, which adds the
        // freeing to the figure.
        auto value = tolvin::AnyCodableValue::parse(text);
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_AnyCodableValueParseAndFree)->Unit(benchmark::kMillisecond);

// The generated 10,000-card board file that JsonColdParse reads in a fresh process, here
// on a warm heap.
const std::string& generatedBoard()
{
    static const std::string text = tolvin::bench::generatedBoardText(10'000);
    return text;
}

void BM_SimdjsonDomParseBoardFile(benchmark::State& state)
{
    const auto& text = generatedBoard();
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element element;
        // Given a plain string, simdjson by default makes its own padded copy, so that copying is
        // timed here, unlike in the runs that use `padded_string`.
        if (parser.parse(text.data(), text.size()).get(element) != simdjson::SUCCESS)
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(element);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_SimdjsonDomParseBoardFile)->Unit(benchmark::kMillisecond);

void BM_AnyCodableValueParseAndFreeBoardFile(benchmark::State& state)
{
    const auto& text = generatedBoard();
    for (auto _ : state) {
        auto value = tolvin::AnyCodableValue::parse(text);
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_AnyCodableValueParseAndFreeBoardFile)->Unit(benchmark::kMillisecond);

void BM_AnyCodableValuePrintCompact(benchmark::State& state)
{
    const auto value = tolvin::AnyCodableValue::parse(boardDocument());
    for (auto _ : state) {
        auto text = value.serialized();
        benchmark::DoNotOptimize(text);
    }
    // Counts the bytes of the source document, not of the printed text, so the rate compares
    // directly with the parse figures.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(boardDocument().size()));
}
BENCHMARK(BM_AnyCodableValuePrintCompact)->Unit(benchmark::kMillisecond);

void BM_AnyCodableValueJsonString(benchmark::State& state)
{
    const auto value = tolvin::AnyCodableValue::parse(boardDocument());
    for (auto _ : state) {
        auto text = value.jsonString();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(boardDocument().size()));
}
BENCHMARK(BM_AnyCodableValueJsonString)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
