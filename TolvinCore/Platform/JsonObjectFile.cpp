/*
 * Keeps an in-memory copy of one JSON object in step with its file. Reads and writes alike take
 * the mutex and then compare the file's stamp with the one remembered from the last load, parsing
 * again only when they differ. A write changes a copy of the object, replaces the file with it and
 * only then adopts it. Content that is not an object is either refused with an exception or
 * renamed out of the way, after which the object is empty.
 */
#include "Platform/JsonObjectFile.hpp"

#include "Platform/DateTime.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/JsonWriter.hpp"
#include "Platform/Log.hpp"
#include "Platform/SafeFs.hpp"

#include <cerrno>
#include <sys/stat.h>

namespace tolvin {

namespace fs = std::filesystem;

namespace {

const Logger& log()
{
    static const Logger logger { "com.tolvin.core", "settings" };
    return logger;
}

// Whether `object` holds `value` (absent: no member) under `key`, byte for byte: text that
// is only canonically equivalent (a path in another Unicode form, say) is another value
// here. Setting what is stored already writes nothing.
bool holds(const JsonObject& object, std::string_view key, const std::optional<AnyCodableValue>& value)
{
    const AnyCodableValue* stored = object.find(key);
    // With either side missing, they match only if both are, so removing a key that is not there
    // writes nothing.
    if (!stored || !value)
        return !stored && !value;
    return stored->serialized(JsonWriteOptions::canonical()) == value->serialized(JsonWriteOptions::canonical());
}

} // namespace

JsonObjectFile::JsonObjectFile(fs::path file, mode_t mode, Unreadable unreadable, size_t maximumBytes)
    : m_file(std::move(file))
    , m_mode(mode)
    , m_unreadable(unreadable)
    , m_maximumBytes(maximumBytes)
{
}

std::optional<AnyCodableValue> JsonObjectFile::value(std::string_view key)
{
    const std::lock_guard lock(m_mutex);
    reloadIfChanged();
    if (const AnyCodableValue* found = m_object.find(key))
        return *found;
    return std::nullopt;
}

JsonObject JsonObjectFile::object()
{
    const std::lock_guard lock(m_mutex);
    reloadIfChanged();
    return m_object;
}

void JsonObjectFile::setValue(std::string_view key, std::optional<AnyCodableValue> value)
{
    const std::lock_guard lock(m_mutex);
    reloadIfChanged();
    if (holds(m_object, key, value))
        return;
    // The write below can throw, so the change is made to a copy and m_object goes on matching the
    // file.
    JsonObject changed = m_object;
    if (value)
        changed.set(std::string(key), std::move(*value));
    else
        changed.erase(key);
    if (m_file.has_parent_path())
        FileSystem::createDirectories(m_file.parent_path());
    const std::string text = AnyCodableValue(changed).serialized({ .prettyPrinted = true, .sortedKeys = true, .escapeSlashes = false });
    FileSystem::writeFileAtomically(m_file, text + "\n", m_mode);
    m_object = std::move(changed);
    m_stamp = currentStamp();
}

JsonObjectFile::Stamp JsonObjectFile::currentStamp() const
{
    struct stat info { };
    if (::stat(m_file.c_str(), &info) != 0) {
        // ENOTDIR means part of the path is not a folder, which counts as a missing file too.
        if (errno == ENOENT || errno == ENOTDIR)
            return {};
        throw FileSystemError("inspect the file", m_file, { errno, std::generic_category() });
    }
    // The time is in nanoseconds: 5 s and 20 ns give 5,000,000,020.
    return { info.st_dev, info.st_ino, info.st_size, info.st_mtim.tv_sec * 1'000'000'000LL + info.st_mtim.tv_nsec, true };
}

void JsonObjectFile::reloadIfChanged()
{
    // Taken before the file is read: if the file changes in between, the older stamp is kept and
    // the next call reads again.
    const Stamp stamp = currentStamp();
    if (m_stamp && *m_stamp == stamp)
        return;
    if (!stamp.exists) {
        m_object = {};
        m_stamp = stamp;
        return;
    }
    std::optional<AnyCodableValue> parsed;
    try {
        parsed = AnyCodableValue::parse(SafeFs::readRegularFile(m_file, m_maximumBytes));
    } catch (const FileSystemError& error) {
        // A file over the limit leaves `parsed` empty and is handled as unreadable; other file
        // errors reach the caller, and the file stays in place.
        if (error.code() != std::errc::file_too_large)
            throw;
    } catch (const Error&) {
        // Not JSON: handled below like any other value that is not an object.
    }
    if (parsed && parsed->objectValue()) {
        m_object = std::move(*parsed->objectValue());
        m_stamp = stamp;
        return;
    }
    // m_stamp is not updated here, so the next call tries the file again.
    if (m_unreadable == Unreadable::refuse)
        throw FileSystemError("read the settings in the file", m_file, std::make_error_code(std::errc::illegal_byte_sequence));
    // `[1]` parses and gives "not_an_object"; a cut-off `{"a":` gives "unreadable".
    setAside(parsed ? "not_an_object" : "unreadable");
}

void JsonObjectFile::setAside(const char* reason)
{
    const fs::path aside = m_file.string() + ".unreadable-" + DateTime::formatFileNameTime(std::chrono::system_clock::now());
    // If the move throws, the object and stamp stay as they were.
    SafeFs::moveWithoutReplacing(m_file, aside);
    log().error("settings_file_set_aside", { { "path", m_file.string() }, { "moved_to", aside.string() }, { "reason", reason } });
    m_object = {};
    m_stamp = currentStamp();
}

} // namespace tolvin
