#include "LLM/LogSafeURL.hpp"

namespace tolvin {

std::string logSafeURL(const Url& url)
{
    std::string text;
    if (url.scheme())
        text += *url.scheme() + ":";
    if (const auto& authority = url.authority()) {
        const size_t userInfoEnd = authority->rfind('@');
        text += "//";
        text += userInfoEnd == std::string::npos ? *authority : authority->substr(userInfoEnd + 1);
    }
    text += url.percentEncodedPath();
    return text;
}

std::string logSafeURLText(std::string_view text)
{
    const auto url = Url::parse(text);
    if (!url || !url->scheme())
        return std::string(text);
    return logSafeURL(*url);
}

} // namespace tolvin
