// Named notifications between the application's views, view models and services, with
// typed user information and synchronous delivery on the main thread.
//
//     NotificationToken token = center.addObserver(CanvasNotifications::scrollToPoint, nullptr,
//         [weak](const Notification& notification) {
//             if (const Point* point = notification.userInfo.get<Point>("point")) ...
//         });
//     center.post(CanvasNotifications::scrollToPoint, nullptr, { { "point", Point { 10, 20 } } });
#pragma once

#include "Platform/Executor.hpp"
#include "Platform/Geometry.hpp"
#include "Platform/Signal.hpp"
#include "Platform/Url.hpp"
#include "Platform/Uuid.hpp"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tolvin::desktop {

// A notification's name; equal names are equal texts, however they were made.
struct NotificationName {
    std::string rawValue;

    bool operator==(const NotificationName&) const = default;
    auto operator<=>(const NotificationName&) const = default;
};

using UuidList = std::vector<Uuid>;
using StringList = std::vector<std::string>;
// One value of a notification's user information. Sizes, zoom factors and other
// floating-point values are Double; integers are Int64.
using UserInfoValue = std::variant<Uuid, UuidList, std::string, StringList, bool, int64_t, double, Point, Url>;

// Keys to typed values. Readers ask for the type they expect and get nothing when the
// key is missing or holds another type, so an observer never fails on a bad post.
class UserInfo {
public:
    UserInfo() = default;
    UserInfo(std::initializer_list<std::pair<std::string_view, UserInfoValue>> values)
    {
        for (const auto& [key, value] : values)
            set(key, value);
    }

    template<typename T>
    const T* get(std::string_view key) const
    {
        const auto found = m_values.find(key);
        return found == m_values.end() ? nullptr : std::get_if<T>(&found->second);
    }

    void set(std::string_view key, UserInfoValue value) { m_values.insert_or_assign(std::string(key), std::move(value)); }
    bool contains(std::string_view key) const { return m_values.find(key) != m_values.end(); }
    bool isEmpty() const { return m_values.empty(); }
    size_t size() const { return m_values.size(); }

    bool operator==(const UserInfo&) const = default;

private:
    std::map<std::string, UserInfoValue, std::less<>> m_values;
};

struct Notification {
    NotificationName name;
    // The poster, compared by identity only; null when posted without one.
    const void* object = nullptr;
    UserInfo userInfo;
};

// Ends the observation it was returned for when destroyed (or on reset()).
using NotificationToken = Connection;

// Lives on the main thread: observers are called there, synchronously, in the order they
// were added. An observer may add or remove observers while a post is delivered: one
// removed meanwhile is skipped, one added meanwhile waits for the next post.
class NotificationCenter {
public:
    // `mainExecutor` carries posts made from worker threads; it must outlive the centre.
    explicit NotificationCenter(Executor& mainExecutor);
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // The application's centre, on Executor::main().
    static NotificationCenter& defaultCenter();

    // Observes `name` as posted by `object`, or by anyone when `object` is null.
    [[nodiscard]] NotificationToken addObserver(const NotificationName& name, const void* object,
        std::function<void(const Notification&)> observer);

    // Delivers to the matching observers before returning. Main thread only.
    void post(const NotificationName& name, const void* object = nullptr, UserInfo userInfo = {});
    // Posts from any thread through the main executor; notifications posted so from one
    // thread arrive in order. Nothing arrives once the centre is gone.
    void postFromWorker(NotificationName name, const void* object = nullptr, UserInfo userInfo = {});

private:
    struct Observers;

    Executor& m_mainExecutor;
    std::shared_ptr<Observers> m_observers;
};

} // namespace tolvin::desktop
