/*
 * Shares settings, notifications and queued entries between processes through files in one private
 * folder. Settings live in a single JSON object: a change takes an exclusive lock, reads the
 * object, edits it and replaces the file by rename, while readers take no lock and see either the
 * old file or the new one. A small scanner splits the object into raw values and decodes just what
 * is asked for. Notifications and queue entries are whole files, written the same atomic way into
 * folders that are checked on every use.
 */
#include "TolvinBridge/AppGroupBridge.hpp"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tolvin::bridge {

namespace fs = std::filesystem;

namespace {

// 64 MiB, or 67108864 bytes, the most that is read into memory for the shared defaults.
constexpr size_t sharedDefaultsLimit = size_t(64) << 20;

// The error number is a parameter, so the caller captures errno before building the message or
// cleaning up can change it.
[[noreturn]] void fail(std::string_view action, const fs::path& path, int error)
{
    throw AppGroupError("Could not " + std::string(action) + " " + path.string() + ": " + std::strerror(error));
}

// Closes the descriptor when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) { }
    ~Descriptor()
    {
        // Negative means the open failed; the owner still checks get() itself and reports the
        // error.
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same number twice, and by then it could belong to another file.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// A fixed set rather than isspace, so the result does not depend on the locale and a negative char
// is no problem.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// MARK: The shared defaults' JSON. Each top-level value is kept as the JSON text it was
// read as, so keys written by others survive a change untouched; only texts and arrays
// of texts are ever decoded.

class JsonScanner {
public:
    // The scanner only borrows the text, which must outlive it and the views rawValue returns.
    // Malformed input throws std::invalid_argument, which the callers turn into an AppGroupError
    // or an absent value.
    explicit JsonScanner(std::string_view text) : m_text(text) { }

    bool atEnd()
    {
        skipSpace();
        return m_position == m_text.size();
    }
    bool consume(char c)
    {
        skipSpace();
        if (m_position < m_text.size() && m_text[m_position] == c) {
            ++m_position;
            return true;
        }
        return false;
    }
    void expect(char c)
    {
        if (!consume(c))
            throw std::invalid_argument(std::string("expected '") + c + "'");
    }
    char peek()
    {
        skipSpace();
        // NUL stands for the end of the text, so callers can compare one character without
        // checking the position.
        return m_position < m_text.size() ? m_text[m_position] : '\0';
    }

    // Reads a quoted text and returns it decoded, leaving the position just after the closing
    // quote. Bytes from 0x80 up are copied as they are, so UTF-8 passes through unchanged.
    std::string string()
    {
        expect('"');
        std::string out;
        while (true) {
            if (m_position >= m_text.size())
                throw std::invalid_argument("unterminated string");
            const char c = m_text[m_position++];
            if (c == '"')
                return out;
            // The cast matters where char is signed: UTF-8 bytes would compare as negative and be
            // refused as control characters.
            if (static_cast<unsigned char>(c) < 0x20)
                throw std::invalid_argument("control character in string");
            if (c != '\\') {
                out += c;
                continue;
            }
            if (m_position >= m_text.size())
                throw std::invalid_argument("unterminated escape");
            const char escape = m_text[m_position++];
            switch (escape) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': appendCodePoint(out, codePoint()); break;
            default: throw std::invalid_argument("bad escape");
            }
        }
    }

    // The JSON text of the next value, checked for balance only (texts are read whole).
    std::string_view rawValue()
    {
        skipSpace();
        const size_t start = m_position;
        const char first = peek();
        if (first == '"') {
            string();
        } else if (first == '{' || first == '[') {
            int depth = 0;
            do {
                const char c = peek();
                // Texts are skipped as a unit so that a bracket inside one is not counted: in
                // {"a":"}"} only the last brace closes the object.
                if (c == '"') {
                    string();
                    continue;
                }
                if (c == '\0')
                    throw std::invalid_argument("unbalanced value");
                if (c == '{' || c == '[')
                    ++depth;
                else if (c == '}' || c == ']')
                    --depth;
                // For {"a":[1]} the depth runs 1, 2, 1, 0, and the loop ends just after the last
                // brace. Commas, colons and digits only move the position on.
                ++m_position;
            } while (depth > 0);
        } else {
            // A number, true, false or null runs up to a blank, a comma or a closing bracket and
            // is not checked further; it is only carried along as text.
            while (m_position < m_text.size() && !isBlank(m_text[m_position]) && m_text[m_position] != ','
                && m_text[m_position] != '}' && m_text[m_position] != ']')
                ++m_position;
            // Nothing was consumed, as after the colon in {"a":}, so there is no value to keep.
            if (m_position == start)
                throw std::invalid_argument("missing value");
        }
        return m_text.substr(start, m_position - start);
    }

private:
    void skipSpace()
    {
        while (m_position < m_text.size() && isBlank(m_text[m_position]))
            ++m_position;
    }

    // Four hex digits in either case, shifted in from the left: 00e9 gives 0xE9.
    uint32_t hexQuad()
    {
        if (m_position + 4 > m_text.size())
            throw std::invalid_argument("short \\u escape");
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = m_text[m_position++];
            value <<= 4;
            if (c >= '0' && c <= '9')
                value |= uint32_t(c - '0');
            else if (c >= 'a' && c <= 'f')
                value |= uint32_t(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                value |= uint32_t(c - 'A' + 10);
            else
                throw std::invalid_argument("bad \\u escape");
        }
        return value;
    }

    // Joins a surrogate pair into one code point. For D83D followed by DE00 this is 0x10000 +
    // (0x3D << 10) + 0x200 = 0x1F600. A surrogate without its partner becomes U+FFFD, since UTF-8
    // cannot carry it.
    uint32_t codePoint()
    {
        const uint32_t high = hexQuad();
        if (high < 0xD800 || high > 0xDFFF)
            return high;
        if (high <= 0xDBFF && m_text.substr(m_position, 2) == "\\u") {
            m_position += 2;
            const uint32_t low = hexQuad();
            if (low >= 0xDC00 && low <= 0xDFFF)
                return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
        }
        return 0xFFFD;
    }

    // Encodes as UTF-8 in one to four bytes, with six bits in each byte after the first: 0xE9
    // becomes C3 A9 and 0x20AC becomes E2 82 AC.
    static void appendCodePoint(std::string& out, uint32_t cp)
    {
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }

    std::string_view m_text;
    size_t m_position = 0;
};

using RawObject = std::map<std::string, std::string, std::less<>>;

RawObject parseObject(std::string_view text)
{
    RawObject object;
    JsonScanner scanner(text);
    scanner.expect('{');
    if (!scanner.consume('}')) {
        do {
            std::string key = scanner.string();
            scanner.expect(':');
            // When a key occurs twice the later value wins.
            object[std::move(key)] = std::string(scanner.rawValue());
        } while (scanner.consume(','));
        scanner.expect('}');
    }
    if (!scanner.atEnd())
        throw std::invalid_argument("text after the object");
    return object;
}

// The counterpart of JsonScanner::string: what it writes reads back as the same bytes. Bytes from
// 0x80 up are not escaped or checked, so the text should already be UTF-8.
void appendQuoted(std::string& out, std::string_view text)
{
    out += '"';
    for (const char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '/': out += "\\/"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

std::string serializedObject(const RawObject& object)
{
    std::string out = "{";
    bool first = true;
    for (const auto& [key, raw] : object) {
        if (!first)
            out += ',';
        first = false;
        appendQuoted(out, key);
        out += ':';
        // Values go in as they are, so each must already be valid JSON text, from rawValue or from
        // one of the encoders here.
        out += raw;
    }
    out += '}';
    return out;
}

// All or nothing: ["a",1] gives nullopt, while [] gives an empty vector. Callers rely on that
// difference to tell an unusable value from an empty list.
std::optional<std::vector<std::string>> decodeStringArray(std::string_view raw)
{
    try {
        JsonScanner scanner(raw);
        std::vector<std::string> values;
        scanner.expect('[');
        if (!scanner.consume(']')) {
            do {
                if (scanner.peek() != '"')
                    return std::nullopt;
                values.push_back(scanner.string());
            } while (scanner.consume(','));
            scanner.expect(']');
        }
        return values;
    } catch (const std::invalid_argument&) {
        return std::nullopt;
    }
}

std::string encodedStringArray(const std::vector<std::string>& values)
{
    std::string out = "[";
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            out += ',';
        appendQuoted(out, values[i]);
    }
    out += ']';
    return out;
}

// The defaults as stored; empty when there is no file. A file that cannot be read as an
// object throws.
RawObject readDefaults(const fs::path& file)
{
    struct stat info { };
    // lstat looks at the entry itself, so a dangling link does not count as a missing file. Other
    // errors fall through to the open below, which reports them.
    if (::lstat(file.c_str(), &info) != 0 && errno == ENOENT)
        return {};
    const std::string text = AppGroupBridge::readOwnFile(file, sharedDefaultsLimit);
    try {
        return parseObject(text);
    } catch (const std::invalid_argument& error) {
        throw AppGroupError("The shared defaults " + file.string() + " are not a JSON object: " + error.what());
    }
}

// Holds an exclusive flock of the lock file while it lives.
class ExclusiveLock {
public:
    explicit ExclusiveLock(const fs::path& file)
        : m_descriptor(::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600))
    {
        // If this constructor throws, the descriptor member is already built and closes itself;
        // closing is also what releases the lock later.
        if (m_descriptor.get() < 0)
            fail("open the lock", file, errno);
        struct stat info { };
        if (::fstat(m_descriptor.get(), &info) != 0)
            fail("inspect the lock", file, errno);
        if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
            fail("use the lock", file, EPERM);
        // A signal may interrupt the wait; only other errors end it.
        while (::flock(m_descriptor.get(), LOCK_EX) != 0) {
            if (errno != EINTR)
                fail("lock", file, errno);
        }
    }

private:
    Descriptor m_descriptor;
};

// `change` says whether it changed anything; nothing is written when it did not.
void changeDefaults(const fs::path& container, const std::function<bool(RawObject&)>& change)
{
    const ExclusiveLock lock(container / AppGroupBridge::sharedDefaultsLockName);
    const fs::path file = container / AppGroupBridge::sharedDefaultsFileName;
    RawObject object;
    try {
        object = readDefaults(file);
    } catch (const AppGroupError&) {
        // Kept aside rather than overwritten: what it held may still be read by hand.
        const fs::path aside = file.string() + ".unreadable";
        // After a successful rename `object` is still empty and the change starts afresh; an
        // earlier file of that aside name is replaced. If the rename fails, the original error
        // goes on and the unreadable file stays in place.
        if (::rename(file.c_str(), aside.c_str()) != 0)
            throw;
    }
    if (change(object))
        AppGroupBridge::writeFileAtomically(file, serializedObject(object));
}

// Three bytes make four characters, and a rest of one or two bytes makes two or three, without
// padding: "Ma" becomes "TWE". With - and _ in the alphabet instead of + and /, the result can be
// used in a file name.
std::string base64url(std::string_view bytes)
{
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Through uint8_t first, as a negative char would otherwise set all the higher bits.
        const uint32_t n = (uint32_t(uint8_t(bytes[i])) << 16) | (uint32_t(uint8_t(bytes[i + 1])) << 8) | uint8_t(bytes[i + 2]);
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += alphabet[(n >> 6) & 63];
        out += alphabet[n & 63];
    }
    if (const size_t rest = bytes.size() - i; rest > 0) {
        uint32_t n = uint32_t(uint8_t(bytes[i])) << 16;
        if (rest == 2)
            n |= uint32_t(uint8_t(bytes[i + 1])) << 8;
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        if (rest == 2)
            out += alphabet[(n >> 6) & 63];
    }
    return out;
}

