/*
 * Checks how notifications travel from a post to the observers registered for their name. An
 * observer is held by a token, may be limited to one sender object, and reads typed values out of
 * the user info. A post made directly runs the observers before it returns, while a post from a
 * worker thread waits in the main executor until the pump runs it. The tests also fix what happens
 * when the set of observers changes during a delivery, and when the centre is destroyed with a
 * post still queued.
 */
#include "Model/Kit/CanvasNotifications.hpp"
#include "Model/Kit/NotificationCenter.hpp"

#include "support/desktop/MainLoopPump.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace tolvin;
using namespace tolvin::desktop;
using tolvin::desktop::testing::MainLoopPump;
using ::testing::ElementsAre;
using Key = CanvasNotifications::Key;

TEST(NotificationCenter, NamesAreTheirMembersTextsAndAStringPostReachesTheirObservers)
{
    // Both the texts and their order are compared, so adding, renaming or moving a name in
    // allNames() has to be matched here.
    const std::vector<std::string> expected {
        "appShellToggleProjectsSidebar", "appShellToggleRightSidebar", "cardHeightChanged", "cardPositionChanged",
        "animateZoomToDefault", "canvasReclaimFocus", "scrollToPoint", "backgroundStyleChanged", "actionInputAnyTaskRequest",
        "runRichTextCardPromptRequest", "htmlCardPDFExportRequested", "groupCardImageExportRequested",
        "groupCardPDFExportRequested", "selectedGroupsPDFExportRequested", "projectSaved", "projectSaveBlocked",
        "projectFilesystemExternallyChanged", "fullscreenCardPresentationChanged", "chatCardLivePreviewChanged",
        "htmlCardRuntimeReloadRequested", "htmlCardRuntimeDidUpdate", "htmlCardReloadRequested",
        "htmlCardInlineTextEditToggleRequested", "htmlCardInlineEditStateChanged", "tableCardSelectionChanged",
        "publicShareStateChanged",
    };
    std::vector<std::string> names;
    for (const auto& name : CanvasNotifications::allNames())
        names.push_back(name.rawValue);
    EXPECT_EQ(names, expected);
    EXPECT_EQ(CanvasNotifications::cardHeightChanged.rawValue, "cardHeightChanged");

    MainLoopPump pump;
    NotificationCenter center(pump.executor());
    int received = 0;
    // The token must be kept in a variable: the registration ends with its token, as the scoped
    // token in ObjectFiltersAndTokens shows.
    const auto token = center.addObserver(CanvasNotifications::cardHeightChanged, nullptr, [&](const Notification&) { ++received; });
    // The name is built from plain text here, which shows that observers are matched by text and
    // not by the identity of the constant.
    center.post(NotificationName { "cardHeightChanged" });
    EXPECT_EQ(received, 1);
}

TEST(NotificationCenter, TypedUserInfoFansOutToEveryMatchingObserverInOrder)
{
    MainLoopPump pump;
    NotificationCenter center(pump.executor());
    const Uuid card = Uuid::random();
    std::vector<std::string> calls;

    // The observer of the table: needs "cardId", "height" and "signature", takes "width" if present.
    auto heightObserver = [&](const std::string& who) {
        // The list is captured by reference because the observers share it, but the label by copy:
        // it is a parameter of the outer lambda, and the returned callback outlives that call.
        return [&calls, who](const Notification& notification) {
            // get returns a pointer that is null when the key is missing or holds another type, so
            // one test covers both cases.
            const auto* id = notification.userInfo.get<Uuid>(Key::cardId);
            const auto* height = notification.userInfo.get<double>(Key::height);
            const auto* signature = notification.userInfo.get<int64_t>(Key::signature);
            if (!id || !height || !signature) {
                calls.push_back(who + " ignored");
                return;
            }
            const auto* width = notification.userInfo.get<double>(Key::width);
            calls.push_back(who + " " + std::to_string(static_cast<int>(*height)) + (width ? " w" : ""));
        };
    };
    const auto first = center.addObserver(CanvasNotifications::cardHeightChanged, nullptr, heightObserver("first"));
    const auto second = center.addObserver(CanvasNotifications::cardHeightChanged, nullptr, heightObserver("second"));
    // Registered for another name, this observer must add nothing to the list, not even an
    // "ignored" entry.
    const auto other = center.addObserver(CanvasNotifications::cardPositionChanged, nullptr, heightObserver("other"));

    // The signature is given as a plain int and read back as int64_t, so integer literals need no
    // cast at the call site.
    center.post(CanvasNotifications::cardHeightChanged, nullptr, { { Key::cardId, card }, { Key::height, 120.0 }, { Key::signature, 3 } });
    center.post(CanvasNotifications::cardHeightChanged, nullptr,
        { { Key::cardId, card }, { Key::height, 80.0 }, { Key::width, 300.0 }, { Key::signature, 4 } });
    // A value of the wrong type reads as missing: the UUID's text is not a UUID.
    center.post(CanvasNotifications::cardHeightChanged, nullptr,
        { { Key::cardId, card.uppercaseString() }, { Key::height, 80.0 }, { Key::signature, 5 } });
    // Three posts times two observers give six entries. Within each post the observers run in the
    // order they were added.
    EXPECT_THAT(calls, ElementsAre("first 120", "second 120", "first 80 w", "second 80 w", "first ignored", "second ignored"));
}

