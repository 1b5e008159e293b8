// Shared pieces of the image tool tests: configurations, a recording transport, small
// valid images.
#pragma once

#include "Agent/Tools/ImageGeneration/ImageGenerationTool.hpp"
#include "Platform/Base64.hpp"
#include "Platform/ImageCodec.hpp"

#include <mutex>
#include <string>
#include <vector>

namespace tolvin::testing {

// The base address has to parse, as the result is dereferenced unchecked. The model name given
// below is not the one in the image requests; the tests expect "gemini-3.1-flash-image-preview"
// there with the default `flash`.
inline LLMConfiguration geminiConfiguration(std::string baseURL = "https://generativelanguage.test/v1beta", std::optional<std::string> apiKey = "test-key",
    LLMConfiguration::ImageGenerationModel model = LLMConfiguration::ImageGenerationModel::flash)
{
    return LLMConfiguration(LLMProvider::remote, "gemini-3-flash-preview", *Url::parse(baseURL), std::move(apiKey),
        LLMConfiguration::APIType::geminiGenerateContent, model, std::nullopt, "gemini.generateContent");
}

// Differs from the direct configuration in address and key alone. The query is there on purpose:
// the whole-call test expects the proxy address to be posted to unchanged, "?region=eu" included.
inline LLMConfiguration proxyConfiguration(std::optional<std::string> apiKey = "proxy-secret")
{
    return geminiConfiguration("http://127.0.0.1:8080/api/llm/proxy?region=eu", std::move(apiKey));
}

// Answers every request with `respond` and keeps the requests it saw.
class RecordingTransport {
public:
    using Responder = std::function<HttpResponse(const HttpRequest&)>;

    explicit RecordingTransport(Responder respond) : m_state(std::make_shared<State>()) { m_state->respond = std::move(respond); }

    ImageGenerationTool::Transport transport() const
    {
        // The function shares ownership of the state, so it stays valid after this object is gone,
        // and all copies of it record into the same lists.
        return [state = m_state](const HttpRequest& request, std::optional<size_t> maximumBodyBytes, std::stop_token) {
            // Held while the responder runs, so requests are answered one at a time. A responder
            // must not call `requests()` or `limits()`, which would wait for this same lock.
            const std::lock_guard lock(state->mutex);
            // Recorded before the answer is made, so a request whose responder throws is still
            // seen.
            state->requests.push_back(request);
            state->limits.push_back(maximumBodyBytes);
            return state->respond(request);
        };
    }
    std::vector<HttpRequest> requests() const
    {
        // Returns a copy taken under the lock. Callers should keep elements by value, since a
        // reference into the temporary list would dangle.
        const std::lock_guard lock(m_state->mutex);
        return m_state->requests;
    }
    std::vector<std::optional<size_t>> limits() const
    {
        const std::lock_guard lock(m_state->mutex);
        return m_state->limits;
    }

private:
    struct State {
        std::mutex mutex;
        Responder respond;
        std::vector<HttpRequest> requests;
        std::vector<std::optional<size_t>> limits;
    };
    std::shared_ptr<State> m_state;
};

inline HttpResponse jsonResponse(int status, std::string body)
{
    HttpResponse response;
    response.statusCode = status;
    response.headers.set("Content-Type", "application/json");
    // The body is not checked, which lets tests send broken JSON or HTML under a JSON content
    // type.
    response.body = std::move(body);
    return response;
}

// A decodable PNG of `width` × `height` red pixels.
inline std::string pngImage(uint32_t width = 2, uint32_t height = 2)
{
    // Four bytes a pixel, so 2 × 2 makes 16. Widening the width first keeps the product out of
    // 32-bit arithmetic.
    RasterImage image { width, height, std::vector<uint8_t>(size_t(width) * height * 4, 0) };
    for (size_t index = 0; index < image.rgba.size(); index += 4) {
        image.rgba[index] = 255;
        // The buffer starts as zeros, so without this the pixels would be fully transparent.
        image.rgba[index + 3] = 255;
    }
    std::string png;
    ImageCodec::appendPNG(image, png);
    return png;
}

// A 1 × 1 GIF.
inline std::string gifImage()
{
    // The length is passed because the data contains zero bytes; without it the string would end
    // at the first one, after seven characters.
    static const std::string gif("GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xFF\xFF\xFF\x21\xF9\x04\x01\x00\x00\x00\x00\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x01\x44\x00\x3B", 43);
    return gif;
}

inline std::string base64(std::string_view bytes)
{
    return Base64::encode(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

} // namespace tolvin::testing