std::string randomHex(size_t digits)
{
    // One generator per thread, seeded on the thread's first use, so no locking is needed. Each
    // digit uses the low four bits of a draw.
    static thread_local std::mt19937_64 generator { std::random_device {}() };
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < digits; ++i)
        out += hex[generator() & 15];
    return out;
}

} // namespace

fs::path AppGroupBridge::containerDirectory()
{
    fs::path base;
    // An unset, empty or relative XDG_DATA_HOME is ignored, as a relative path would depend on the
    // working directory.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && fs::path(data).is_absolute()) {
        base = data;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || *home == '\0')
            throw AppGroupError("Could not determine the home directory.");
        base = fs::path(home) / ".local/share";
    }
    // With only HOME set to /home/me this is /home/me/.local/share/Tolvin/group. The last folder
    // alone is made private; the ones above it are created if needed and otherwise left as they
    // are.
    const fs::path container = base / "Tolvin" / "group";
    ensurePrivateDirectory(container);
    return container;
}

AppGroupBridge::AppGroupBridge(fs::path container)
    : m_container(std::move(container))
{
}

// Creates the folder if it is missing and throws unless it ends up as a real directory of this
// user with mode 0700. It may be called again for a folder that exists.
void AppGroupBridge::ensurePrivateDirectory(const fs::path& folder)
{
    std::error_code error;
    fs::create_directories(folder.parent_path(), error);
    if (error)
        fail("create the folder", folder.parent_path(), error.value());
    // An existing entry is accepted for now, also when another process has just made it; the
    // checks below decide whether it can be used.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        fail("create the folder", folder, errno);
    struct stat info { };
    // lstat does not follow a link, so a symbolic link in the folder's place is refused as not
    // being a directory.
    if (::lstat(folder.c_str(), &info) != 0)
        fail("inspect the folder", folder, errno);
    if (!S_ISDIR(info.st_mode))
        fail("use the folder", folder, ENOTDIR);
    if (info.st_uid != ::geteuid())
        fail("use the folder", folder, EACCES);
    // The mask includes the set-id and sticky bits, so 0755 and 02700 are both reset. It also
    // repairs a new folder that a strict umask left with fewer rights.
    if ((info.st_mode & 07777) != 0700 && ::chmod(folder.c_str(), 0700) != 0)
        fail("set the permissions of the folder", folder, errno);
}

