#include "Agent/Tools/PythonRuntime/PythonExecProcessRunner.hpp"

#include "Platform/Process.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace tolvin {

namespace {

// Bytes of one stream, kept up to a limit while everything is counted.
class StreamCapture {
public:
    explicit StreamCapture(size_t byteLimit) : m_byteLimit(byteLimit) { }

    Process::OutputHandler handler()
    {
        return [this](std::string_view chunk) {
            m_totalBytes += chunk.size();
            if (m_data.size() < m_byteLimit)
                m_data.append(chunk.substr(0, m_byteLimit - m_data.size()));
        };
    }

    const std::string& data() const { return m_data; }
    bool droppedBytes() const { return m_data.size() < m_totalBytes; }

private:
    size_t m_byteLimit;
    std::string m_data;
    uint64_t m_totalBytes = 0;
};

// Room for `maxOutputChars` characters of up to four bytes each, and never less than 4 KiB.
size_t byteLimitFor(int64_t maxOutputChars)
{
    constexpr int64_t maximum = std::numeric_limits<int64_t>::max() / 4;
    return static_cast<size_t>(std::max<int64_t>(4096, 4 * std::clamp<int64_t>(maxOutputChars, 0, maximum)));
}

std::optional<Process::Duration> inactivityLimit(double timeoutSeconds)
{
    // Beyond a century the limit can never be reached; NaN is no positive limit.
    if (!(timeoutSeconds > 0))
        return std::nullopt;
    if (timeoutSeconds > 3.2e9)
        return std::nullopt;
    return std::chrono::duration_cast<Process::Duration>(std::chrono::duration<double>(timeoutSeconds));
}

std::string decodeLossy(const std::string& bytes)
{
    return unicode::isValidUTF8(bytes) ? bytes : unicode::fromUTF16(unicode::toUTF16(bytes));
}

} // namespace

PythonExecProcessExecution PythonExecProcessRunner::run(const std::filesystem::path& executable,
    const std::vector<std::string>& arguments, const std::filesystem::path& workingDirectory,
    const EnvironmentMap& environment, double timeoutSeconds, int64_t maxOutputChars, std::stop_token stop) const
{
    const auto start = std::chrono::steady_clock::now();
    auto process = Process::spawn({
        .executable = executable,
        .arguments = arguments,
        .environment = environment,
        .workingDirectory = workingDirectory,
        .standardInput = ProcessInput::null,
    });

    const size_t byteLimit = byteLimitFor(maxOutputChars);
    StreamCapture output(byteLimit);
    StreamCapture errors(byteLimit);
    ProcessRunLimits limits;
    limits.idleTimeout = inactivityLimit(timeoutSeconds);
    limits.terminationGrace = m_timing.terminationGrace;
    limits.drainAfterExit = m_timing.drainAfterExit;
    const auto outcome = process.run(output.handler(), errors.handler(), std::move(stop), limits);

    const auto elapsed = std::chrono::steady_clock::now() - start;
    PythonExecProcessExecution execution;
    execution.exitCode = outcome.status.terminationStatus;
    execution.standardOutput = truncateToCharacterLimit(decodeLossy(output.data()), maxOutputChars);
    execution.standardError = truncateToCharacterLimit(decodeLossy(errors.data()), maxOutputChars);
    const auto isAtLimit = [&](const std::string& text) {
        return maxOutputChars >= 0 && unicode::graphemeCount(text) == static_cast<size_t>(maxOutputChars);
    };
    execution.stdoutTruncated = output.droppedBytes() || isAtLimit(execution.standardOutput);
    execution.stderrTruncated = errors.droppedBytes() || isAtLimit(execution.standardError);
    execution.durationMs = std::max<int64_t>(0, std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
    execution.timedOut = outcome.timedOut;
    return execution;
}

std::string PythonExecProcessRunner::truncateToCharacterLimit(std::string_view text, int64_t limit)
{
    if (limit < 0)
        return std::string(text);
    return unicode::prefixGraphemes(text, static_cast<size_t>(limit));
}

} // namespace tolvin
