// tolvin-safari-harness: serves one Safari extension request read from standard input
// (the input items as JSON, see SafariExtensionHandler) and prints the reply. Linux has no
// Safari, so nothing here opens a page; the harness feeds the app group's queue as the
// extension's native side would.
#include "TolvinHosts/SafariHandler/SafariExtensionHandler.hpp"

#include <iostream>
#include <iterator>
#include <string>

int main()
{
    const std::string request { std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>() };
    const auto handler = tolvin::hosts::SafariExtensionHandler::make({ .log = [](std::string_view line) {
        std::cerr << "[TolvinSafari] " << line << '\n';
    } });
    std::cout << handler->beginRequest(request) << '\n';
    return 0;
}
