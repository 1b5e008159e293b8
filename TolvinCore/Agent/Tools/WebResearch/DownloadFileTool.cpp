/*
 * Fetches an http(s) URL or copies a file URL into the working directory and reports the outcome
 * as JSON. run() checks the arguments, settles the output location, creates its folder and hands
 * over to HttpDownload or copyLocalFile, which both write through a StagedFile and commit it at
 * the end. Bad arguments and paths that leave the working directory are thrown as AgentError,
 * while failures of the transfer itself come back as a DownloadFailure and become a result with
 * status "error". The location must be confined before any folder is created, and is checked again
 * afterwards.
 */
#include "Agent/Tools/WebResearch/DownloadFileTool.hpp"

#include "Agent/AgentError.hpp"
#include "Agent/AgentToolCoding.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/Http.hpp"
#include "Platform/NumberText.hpp"
#include "Platform/PathComponents.hpp"
#include "Platform/SafeFs.hpp"
#include "Platform/StagedFile.hpp"
#include "Platform/Unicode.hpp"
#include "Platform/UnicodeProperties.hpp"
#include "Platform/Url.hpp"
#include "Platform/Uuid.hpp"

#include <array>
#include <utility>
#include <variant>

namespace tolvin {

namespace fs = std::filesystem;

namespace {

// Arguments as the caller gave them. Only url is required; the other fields stay unset when
// absent, and run() fills in the defaults and checks the ranges.
struct Request {
    std::string url {};
    std::optional<std::string> outputPath {};
    std::optional<bool> overwrite {};
    std::optional<double> timeoutSeconds {};
    std::optional<int64_t> maxBytes {};

    AnyCodableValue toJSON() const
    {
        return JsonKeyedWriter()
            .encode("url", url)
            .encodeIfPresent("output_path", outputPath)
            .encodeIfPresent("overwrite", overwrite)
            .encodeIfPresent("timeout_seconds", timeoutSeconds)
            .encodeIfPresent("max_bytes", maxBytes)
            .finish();
    }
    static Request fromJSON(const AnyCodableValue& value)
    {
        const JsonKeyedReader reader(value);
        return {
            .url = reader.decode<std::string>("url"),
            .outputPath = reader.decodeIfPresent<std::string>("output_path"),
            .overwrite = reader.decodeIfPresent<bool>("overwrite"),
            .timeoutSeconds = reader.decodeIfPresent<double>("timeout_seconds"),
            .maxBytes = reader.decodeIfPresent<int64_t>("max_bytes"),
        };
    }
};

// One shape for both outcomes: errorCode and message are set when status is "error", and the path,
// size and type fields when it is "ok". The trimmed url is echoed in either case.
struct Response {
    std::string status;
    std::optional<std::string> errorCode;
    std::optional<std::string> message;
    std::string url;
    std::optional<std::string> path;
    std::optional<std::string> relativePath;
    std::optional<std::string> filename;
    std::optional<int64_t> sizeBytes;
    std::optional<std::string> mimeType;
    std::optional<int64_t> httpStatus;