TEST(NotificationCenter, ObjectFiltersAndTokens)
{
    MainLoopPump pump;
    NotificationCenter center(pump.executor());
    int ownModel = 0;
    int anyone = 0;
    // These two integers serve only as sender objects: their addresses are compared, and their
    // values play no part.
    int viewModel = 0;
    int store = 0;
    auto own = center.addObserver(CanvasNotifications::projectSaveBlocked, &viewModel, [&](const Notification&) { ++ownModel; });
    auto any = center.addObserver(CanvasNotifications::projectSaveBlocked, nullptr, [&](const Notification&) { ++anyone; });

    // The filtered observer hears only the first of these three posts, the one sent by viewModel.
    // The unfiltered one hears each of them, including the post with no sender, which gives 1 and
    // 3.
    center.post(CanvasNotifications::projectSaveBlocked, &viewModel);
    center.post(CanvasNotifications::projectSaveBlocked, &store, { { Key::reason, "projectFolderMissing" } });
    center.post(CanvasNotifications::projectSaveBlocked);
    EXPECT_EQ(ownModel, 1);
    EXPECT_EQ(anyone, 3);

    own.disconnect();
    // The unfiltered observer still hears this post and goes from 3 to 4, while the disconnected
    // one stays at 1.
    center.post(CanvasNotifications::projectSaveBlocked, &viewModel);
    EXPECT_EQ(ownModel, 1);
    {
        // Moving the token hands the registration to the inner scope, and leaving that scope ends
        // it. The next post therefore leaves the count at 4.
        auto scoped = std::move(any);
    }
    center.post(CanvasNotifications::projectSaveBlocked);
    EXPECT_EQ(anyone, 4);
}

TEST(NotificationCenter, ObserversMayRemoveEachOtherWhileAPostIsDelivered)
{
    MainLoopPump pump;
    NotificationCenter center(pump.executor());
    std::vector<std::string> calls;
    // Both tokens are declared before the first observer because its callback captures them by
    // reference and changes them during the post.
    NotificationToken second;
    NotificationToken added;
    const auto first = center.addObserver(CanvasNotifications::canvasReclaimFocus, nullptr, [&](const Notification&) {
        calls.push_back("first");
        // The second observer is registered but has not been called yet when this runs.
        // Disconnecting it must take effect within the same delivery.
        second.disconnect();
        // An observer added during a delivery does not take part in it. Otherwise "added" would
        // show up in the list after "first".
        added = center.addObserver(CanvasNotifications::canvasReclaimFocus, nullptr, [&](const Notification&) { calls.push_back("added"); });
    });
    second = center.addObserver(CanvasNotifications::canvasReclaimFocus, nullptr, [&](const Notification&) { calls.push_back("second"); });
    center.post(CanvasNotifications::canvasReclaimFocus);
    EXPECT_THAT(calls, ElementsAre("first"));
}

TEST(NotificationCenter, WorkersPostThroughTheMainExecutorInOrder)
{
    MainLoopPump pump;
    // Held by pointer so that the centre can be destroyed while the pump and its queue live on.
    auto center = std::make_unique<NotificationCenter>(pump.executor());
    std::vector<int64_t> received;
    const auto token = center->addObserver(CanvasNotifications::chatCardLivePreviewChanged, nullptr, [&](const Notification& notification) {
        if (const auto* value = notification.userInfo.get<int64_t>("index"))
            received.push_back(*value);
    });
    std::thread worker([&] {
        for (int64_t index = 0; index < 50; ++index)
            center->postFromWorker(CanvasNotifications::chatCardLivePreviewChanged, nullptr, { { "index", index } });
    });
    // Joining first makes sure that the 50 posts are queued before the checks. The list is still
    // empty then, so no observer ran on the worker thread.
    worker.join();
    EXPECT_TRUE(received.empty());
    pump.runPending();
    // The size is asserted, not just expected, because the loop below indexes the list up to 49.
    ASSERT_EQ(received.size(), 50u);
    for (int64_t index = 0; index < 50; ++index)
        EXPECT_EQ(received[static_cast<size_t>(index)], index);

    // This post is still in the queue when the centre goes away. Running the pump afterwards must
    // neither deliver it nor touch the destroyed centre.
    center->postFromWorker(CanvasNotifications::chatCardLivePreviewChanged, nullptr, { { "index", int64_t { 99 } } });
    center.reset();
    pump.runPending();
    EXPECT_EQ(received.size(), 50u) << "nothing arrives once the centre is gone";
}
