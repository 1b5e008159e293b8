// The managed Python runtime's log: subsystem "com.tolvin.core", category "PythonRuntime".
// Lines whose wording is fixed carry it in their `message` field.
#pragma once

#include "Platform/Log.hpp"

namespace tolvin {

const Logger& pythonRuntimeLogger();

} // namespace tolvin
