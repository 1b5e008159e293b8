/*
 * Holds one logger, built on first use and shared afterwards.
 */
#include "Agent/Tools/PythonRuntime/PythonRuntimeLog.hpp"

namespace tolvin {

const Logger& pythonRuntimeLogger()
{
    static const Logger log { "com.tolvin.core", "PythonRuntime" };
    return log;
}

} // namespace tolvin
