// The test worlds' drivers of virtual time hold time still while a reply Pro Tools has sent is
// still on its way to its caller, and only then.

#include "tests/sim/ProToolsWorld.h"
#include "tests/sim/RunToCompletion.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace quenda::test {
namespace {

TEST(RepliesOnTheirWay, AReplySentAndNotYetReceivedHoldsVirtualTimeAndAHeldOneDoesNot)
{
    // GIVEN Pro Tools holding its replies, and a call it has received
    ProToolsWorld pt;
    pt.openSession("Road");
    ptk::GRPCPTSLClient& client = pt.ptsl();
    pt.proTools.faults().setHoldReplies(true);
    auto asking = client.sessionName();
    ASSERT_TRUE(pt.proTools.waitForHeldReplies(1));

    // THEN a reply Pro Tools keeps back is no reply on its way: time may move (the server's
    // thread reports the hold a moment after the held call is counted, so this waits for it)
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (pt.callInMotion() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }
    EXPECT_FALSE(pt.callInMotion());

    // WHEN Pro Tools answers it, before the main thread has taken the answer
    pt.proTools.faults().setHoldReplies(false);
    ASSERT_EQ(pt.proTools.releaseHeldReplies(), 1u);

    // THEN time must wait for it, and may move again once the caller has it
    EXPECT_TRUE(pt.callInMotion());
    auto asked = runToCompletion(std::move(asking), pt.world.time, std::chrono::seconds(10), {},
                                 [&pt] { return pt.callInMotion(); });
    ASSERT_TRUE(asked.finished);
    EXPECT_FALSE(asked.failure);
    EXPECT_FALSE(pt.callInMotion());
}

TEST(RepliesOnTheirWay, ACallHoldsTimeWhileItMovesInRealTimeAndNotWhileProToolsKeepsIt)
{
    using Progress = ptsim::CallProgress;
    RepliesOnTheirWay replies;
    const std::int64_t number = replies.sending();
    ptsim::CallRecord call;
    call.header.taskId = std::to_string(number);

    // On its way to a Pro Tools that listens it holds time; to one that does not, it waits for a
    // connection on virtual time, which must move
    EXPECT_TRUE(replies.any(true));
    EXPECT_FALSE(replies.any(false));
    // Served, it holds; kept for later (a held reply, a render on virtual time), it does not
    replies.progressed(call, Progress::serving);
    EXPECT_TRUE(replies.any(false));
    replies.progressed(call, Progress::served);
    EXPECT_FALSE(replies.any(true));
    // Answered, it holds until its caller has the answer
    replies.progressed(call, Progress::replied);
    EXPECT_TRUE(replies.any(false));
    replies.received(number);
    EXPECT_FALSE(replies.any(true));

    // A call answered while it was served holds until its caller has the answer
    const std::int64_t second = replies.sending();
    call.header.taskId = std::to_string(second);
    replies.progressed(call, Progress::serving);
    replies.progressed(call, Progress::replied);
    replies.progressed(call, Progress::served);
    EXPECT_TRUE(replies.any(false));

    // A call its caller has let go of holds nothing when its answer comes late
    replies.received(second);
    replies.progressed(call, Progress::replied);
    EXPECT_FALSE(replies.any(false));
}

} // namespace
} // namespace quenda::test
