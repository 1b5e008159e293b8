/*
 * Keeps one stop token per thread; nested scopes swap theirs in and put the previous one back,
 * innermost first.
 */
#include "Platform/ThreadStop.hpp"

#include <utility>

namespace tolvin {

namespace {

thread_local std::stop_token t_current;

} // namespace

std::stop_token ThreadStop::current()
{
    return t_current;
}

ThreadStop::Scope::Scope(std::stop_token token)
    : m_previous(std::exchange(t_current, std::move(token)))
{
}

ThreadStop::Scope::~Scope()
{
    t_current = std::move(m_previous);
}

} // namespace tolvin
