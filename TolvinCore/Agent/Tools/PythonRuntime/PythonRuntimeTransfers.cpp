// Reading manifests and archives from files and the web, and unpacking archives.
#include "Agent/Tools/PythonRuntime/PythonRuntimeManager.hpp"

#include "Agent/Tools/PythonRuntime/PythonRuntimeError.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/Http.hpp"
#include "Platform/NumberText.hpp"
#include "Platform/Unicode.hpp"

#include <cmath>
#include <fstream>

namespace tolvin {

namespace fs = std::filesystem;

namespace {

fs::path localPath(const Url& location)
{
    auto path = location.filePath();
    if (!path)
        throw PythonRuntimeError::io("Cannot read non-local file location " + location.string());
    return *path;
}

// The size of a local file; throws FileSystemError.
int64_t fileSize(const fs::path& path)
{
    std::error_code error;
    const auto size = fs::file_size(path, error);
    if (error)
        throw FileSystemError("read the size of", path, error);
    return static_cast<int64_t>(size);
}

// The announced body length, when the reply gives a usable one.
std::optional<int64_t> contentLength(const HttpResponse& head)
{
    const auto value = head.headers.value("Content-Length");
    if (!value)
        return std::nullopt;
    return NumberText::parseInteger(unicode::trimmingWhitespace(*value));
}

// Streams `location` to `onBody`, failing as soon as the status is not 2xx or more than
// `maxBytes` are announced or have arrived.
void transfer(const HttpClient& client, const HttpRequest& request, int64_t maxBytes,
    const std::function<void(std::string_view)>& onBody, std::stop_token stop)
{
    int64_t received = 0;
    client.stream(
        request,
        [&](const HttpResponse& head) {
            if (!head.isSuccessful())
                throw PythonRuntimeError::badStatusCode(head.statusCode);
            if (const auto length = contentLength(head); length && *length > 0 && *length > maxBytes)
                throw PythonRuntimeError::downloadTooLarge(maxBytes);
        },
        [&](std::string_view bytes) {
            received += static_cast<int64_t>(bytes.size());
            if (received > maxBytes)
                throw PythonRuntimeError::downloadTooLarge(maxBytes);
            onBody(bytes);
            return HttpClient::BodyAction::readMore;
        },
        stop);
}

// The tool at its usual place; merged-/usr systems have both.
std::string systemTool(std::string_view name)
{
    const auto usrBin = "/usr/bin/" + std::string(name);
    std::error_code error;
    return fs::exists(usrBin, error) ? usrBin : "/bin/" + std::string(name);
}

} // namespace

std::string PythonRuntimeManager::fetchData(const Url& location, double timeoutSeconds, int64_t maxBytes, std::stop_token stop) const
{
    if (location.isFileURL()) {
        const auto path = localPath(location);
        if (fileSize(path) > maxBytes)
            throw PythonRuntimeError::downloadTooLarge(maxBytes);
        auto bytes = FileSystem::readRegularFile(path);
        if (static_cast<int64_t>(bytes.size()) > maxBytes)
            throw PythonRuntimeError::downloadTooLarge(maxBytes);
        return bytes;
    }
    HttpRequest request;
    request.url = location.string();
    if (timeoutSeconds > 0 && std::isfinite(timeoutSeconds))
        request.timeout = std::chrono::duration<double>(timeoutSeconds);
    std::string body;
    const auto fetch = [&](std::stop_token token) {
        body.clear();
        transfer(*m_host.httpClient, request, maxBytes, [&](std::string_view bytes) { body.append(bytes); }, token);
    };
    if (timeoutSeconds > 0)
        withTimeout(timeoutSeconds, fetch, stop);
    else
        fetch(stop);
    return body;
}

void PythonRuntimeManager::downloadArchive(const Url& source, const Path& destination, double timeoutSeconds,
    int64_t maxBytes, std::stop_token stop) const
{
    std::error_code error;
    if (fs::exists(fs::symlink_status(destination, error))) {
        fs::remove(destination, error);
        if (error)
            throw FileSystemError("remove", destination, error);
    }
    if (source.isFileURL()) {
        const auto path = localPath(source);
        if (fileSize(path) > maxBytes)
            throw PythonRuntimeError::downloadTooLarge(maxBytes);
        fs::copy_file(path, destination, error);
        if (error)
            throw FileSystemError("copy the archive to", destination, error);
        return;
    }
    HttpRequest request;
    request.url = source.string();
    try {
        std::ofstream file(destination, std::ios::binary | std::ios::trunc);
        if (!file)
            throw FileSystemError("create", destination, std::make_error_code(std::errc::io_error));
        const auto download = [&](std::stop_token token) {
            transfer(*m_host.httpClient, request, maxBytes, [&](std::string_view bytes) {
                if (!file.write(bytes.data(), static_cast<std::streamsize>(bytes.size())))
                    throw FileSystemError("write", destination, std::make_error_code(std::errc::io_error));
            }, token);
        };
        if (timeoutSeconds > 0)
            withTimeout(timeoutSeconds, download, stop);
        else
            download(stop);
        file.close();
        if (!file)
            throw FileSystemError("write", destination, std::make_error_code(std::errc::io_error));
    } catch (...) {
        fs::remove(destination, error);
        throw;
    }
}

void PythonRuntimeManager::extractArchive(const Path& archive, const Path& destination, double timeoutSeconds,
    std::stop_token stop) const
{
    const auto fileName = archive.filename().string();
    const auto name = unicode::lowercased(fileName);
    std::string tool;
    std::vector<std::string> arguments;
    if (name.ends_with(".zip")) {
        tool = systemTool("unzip");
        arguments = { "-q", "-o", archive.string(), "-d", destination.string() };
    } else if (name.ends_with(".tar.gz") || name.ends_with(".tgz")) {
        tool = systemTool("tar");
        arguments = { "-xzf", archive.string(), "-C", destination.string(), "--no-same-owner" };
    } else if (name.ends_with(".tar")) {
        tool = systemTool("tar");
        arguments = { "-xf", archive.string(), "-C", destination.string(), "--no-same-owner" };
    } else {
        throw PythonRuntimeError::unpackFailed("Unsupported archive format for " + fileName);
    }
    const auto execution = m_host.processRunner.run(tool, arguments, destination, m_host.environment(), timeoutSeconds, 8000, stop);
    if (execution.exitCode != 0)
        throw PythonRuntimeError::unpackFailed(execution.standardError.empty() ? execution.standardOutput : execution.standardError);
}

} // namespace tolvin
