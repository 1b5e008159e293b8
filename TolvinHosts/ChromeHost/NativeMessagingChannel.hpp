// Chrome's native-messaging framing on two file descriptors: every message is a 4-byte
// little-endian length followed by that many bytes of UTF-8 JSON.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tolvin::hosts {

class NativeMessagingChannel {
public:
    NativeMessagingChannel(int input, int output) : m_input(input), m_output(output) { }

    // The next frame's body; none at the end of input (also inside a frame) or for a
    // length of zero. The body grows as its bytes arrive, so a length far beyond what is
    // sent costs no memory.
    std::optional<std::string> readFrame();
    // Writes one frame in one buffer; false when the other end is gone (the caller ends).
    bool writeFrame(std::string_view body);

private:
    int m_input;
    int m_output;
};

} // namespace tolvin::hosts
