#include "Agent/Tools/PythonRuntime/PythonExecErrorClassifier.hpp"

namespace tolvin {

bool PythonExecErrorClassifier::isSandboxBlocked(std::string_view, std::string_view)
{
    return false;
}

} // namespace tolvin
