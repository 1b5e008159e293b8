// The stop token of the work the calling thread runs, for calls deep inside that work which
// wait on something outside the process (a child process) and should give up once the
// work's owner has gone, without a token handed down through every layer between.
#pragma once

#include <stop_token>

namespace tolvin {

struct ThreadStop {
    ThreadStop() = delete;

    // The token set by the innermost Scope on this thread; one that can never be stopped
    // outside any Scope.
    static std::stop_token current();

    // Sets `token` as the calling thread's for its lifetime, then restores the previous one.
    class Scope {
    public:
        explicit Scope(std::stop_token token);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        std::stop_token m_previous;
    };
};

} // namespace tolvin