    AnyCodableValue toJSON() const
    {
        return JsonKeyedWriter()
            .encode("status", status)
            .encodeIfPresent("error_code", errorCode)
            .encodeIfPresent("message", message)
            .encode("url", url)
            .encodeIfPresent("path", path)
            .encodeIfPresent("relative_path", relativePath)
            .encodeIfPresent("filename", filename)
            .encodeIfPresent("size_bytes", sizeBytes)
            .encodeIfPresent("mime_type", mimeType)
            .encodeIfPresent("http_status", httpStatus)
            .finish();
    }
};

// What a finished transfer reports. httpStatus stays unset for a local copy, since no server
// answered.
struct DownloadSuccessMetadata {
    int64_t sizeBytes = 0;
    std::string mimeType;
    std::optional<int64_t> httpStatus;
};

// A failure that is returned to the caller as a result, unlike refuse(), which throws. httpStatus
// is set only when an answer had arrived before the failure.
struct DownloadFailure {
    std::string code;
    std::string message;
    std::optional<int64_t> httpStatus;
};

using DownloadResult = std::variant<DownloadSuccessMetadata, DownloadFailure>;

// Where a transfer writes, worked out and checked before anything is sent.
struct OutputLocation {
    // Inside the working directory as written, for the result.
    fs::path path;
    // The same place with the links of its folders resolved; what is written.
    fs::path resolved;
};

// The separator "/", the space and "%" are absent on purpose of the check in sanitizedFilename:
// whatever is not listed here becomes "_", so a name cannot add folders to a path.
constexpr std::string_view filenameCharacters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._-";

// Ends the call by throwing. Being noreturn, it lets callers go on after an if or a catch without
// a return of their own.
[[noreturn]] void refuse(const std::string& message)
{
    throw AgentError::invalidPlan(message);
}

[[noreturn]] void refuseOutsideWorkingDirectory()
{
    refuse("download_file output_path must stay within the working directory.");
}

// Compares text only, so both paths must be standardized first; a ".." left in the candidate would
// go unnoticed.
bool isWithin(const fs::path& base, const fs::path& candidate)
{
    const std::string& basePath = base.native();
    const std::string& candidatePath = candidate.native();
    if (candidatePath == basePath)
        return true;
    // The closing slash makes the match stop at a whole folder name: with base "/work/app",
    // "/work/app/a.txt" passes and "/work/application/a.txt" does not. A base of "/" already ends
    // in one and gets no second.
    const std::string prefix = basePath.ends_with('/') ? basePath : basePath + "/";
    return candidatePath.starts_with(prefix);
}

// Gives the part below the working directory, so "/work/app/data/a.csv" under "/work/app" becomes
// "data/a.csv". The directory itself gives ".", which confined() relies on to tell it from a file,
// and a path outside gives nothing.
std::optional<std::string> relativize(const fs::path& output, const fs::path& workingDirectory)
{
    if (output == workingDirectory)
        return ".";
    const std::string prefix = workingDirectory.native().ends_with('/') ? workingDirectory.native() : workingDirectory.native() + "/";
    if (output.native().starts_with(prefix))
        return output.native().substr(prefix.size());
    return std::nullopt;
}

bool existsAtPath(const fs::path& path)
{
    std::error_code error;
    // symlink_status does not follow a final link, so a link whose target is gone still counts as
    // existing. A status that cannot be read for another reason also counts, which errs towards
    // not overwriting.
    return fs::symlink_status(path, error).type() != fs::file_type::not_found;
}

// The folder's links resolved and held inside the working directory; a path whose
// folders lead elsewhere is refused like one that leaves it by "..".
OutputLocation confined(const fs::path& output, const fs::path& workingDirectory)
{
    // The textual test comes first because relativize() needs a path below the working directory;
    // links are dealt with only after it.
    if (!isWithin(workingDirectory, output))
        refuseOutsideWorkingDirectory();
    const auto relative = relativize(output, workingDirectory);
    if (!relative || *relative == ".")
        refuse("download_file output_path must name a file inside the working directory, not the directory itself.");
    fs::path resolved;
    try {
        resolved = SafeFs::resolveInside(workingDirectory, *relative);
    } catch (const FileSystemError&) {
        refuseOutsideWorkingDirectory();
    }
    std::error_code error;
    // is_directory follows links, so a link to a folder is refused too. An output that does not
    // exist yet gives false and passes.
    if (fs::is_directory(resolved, error))
        refuse("download_file output_path names an existing folder; give a file path instead.");
    return { output, resolved };
}

// Falls back to the process's current directory when no default is set or the default is not an
// existing folder. Either way the result is absolute and standardized, as the prefix comparisons
// in isWithin() and relativize() need.
fs::path resolveWorkingDirectory(const std::optional<fs::path>& defaultWorkingDirectory)
{
    std::error_code error;
    if (defaultWorkingDirectory && fs::is_directory(*defaultWorkingDirectory, error))
        return FileSystem::standardized(fs::absolute(*defaultWorkingDirectory));
    return FileSystem::standardized(fs::current_path());
}

// Picks the destination from the caller's path or, without one, from the last part of the URL's
// path below the artifact folder. Both ways end in confined(), so a derived name is held to the
// same rule as a given one.
OutputLocation resolveOutput(const std::optional<std::string>& explicitOutputPath, const Url& sourceURL, const fs::path& workingDirectory)
{
    if (explicitOutputPath) {
        const std::string trimmed = unicode::trimmingWhitespace(*explicitOutputPath);
        if (trimmed.empty())
            refuse("download_file output_path cannot be empty.");
        // Only a leading "/" makes a path absolute here. "~" is not expanded: "~/a.txt" names a
        // folder called "~" inside the working directory.
        const fs::path candidate = trimmed.starts_with('/') ? fs::path(trimmed) : workingDirectory / trimmed;
        // Standardizing before confined() folds ".." away, so "a/../../x" shows up as a path
        // outside and is refused.
        return confined(FileSystem::standardized(candidate), workingDirectory);
    }
    // Prefers the decoded path so that "my%20file.pdf" is cleaned as "my file.pdf" and saved as
    // "my_file.pdf"; the encoded form is used when no decoded one is available.
    const auto decodedPath = sourceURL.path().value_or(sourceURL.percentEncodedPath());
    const std::string name = DownloadFileTool::sanitizedFilename(PathComponents::lastPathComponent(decodedPath));
    return confined(FileSystem::standardized(workingDirectory / fs::path(DownloadFileTool::artifactFolder) / name), workingDirectory);
}

std::string sizeText(uint64_t bytes)
{
    return std::to_string(bytes);
}

DownloadFailure tooLarge(std::string_view what, uint64_t size, int64_t limit, std::optional<int64_t> httpStatus)
{
    return { "file_too_large", std::string(what) + " size " + sizeText(size) + " bytes exceeds max_bytes " + std::to_string(limit) + ".", httpStatus };
}

// Shared by the early checks and by the commit steps, so a clash reads the same whenever it is
// noticed.
DownloadFailure outputExists()
{
    return { "output_exists", "Output file already exists. Set overwrite=true to replace it.", std::nullopt };
}

bool isFileExistsError(const FileSystemError& error)
{
    return error.code() == std::errc::file_exists;
}

// The body streams into a hidden file beside the destination and is renamed into place
// once complete; a transfer that passes the limit ends there.
class HttpDownload {
public:
    // Keeps references to the session and the output location, so both must outlive this object.
    // The members below carry the state of a single transfer, which makes an instance good for one
    // run().
    HttpDownload(const HttpClient& session, const OutputLocation& output, bool overwrite, double timeoutSeconds, int64_t maxBytes)
        : m_session(session)
        , m_output(output)
        , m_overwrite(overwrite)
        , m_timeoutSeconds(timeoutSeconds)
        , m_maxBytes(maxBytes)
    {
    }

