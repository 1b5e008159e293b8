// What the web research tools share: the text rules of their inputs, the batches that
// run one query per worker, and the thinking handler those workers may call together.
#pragma once

#include "Agent/AgentToolContext.hpp"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace tolvin::webresearch {

// Queries of one call at most; a batch runs them all at once.
inline constexpr size_t maximumBatchQueries = 8;

// Trimmed of white space and line breaks; absent when nothing is left.
std::optional<std::string> normalizedOptional(const std::optional<std::string>& text);

// The one to eight queries of a batch tool's input: `query` alone, or the non-blank
// `queries` trimmed, repeats dropped (canonically equal texts, letter case counting). Each
// refusal throws AgentError::invalidPlan with `toolName` in front of its text.
std::vector<std::string> normalizedQueries(const std::optional<std::string>& query, const std::optional<std::vector<std::string>>& queries,
    const std::string& toolName);

// The handler made safe for workers that call it at the same time: one call at a time,
// in arrival order. Empty stays empty.
AgentToolContext::ThinkingHandler serializedThinkingHandler(AgentToolContext::ThinkingHandler handler);

// Runs work(0) … work(count - 1) on at most `maximumWorkers` threads at once and returns
// the results by index, so input order never depends on which finished first. One item
// runs on the calling thread. Work should report failures in its result; an exception
// that escapes it is rethrown here (the first by index) after every worker has ended.
template<typename Result>
std::vector<Result> runInInputOrder(size_t count, const std::function<Result(size_t index)>& work, size_t maximumWorkers = maximumBatchQueries)
{
    std::vector<std::optional<Result>> results(count);
    std::vector<std::exception_ptr> failures(count);
    const auto runOne = [&](size_t index) {
        try {
            results[index].emplace(work(index));
        } catch (...) {
            failures[index] = std::current_exception();
        }
    };
    if (count == 1) {
        runOne(0);
    } else if (count > 1) {
        std::atomic<size_t> next { 0 };
        std::vector<std::jthread> workers;
        const size_t workerCount = std::min(count, std::max<size_t>(maximumWorkers, 1));
        workers.reserve(workerCount);
        for (size_t worker = 0; worker < workerCount; ++worker) {
            workers.emplace_back([&] {
                for (size_t index = next++; index < count; index = next++)
                    runOne(index);
            });
        }
    }
    std::vector<Result> ordered;
    ordered.reserve(count);
    for (size_t index = 0; index < count; ++index) {
        if (failures[index])
            std::rethrow_exception(failures[index]);
        ordered.push_back(std::move(*results[index]));
    }
    return ordered;
}

} // namespace tolvin::webresearch
