/*
 * Moves length-prefixed messages over two file descriptors, looping until the full count has been
 * transferred because read and write may handle fewer bytes than asked. readFrame() calls
 * readExact() for the prefix and again for the body.
 */
#include "TolvinHosts/ChromeHost/NativeMessagingChannel.hpp"

#include <cerrno>
#include <cstdint>
#include <unistd.h>

namespace tolvin::hosts {

namespace {

// Upper bound on how far the buffer grows ahead of the data in one step.
constexpr size_t readChunk = 64 * 1024;

// Appends exactly `count` bytes to `buffer`; false at the end of input or on an error.
bool readExact(int fd, size_t count, std::string& buffer)
{
    const size_t target = buffer.size() + count;
    while (buffer.size() < target) {
        const size_t want = std::min(readChunk, target - buffer.size());
        const size_t at = buffer.size();
        // Makes room for the read; the buffer is then cut back to what arrived, so its size is
        // also the progress count.
        buffer.resize(at + want);
        const ssize_t got = ::read(fd, buffer.data() + at, want);
        if (got < 0 && errno == EINTR) {
            // An interrupted read delivered nothing, so the added room is removed before trying
            // again; otherwise it would count as received bytes.
            buffer.resize(at);
            continue;
        }
        if (got <= 0)
            return false;
        buffer.resize(at + static_cast<size_t>(got));
    }
    return true;
}

} // namespace

std::optional<std::string> NativeMessagingChannel::readFrame()
{
    std::string prefix;
    if (!readExact(m_input, 4, prefix))
        return std::nullopt;
    // Going through unsigned char prevents sign extension, which would turn a byte of 0x80 into
    // 0xFFFFFF80.
    const auto byte = [&](size_t index) { return static_cast<uint32_t>(static_cast<unsigned char>(prefix[index])); };
    // Lowest byte first: 2C 01 00 00 is 44 + 256 = 300.
    const uint32_t length = byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
    if (length == 0)
        return std::nullopt;
    std::string body;
    if (!readExact(m_input, length, body))
        return std::nullopt;
    return body;
}

bool NativeMessagingChannel::writeFrame(std::string_view body)
{
    const auto length = static_cast<uint32_t>(body.size());
    std::string frame;
    frame.reserve(4 + body.size());
    // The reverse of the decoding in readFrame(): 300 goes out as 2C 01 00 00.
    for (int shift = 0; shift < 32; shift += 8)
        frame += static_cast<char>((length >> shift) & 0xff);
    frame += body;
    size_t written = 0;
    while (written < frame.size()) {
        // Continues after the bytes already accepted.
        const ssize_t count = ::write(m_output, frame.data() + written, frame.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        written += static_cast<size_t>(count);
    }
    return true;
}

} // namespace tolvin::hosts