    DownloadResult run(const std::string& url, std::stop_token stopToken)
    {
        // Spares a request whose result could not be kept. The file may still appear during the
        // transfer, so commit() handles the clash once more.
        if (!m_overwrite && existsAtPath(m_output.resolved))
            return outputExists();
        HttpRequest request { .method = "GET", .url = url, .timeout = std::chrono::duration<double>(m_timeoutSeconds) };
        request.headers.set("User-Agent", std::string(DownloadFileTool::userAgent));
        try {
            m_session.stream(
                request, [&](const HttpResponse& head) { receiveHead(head); },
                [&](std::string_view bytes) { return receiveBody(bytes); }, stopToken);
        } catch (const CancellationError&) {
            // Cancellation is passed on as an exception and must not be turned into a failed
            // download result.
            throw;
        } catch (const HttpError& error) {
            return DownloadFailure { "download_failed", std::string("Download failed: ") + error.what(), std::nullopt };
        } catch (const FileSystemError& error) {
            return DownloadFailure { "write_failed", std::string("Failed writing downloaded file: ") + error.what(), m_status };
        }
        // The callbacks cannot return a result themselves, so they leave the reason in m_failure.
        // It has to be read before commit(), or a refused answer would be stored as a file.
        if (m_failure)
            return std::move(*m_failure);
        return commit();
    }

private:
    // Decides whether the body is wanted. The staged file is opened only after both checks pass,
    // so an error page or an oversized answer leaves m_file unset and receiveBody() stops at its
    // first bytes.
    void receiveHead(const HttpResponse& head)
    {
        m_status = head.statusCode;
        m_contentType = head.headers.value("Content-Type");
        if (!head.isSuccessful()) {
            m_failure = DownloadFailure { "download_http_error", "Download failed with HTTP status " + std::to_string(head.statusCode) + ".", m_status };
            return;
        }
        // An announced length past the limit ends the transfer before any byte is stored.
        if (const auto length = announcedLength(head); length && *length > uint64_t(m_maxBytes)) {
            m_failure = tooLarge("Downloaded file", *length, m_maxBytes, m_status);
            return;
        }
        m_file.emplace(m_output.resolved);
    }