std::string AppGroupBridge::readOwnFile(const fs::path& file, size_t maximumBytes)
{
    // O_NOFOLLOW refuses a link as the last path component, and O_NONBLOCK keeps the open from
    // hanging on a FIFO before its type can be checked.
    const Descriptor descriptor(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (descriptor.get() < 0)
        fail("open", file, errno);
    struct stat info { };
    // Asked of the open descriptor rather than the path, so the checks apply to the very file that
    // is read.
    if (::fstat(descriptor.get(), &info) != 0)
        fail("inspect", file, errno);
    if (!S_ISREG(info.st_mode))
        fail("read", file, EINVAL);
    // The file must belong to this user and be writable by nobody else: mode 0644 passes, 0664
    // does not.
    if (info.st_uid != ::geteuid() || (info.st_mode & 0022) != 0)
        fail("trust", file, EPERM);
    std::string bytes;
    char buffer[65536];
    while (true) {
        const ssize_t count = ::read(descriptor.get(), buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            fail("read", file, errno);
        }
        if (count == 0)
            return bytes;
        // Counted while reading, so a file that grows meanwhile is still limited. Exactly
        // `maximumBytes` is allowed; one byte more throws.
        if (bytes.size() + size_t(count) > maximumBytes)
            fail("read", file, EFBIG);
        bytes.append(buffer, size_t(count));
    }
}

// Writes a temporary file, flushes it and renames it over the target, so a reader finds the old
// content or the new, never a part. Every failure before the rename removes the temporary file and
// leaves the target untouched.
void AppGroupBridge::writeFileAtomically(const fs::path& file, std::string_view bytes, unsigned mode)
{
    // In the target's own folder, because rename replaces a file atomically only within one file
    // system. The leading dot keeps it apart from finished files.
    std::string pattern = (file.parent_path() / ("." + file.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        fail("create a file beside", file, errno);
    const fs::path temporary = pattern;
    // Takes the error by value, since close and unlink may change errno before fail reads it.
    const auto abandon = [&](std::string_view action, int error) {
        ::close(fd);
        ::unlink(temporary.c_str());
        fail(action, temporary, error);
    };
    // mkostemp creates the file as 0600; fchmod sets the wanted mode exactly, without the umask.
    if (::fchmod(fd, mode) != 0)
        abandon("set the permissions of", errno);
    for (size_t written = 0; written < bytes.size();) {
        const ssize_t count = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            abandon("write", errno);
        }
        // write may accept fewer bytes than asked for; the loop goes on from where it stopped.
        written += size_t(count);
    }
    // Flushed before the rename, so that a crash does not leave the final name on a file whose
    // data never reached the disk.
    if (::fsync(fd) != 0)
        abandon("flush", errno);
    // Handled without abandon, which would close the descriptor a second time.
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        fail("close", temporary, error);
    }
    if (::rename(temporary.c_str(), file.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        fail("move into place", file, error);
    }
}

// A missing key, a value that is not a text and an unreadable file all give nullopt. No lock is
// taken, as the file is only ever replaced whole.
std::optional<std::string> AppGroupBridge::stringValue(std::string_view key) const
{
    try {
        const RawObject object = readDefaults(sharedDefaultsFile());
        const auto found = object.find(key);
        // Raw values start at their first character, without leading blanks, so a quote there
        // means a text.
        if (found == object.end() || found->second.empty() || found->second.front() != '"')
            return std::nullopt;
        JsonScanner scanner(found->second);
        return scanner.string();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<std::vector<std::string>> AppGroupBridge::stringArrayValue(std::string_view key) const
{
    try {
        const RawObject object = readDefaults(sharedDefaultsFile());
        const auto found = object.find(key);
        if (found == object.end())
            return std::nullopt;
        return decodeStringArray(found->second);
    } catch (const AppGroupError&) {
        return std::nullopt;
    }
}

void AppGroupBridge::setString(std::string_view key, std::string_view value) const
{
    changeDefaults(m_container, [&](RawObject& object) {
        std::string raw;
        appendQuoted(raw, value);
        // The value it holds already is no change (a launch sets the board it shows).
        if (const auto found = object.find(key); found != object.end() && found->second == raw)
            return false;
        object[std::string(key)] = std::move(raw);
        return true;
    });
}

// `change` edits the list in place while the lock is held. It must not set a value in the same
// container itself: that would open the lock file again and wait for the lock held here.
void AppGroupBridge::updateStringArray(std::string_view key, const std::function<void(std::vector<std::string>&)>& change) const
{
    changeDefaults(m_container, [&](RawObject& object) {
        std::optional<std::vector<std::string>> stored;
        if (const auto found = object.find(key); found != object.end())
            stored = decodeStringArray(found->second);
        // A missing key or a value that is not an array of texts starts as an empty list. `stored`
        // stays empty then, so the result is written even if the list is still empty.
        std::vector<std::string> values = stored.value_or(std::vector<std::string>());
        change(values);
        if (stored && values == *stored)
            return false;
        object[std::string(key)] = encodedStringArray(values);
        return true;
    });
}

fs::path AppGroupBridge::notificationDirectory() const
{
    const fs::path folder = m_container / notificationFolderName;
    ensurePrivateDirectory(folder);
    return folder;
}

// Posting replaces the file of that name with the current time in nanoseconds, so repeated posts
// leave one file, with the latest time in it.
void AppGroupBridge::postNotification(std::string_view name) const
{
    // The name becomes a file name: a slash would lead out of the folder, and a leading dot is
    // kept for temporary files and also covers "." and "..".
    if (name.empty() || name.find('/') != std::string_view::npos || name.front() == '.')
        throw AppGroupError("Not a notification name: " + std::string(name));
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    writeFileAtomically(notificationDirectory() / std::string(name),
        std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()) + "\n");
}

std::string AppGroupBridge::quotedJSON(std::string_view text)
{
    std::string out;
    appendQuoted(out, text);
    return out;
}

std::string AppGroupBridge::boardToken(std::string_view boardId)
{
    // Blanks around the id are dropped first, so " a " and "a" share the token "YQ".
    return base64url(trimmed(boardId));
}

fs::path AppGroupBridge::queueDirectory() const
{
    const fs::path folder = m_container / queueFolderName;
    ensurePrivateDirectory(folder);
    return folder;
}

// Puts the entry in a new file of its own and returns its path. The JSON is written as given,
// without being checked.
fs::path AppGroupBridge::enqueueFile(std::string_view boardId, std::string_view entryJSON) const
{
    const auto milliseconds
        = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    char stamp[32];
    // Padded to 13 digits so that names with the same prefix sort by time as plain text: without
    // the zeros, 10 would come before 9.
    std::snprintf(stamp, sizeof stamp, "%013lld", static_cast<long long>(milliseconds));
    // The random digits keep apart entries queued for one board in the same millisecond.
    const fs::path file = queueDirectory() / (filePrefix(boardId) + stamp + "-" + randomHex(8) + ".json");
    // The hidden temporary name is never listed by a reader; the rename makes it whole at once.
    writeFileAtomically(file, entryJSON);
    return file;
}

} // namespace tolvin::bridge
