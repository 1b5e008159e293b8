// Cuts a child process's output, arriving in chunks of any size, into lines at line feeds.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tolvin {

// Unlike LineSplitter (LF, CR or CR LF, for network protocols), only "\n" ends a line:
// a "\r" stays in the line, for the receiver to trim, and a lone "\r" ends nothing. No
// limit on a line's length.
class OutputLineSplitter {
public:
    using LineHandler = std::function<void(std::string_view line)>;

    explicit OutputLineSplitter(LineHandler onLine) : m_onLine(std::move(onLine)) { }

    // Delivers every line that `chunk` completes, in order, without its line feed.
    void append(std::string_view chunk);
    // At end of stream: delivers what follows the last line feed as the final line,
    // unless nothing does.
    void finish();

    // An output handler for Process::run: chunks feed a splitter, and the empty chunk
    // that marks the end of the stream finishes it.
    static std::function<void(std::string_view chunk)> handler(LineHandler onLine);

private:
    LineHandler m_onLine;
    std::string m_pending;
};

} // namespace tolvin