    HttpClient::BodyAction receiveBody(std::string_view bytes)
    {
        if (m_failure || !m_file)
            return HttpClient::BodyAction::stop;
        // Tested before the append, so the staged file never grows past the limit. With a limit of
        // 100 and 90 bytes stored, a chunk of 20 fails and is reported as 110, while a chunk of 10
        // reaches exactly 100 and passes.
        if (m_file->size() + bytes.size() > uint64_t(m_maxBytes)) {
            m_failure = tooLarge("Downloaded file", m_file->size() + bytes.size(), m_maxBytes, m_status);
            m_file.reset();
            return HttpClient::BodyAction::stop;
        }
        m_file->append(bytes);
        return HttpClient::BodyAction::readMore;
    }

    // A missing, unreadable or negative length counts as not announced. The transfer then goes
    // ahead, and receiveBody() enforces the limit on the bytes that really arrive.
    static std::optional<uint64_t> announcedLength(const HttpResponse& head)
    {
        const auto text = head.headers.value("Content-Length");
        if (!text)
            return std::nullopt;
        const auto value = NumberText::parseInteger(unicode::trimmingWhitespace(*text));
        if (!value || *value < 0)
            return std::nullopt;
        return uint64_t(*value);
    }

    DownloadResult commit()
    {
        if (!m_file)
            m_file.emplace(m_output.resolved);
        const auto size = m_file->size();
        try {
            // With overwrite off, a file that appeared since the check in run() surfaces here as
            // file_exists and is reported as output_exists rather than as a write failure.
            m_file->commit(m_overwrite);
        } catch (const FileSystemError& error) {
            if (!m_overwrite && isFileExistsError(error))
                return outputExists();
            return DownloadFailure { "write_failed", std::string("Failed writing downloaded file: ") + error.what(), m_status };
        }
        return DownloadSuccessMetadata { int64_t(size), DownloadFileTool::inferMimeType(m_output.path, m_contentType), m_status };
    }

    const HttpClient& m_session;
    const OutputLocation& m_output;
    bool m_overwrite;
    double m_timeoutSeconds;
    int64_t m_maxBytes;
    // Set by receiveHead(), so a write failure before any answer carries no status.
    std::optional<int64_t> m_status;
    std::optional<std::string> m_contentType;
    std::optional<StagedFile> m_file;
    std::optional<DownloadFailure> m_failure;
};

// The file URL counterpart of HttpDownload. It has no timeout or stop token, and its checks run
// from source to size to destination before anything is written.
DownloadResult copyLocalFile(const fs::path& source, const OutputLocation& output, bool overwrite, int64_t maxBytes)
{
    std::error_code error;
    const auto status = fs::status(source, error);
    if (!fs::exists(status) || fs::is_directory(status))
        return DownloadFailure { "source_not_found", "Source file does not exist: " + source.string(), std::nullopt };
    // Only a regular file has a size to ask for; other kinds count as 0 here and pass the check
    // below, which is why the limit is handed to appendFile as well.
    const auto size = fs::is_regular_file(status) ? fs::file_size(source, error) : 0;
    // Must come before the comparison: a failed file_size returns the largest possible value,
    // which would read as a file that is too large.
    if (error)
        return DownloadFailure { "source_stat_failed", "Unable to inspect source file: " + error.message(), std::nullopt };
    if (size > uint64_t(maxBytes))
        return tooLarge("Source file", size, maxBytes, std::nullopt);
    const auto mimeType = DownloadFileTool::inferMimeType(output.path, std::nullopt);
    if (existsAtPath(output.resolved)) {
        // Source and destination being the same file counts as done, even with overwrite off, and
        // nothing is written. This has to precede the overwrite test, which would otherwise report
        // a clash of the file with itself.
        if (FileSystem::resolvingSymlinks(source) == FileSystem::resolvingSymlinks(output.resolved))
            return DownloadSuccessMetadata { int64_t(size), mimeType, std::nullopt };
        if (!overwrite)
            return outputExists();
    }
    try {
        StagedFile copy(output.resolved);
        copy.appendFile(source, uint64_t(maxBytes));
        // Reports the bytes actually copied, since the source may have changed after its size was
        // read.
        const auto copied = copy.size();
        copy.commit(overwrite);
        return DownloadSuccessMetadata { int64_t(copied), mimeType, std::nullopt };
    } catch (const FileSystemError& failure) {
        if (!overwrite && isFileExistsError(failure))
            return outputExists();
        return DownloadFailure { "copy_failed", std::string("Failed copying local file: ") + failure.what(), std::nullopt };
    }
}

// The limits and defaults are written out as numbers here and again in the messages of run(),
// apart from the constants it checks against. Change them together.
AnyCodableValue inputSchema()
{
    return AnyCodableValue::parse(R"({
        "type": "object",
        "properties": {
            "url": { "type": "string", "description": "Source URL to download. Supports http(s) and file URLs." },
            "output_path": {
                "type": "string",
                "description": "Optional output file path. Relative paths are resolved from the working directory. Must remain inside it."
            },
            "overwrite": { "type": "boolean", "description": "Replace existing output file when true.", "default": false },
            "timeout_seconds": {
                "type": "number",
                "description": "Network timeout in seconds for http(s) downloads.",
                "exclusiveMinimum": 0.0,
                "maximum": 300.0,
                "default": 30.0
            },
            "max_bytes": {
                "type": "integer",
                "description": "Maximum allowed file size in bytes.",
                "exclusiveMinimum": 0,
                "maximum": 524288000,
                "default": 52428800
            }
        },
        "required": ["url"]
    })");
}

AnyCodableValue outputSchema()
{
    return AnyCodableValue::parse(R"({
        "type": "object",
        "properties": {
            "status": { "type": "string", "enum": ["ok", "error"] },
            "error_code": { "type": "string" },
            "message": { "type": "string" },
            "url": { "type": "string" },
            "path": { "type": "string" },
            "relative_path": { "type": "string" },
            "filename": { "type": "string" },
            "size_bytes": { "type": "integer" },
            "mime_type": { "type": "string" },
            "http_status": { "type": "integer" }
        },
        "required": ["status", "url"]
    })");
}

} // namespace

