/*
 * Checks that shared holders of a lock keep an exclusive one waiting, and that a stop token ends a
 * wait. The competing acquire runs in std::async, so the test can release or stop it meanwhile and
 * get() passes on its exception.
 */
#include "Platform/FileLock.hpp"

#include <gtest/gtest.h>

#include <future>
#include <optional>

namespace tolvin {
namespace {

TEST(FileLock, SharedHoldersExcludeAnExclusiveOne)
{
    const TemporaryDirectory folder("tolvin-lock");
    const auto path = folder.path() / "runtime.lock";
    std::optional<FileLock> first = FileLock::acquire(path, FileLock::Mode::shared);
    std::optional<FileLock> second = FileLock::acquire(path, FileLock::Mode::shared);

    std::stop_source stop;
    auto exclusive = std::async(std::launch::async, [&] { return FileLock::acquire(path, FileLock::Mode::exclusive, stop.get_token()); });
    // No result after 200ms means the acquire is blocked; both shared holders must go before it
    // can succeed.
    EXPECT_EQ(exclusive.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    first.reset();
    second.reset();
    EXPECT_NO_THROW(exclusive.get());
}

TEST(FileLock, AWaitEndsWhenStopped)
{
    const TemporaryDirectory folder("tolvin-lock");
    const auto path = folder.path() / "runtime.lock";
    const auto held = FileLock::acquire(path, FileLock::Mode::exclusive);
    std::stop_source stop;
    auto waiting = std::async(std::launch::async, [&] { FileLock::acquire(path, FileLock::Mode::shared, stop.get_token()); });
    // The stop may come before or during the wait; held stays locked, so cancellation is the only
    // way out.
    stop.request_stop();
    EXPECT_THROW(waiting.get(), CancellationError);
    EXPECT_THROW(FileLock::acquire(folder.path() / "missing" / "x.lock", FileLock::Mode::shared), FileSystemError);
}

} // namespace
} // namespace tolvin
