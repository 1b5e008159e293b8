// The failure of a process runner to start an outside program.
#pragma once

#include "Platform/Error.hpp"

#include <string>

namespace tolvin {

// `what()` is the system's reason alone; callers build their own messages around it.
class CoreCodexCLIProcessError : public Error {
public:
    enum class Kind { launchFailed };

    static CoreCodexCLIProcessError launchFailed(std::string reason)
    {
        return CoreCodexCLIProcessError(Kind::launchFailed, std::move(reason));
    }

    Kind kind() const { return m_kind; }
    std::string reason() const { return what(); }

private:
    CoreCodexCLIProcessError(Kind kind, std::string reason) : Error(std::move(reason)), m_kind(kind) { }

    Kind m_kind;
};

} // namespace tolvin