// Without a session the tool points at the shared client through a shared_ptr with no owner, so
// destroying the tool does not delete that client. A session passed in is kept alive by the tool.
DownloadFileTool::DownloadFileTool(std::optional<fs::path> defaultWorkingDirectory, std::shared_ptr<const HttpClient> session)
    : m_spec {
        .name = "download_file",
        .summary = "Download a URL (or copy file:// URL) into the project workspace for later tools.",
        .inputSchema = inputSchema(),
        .outputSchema = outputSchema(),
        .examples = JsonArray {
            JsonObject { { "url", "https://example.com/assets/chart.png" } },
            JsonObject { { "url", "https://example.com/paper.pdf" }, { "output_path", "papers/geometry-grounded-gs.pdf" }, { "overwrite", true } },
        },
        .notes = "Writes inside the working directory only. When output_path is omitted, saves into hidden Tolvin-managed artifacts under "
                 ".tolvin/artifacts/downloads. Use output_path only when the user explicitly asks for a user-visible project file.",
        .execution = AgentToolExecutionMode::serial,
    }
    , m_defaultWorkingDirectory(std::move(defaultWorkingDirectory))
    , m_session(session ? std::move(session) : std::shared_ptr<const HttpClient>(std::shared_ptr<void>(), &HttpClient::shared()))
{
}

