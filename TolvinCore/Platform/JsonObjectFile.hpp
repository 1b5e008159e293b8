// A JSON object kept in one file that several processes may change: re-read whenever the
// file changed on disk, written whole and atomically with a fixed mode.
#pragma once

#include "Platform/AnyCodableValue.hpp"

#include <filesystem>
#include <mutex>
#include <optional>
#include <string_view>
#include <sys/types.h>

namespace tolvin {

// Thread-safe. Members are written pretty and sorted, so the file stays readable and
// diffs stay small.
class JsonObjectFile {
public:
    // What to do with a file that is not a JSON object.
    enum class Unreadable {
        // Rename it to "<name>.unreadable-<UTC time>" (logged) and start empty, so that
        // writing goes on and the user's file is kept.
        setAside,
        // Throw from every read and write until the file is mended or removed.
        refuse,
    };

    // Nothing is read or created before the first call. Files above `maximumBytes` count
    // as unreadable.
    JsonObjectFile(std::filesystem::path file, mode_t mode, Unreadable unreadable, size_t maximumBytes = 16 * 1024 * 1024);

    const std::filesystem::path& file() const { return m_file; }

    // The member `key`, absent when the file or the member does not exist. Throws
    // FileSystemError when the file cannot be read (or is unreadable under `refuse`).
    std::optional<AnyCodableValue> value(std::string_view key);
    // The whole object.
    JsonObject object();

    // Sets (or, with an absent value, removes) one member and writes the file, creating
    // its folder when missing. Changes another process wrote meanwhile are read first and
    // kept. Throws FileSystemError; the stored object is then unchanged.
    void setValue(std::string_view key, std::optional<AnyCodableValue> value);

private:
    struct Stamp {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        long long modified = 0;
        bool exists = false;
        bool operator==(const Stamp&) const = default;
    };

    Stamp currentStamp() const;
    void reloadIfChanged();
    void setAside(const char* reason);

    const std::filesystem::path m_file;
    const mode_t m_mode;
    const Unreadable m_unreadable;
    const size_t m_maximumBytes;
    std::mutex m_mutex;
    JsonObject m_object;
    std::optional<Stamp> m_stamp;
};

} // namespace tolvin
