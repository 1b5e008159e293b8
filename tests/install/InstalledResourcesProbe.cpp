// Run against an installed core library (tests/install, scripts/check-readme): prints
// where each bundled resource was found, and fails when one is missing or was found
// anywhere but in the installed resource folder given as the only argument.
#include "Agent/Workspace/Cards/WorkspaceCardContractRegistry.hpp"
#include "Resources/TolvinCoreResourceLocator.hpp"

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <installed resource folder>\n", argv[0]);
        return 2;
    }
    const std::string installed = argv[1];
    int failures = 0;
    for (const char* resource : { "BundledSkills", "CardContracts/current.json", "LinkPreviewGenerator/pipeline.json", "MessagesStructured/pipeline.json" }) {
        const auto found = tolvin::TolvinCoreResourceLocator::resourceURL(resource, {});
        const bool inInstalledTree = found && found->string().starts_with(installed + "/");
        std::printf("%s: %s\n", resource, found ? found->c_str() : "not found");
        failures += inInstalledTree ? 0 : 1;
    }
    // A real consumer: the card contract loads from the resources.
    try {
        std::printf("card contract version: %lld\n", static_cast<long long>(tolvin::WorkspaceCardContractRegistry::currentVersion()));
    } catch (const std::exception& error) {
        std::printf("card contract: %s\n", error.what());
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}
