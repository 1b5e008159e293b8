// Helpers for the tests of the page capture services: a browser opener that records what
// it was asked to open, and the addresses of a page's images.
#pragma once

#include "Data/Model/NormalizedPayload.hpp"
#include "Platform/UrlOpener.hpp"

#include <functional>
#include <string>
#include <vector>

namespace tolvin::testing {

// Records each address; `onOpen`, when set, runs next and may throw in place of opening.
class FakeUrlOpener final : public UrlOpener {
public:
    void open(const Url& url) override
    {
        opened.push_back(url.string());
        if (onOpen)
            onOpen(url);
    }

    std::function<void(const Url&)> onOpen;
    std::vector<std::string> opened;
};

// The addresses of the page's images, in order.
inline std::vector<std::string> imageURLs(const NormalizedPayload& payload)
{
    std::vector<std::string> urls;
    for (const auto& image : payload.images)
        urls.push_back(image.url);
    return urls;
}

} // namespace tolvin::testing
