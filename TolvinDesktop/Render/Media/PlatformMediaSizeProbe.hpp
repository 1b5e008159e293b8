// The media size probe the application runs on: image sizes from gdk-pixbuf (the file's
// header for local files; remote images fetched over http(s), at most `maximumRemoteBytes`
// and `remoteTimeLimit`), video sizes from GStreamer's discoverer, each on a worker thread
// of its own, answered on the main executor.
#pragma once

#include "Model/ViewModels/MediaSizeProbe.hpp"
#include "Platform/SerialExecutor.hpp"

#include <chrono>
#include <cstddef>
#include <memory>

namespace tolvin {
class HttpClient;
}

namespace tolvin::desktop {

class PlatformMediaSizeProbe final : public MediaSizeProbe {
public:
    static constexpr size_t maximumRemoteBytes = size_t(32) << 20;
    static constexpr std::chrono::seconds remoteTimeLimit { 20 };
    static constexpr std::chrono::seconds videoTimeLimit { 10 };

    // `http` must outlive the probe; null: the process's shared client.
    explicit PlatformMediaSizeProbe(Executor& mainExecutor, HttpClient* http = nullptr);
    ~PlatformMediaSizeProbe() override;

    void imageSize(const Url& url, Completion completion) override;
    void videoSize(const Url& url, Completion completion) override;

    // The work itself, blocking (what the worker runs).
    static std::optional<Size> readImageSize(const Url& url, const HttpClient& http);
    // A local picture's size from its file's header, quick enough for the main loop; none
    // for any other address, an unreadable file or a size that is not positive both ways.
    static std::optional<Size> readLocalImageSize(const Url& url);
    static std::optional<Size> readVideoSize(const Url& url);

private:
    Executor& m_mainExecutor;
    HttpClient* m_http;
    std::unique_ptr<SerialExecutor> m_imageWorker;
    std::unique_ptr<SerialExecutor> m_videoWorker;
};

} // namespace tolvin::desktop
