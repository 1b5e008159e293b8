// Run against an installed core library (tests/install, scripts/check-readme): prints
// where each bundled resource was found, and fails when one is missing or was found
// anywhere but in the installed resource folder given as the only argument. The same goes
// for the Python runtime's bundle folder and the desktop's font configuration, which are
// installed into that folder too.
#include "Agent/Tools/PythonRuntime/PythonRuntimeManager.hpp"
#include "Agent/Workspace/Cards/WorkspaceCardContractRegistry.hpp"
#include "Resources/TolvinCoreResourceLocator.hpp"
#include "UI/Kit/FontConfiguration.hpp"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <installed resource folder>\n", argv[0]);
        return 2;
    }
    const std::string installed = argv[1];
    int failures = 0;
    const auto check = [&](const std::string& name, const std::optional<std::filesystem::path>& found) {
        const bool inInstalledTree = found && (found->string() == installed || found->string().starts_with(installed + "/"));
        std::printf("%s: %s\n", name.c_str(), found ? found->c_str() : "not found");
        failures += inInstalledTree ? 0 : 1;
    };
    for (const char* resource : { "BundledSkills", "CardContracts/current.json", "LinkPreviewGenerator/pipeline.json", "MessagesStructured/pipeline.json" })
        check(resource, tolvin::TolvinCoreResourceLocator::resourceURL(resource, {}));
    check("Python runtime resources", tolvin::PythonRuntimeManager::Host::defaultResourcesDirectory());
    check("fonts.conf", tolvin::desktop::FontConfiguration::projectFile());
    // A real consumer: the card contract loads from the resources.
    try {
        std::printf("card contract version: %lld\n", static_cast<long long>(tolvin::WorkspaceCardContractRegistry::currentVersion()));
    } catch (const std::exception& error) {
        std::printf("card contract: %s\n", error.what());
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}