// Validates everything first, then touches the disk, then transfers. A caller must expect both an
// exception, for refused arguments or cancellation, and a result with status "error".
AnyCodableValue DownloadFileTool::run(const AnyCodableValue& input, const AgentToolContext&, std::stop_token stopToken)
{
    const auto request = decode<Request>(input);
    const std::string url = unicode::trimmingWhitespace(request.url);
    const auto sourceURL = Url::parse(url);
    if (url.empty() || !sourceURL)
        refuse("download_file requires a valid url.");
    const double timeoutSeconds = request.timeoutSeconds.value_or(defaultTimeoutSeconds);
    // Written as a negated range so that NaN, for which every comparison is false, is refused too.
    // 300 is accepted and 0 is not.
    if (!(timeoutSeconds > 0 && timeoutSeconds <= maximumTimeoutSeconds))
        refuse("download_file timeout_seconds must be in (0, 300].");
    const int64_t maxBytes = request.maxBytes.value_or(defaultMaxBytes);
    // The transfer code casts this limit to uint64_t, where a negative value would turn into a
    // huge one, so the lower bound must hold before it is passed on.
    if (maxBytes < 1 || maxBytes > maximumMaxBytes)
        refuse("download_file max_bytes must be in (0, 524288000].");

    const fs::path workingDirectory = resolveWorkingDirectory(m_defaultWorkingDirectory);
    const OutputLocation output = resolveOutput(request.outputPath, *sourceURL, workingDirectory);

    const auto fail = [&](DownloadFailure failure) {
        return Response {
            .status = "error",
            .errorCode = std::move(failure.code),
            .message = std::move(failure.message),
            .url = url,
            .httpStatus = failure.httpStatus,
        }.toJSON().roundTripped();
    };
    try {
        // Creates the folder with its links already resolved, the same one the staged file goes
        // to, not the path as the caller wrote it.
        FileSystem::createDirectories(output.resolved.parent_path());
    } catch (const FileSystemError& error) {
        return fail({ "output_directory_create_failed", std::string("Failed creating output directory: ") + error.what(), std::nullopt });
    }
    // A folder made meanwhile could be a link; what is written must still be inside.
    if (!FileSystem::isContained(output.resolved.parent_path(), workingDirectory))
        refuseOutsideWorkingDirectory();

    DownloadResult result;
    if (sourceURL->isFileURL()) {
        const auto source = sourceURL->filePath();
        result = source ? copyLocalFile(*source, output, request.overwrite.value_or(false), maxBytes)
                        : DownloadFailure { "source_not_found", "Source file does not exist: " + sourceURL->path().value_or(url), std::nullopt };
    } else {
        const std::string scheme = unicode::lowercased(sourceURL->scheme().value_or(""));
        if (scheme != "http" && scheme != "https")
            return fail({ "unsupported_scheme", "download_file supports only http(s) and file URLs.", std::nullopt });
        HttpDownload download(*m_session, output, request.overwrite.value_or(false), timeoutSeconds, maxBytes);
        result = download.run(url, stopToken);
    }
    if (auto* failure = std::get_if<DownloadFailure>(&result))
        return fail(std::move(*failure));
    const auto& success = std::get<DownloadSuccessMetadata>(result);
    // Reports the path as written inside the working directory rather than the resolved one, so
    // relativize() finds its prefix and relative_path matches what the caller asked for.
    return Response {
        .status = "ok",
        .url = url,
        .path = output.path.string(),
        .relativePath = relativize(output.path, workingDirectory),
        .filename = output.path.filename().string(),
        .sizeBytes = success.sizeBytes,
        .mimeType = success.mimeType,
        .httpStatus = success.httpStatus,
    }.toJSON().roundTripped();
}

// The server's header wins over the file name, and parameters are cut off: "Text/HTML;
// charset=utf-8" gives "text/html". A header that is blank before its first parameter falls
// through to the extension.
std::string DownloadFileTool::inferMimeType(const fs::path& path, const std::optional<std::string>& contentTypeHeader)
{
    if (contentTypeHeader) {
        std::string_view header = *contentTypeHeader;
        while (header.starts_with(';'))
            header.remove_prefix(1);
        const std::string first = unicode::trimmingWhitespace(header.substr(0, header.find(';')));
        if (!first.empty())
            return unicode::lowercased(first);
    }
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 14> types { {
        { "jpg", "image/jpeg" }, { "jpeg", "image/jpeg" }, { "png", "image/png" }, { "gif", "image/gif" }, { "webp", "image/webp" },
        { "svg", "image/svg+xml" }, { "pdf", "application/pdf" }, { "json", "application/json" }, { "csv", "text/csv" },
        { "txt", "text/plain" }, { "md", "text/plain" }, { "mp4", "video/mp4" }, { "mov", "video/quicktime" }, { "", "application/octet-stream" },
    } };
    const std::string extension = unicode::lowercased(PathComponents::pathExtension(path.string()));
    for (const auto& [candidate, type] : types) {
        // The entry with an empty extension is skipped, so a name without an extension reaches the
        // fallback below like an unknown one.
        if (!candidate.empty() && candidate == extension)
            return std::string(type);
    }
    return "application/octet-stream";
}

// Makes a single plain file name from the end of a URL path, replacing each character outside the
// allowed set by one "_": "chart (1).png" becomes "chart__1_.png". If no usable name is left, a
// random one is used, so unnamed downloads do not collide.
std::string DownloadFileTool::sanitizedFilename(std::string_view lastPathComponent)
{
    const std::string trimmed = unicode::trimmingWhitespace(lastPathComponent);
    const std::string generated = "download-" + Uuid::random().uppercaseString() + ".bin";
    if (trimmed.empty() || trimmed == "/")
        return generated;
    std::string name;
    for (const char32_t scalar : unicode::scalars(trimmed)) {
        // The ASCII test must come before the cast, which keeps only the low byte: U+0141 would
        // otherwise be cut to 0x41 and pass as "A".
        const bool isAllowed = scalar < 0x80 && filenameCharacters.find(char(scalar)) != std::string_view::npos;
        name += isAllowed ? char(scalar) : '_';
    }
    // "." and ".." would name a folder, not a file.
    if (name.empty() || name == "." || name == "..")
        return generated;
    return name;
}

} // namespace tolvin
