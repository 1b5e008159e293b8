// Cuts a byte stream that arrives in pieces into lines, for event streams and
// newline-delimited JSON.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

// A line ends at LF, CR or CR LF, also when the CR and the LF arrive in different
// pieces; line ends are not part of the lines, and empty lines are delivered too. Bytes
// pass through unchanged (UTF-8 is safe: no multi-byte sequence holds CR or LF).
class LineSplitter {
public:
    // The lines that `bytes` completes, in order.
    std::vector<std::string> feed(std::string_view bytes);
    // At the end of the stream: the last line when it had no line end (absent when
    // empty). The splitter starts afresh afterwards.
    std::optional<std::string> finish();

private:
    std::string m_partialLine;
    // The last piece ended in CR, so an LF that opens the next piece belongs to it.
    bool m_skipsLeadingLineFeed = false;
};

} // namespace tolvin
