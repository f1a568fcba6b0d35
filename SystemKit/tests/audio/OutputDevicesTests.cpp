// Output devices: the fake that tests drive, and the system's source reading whatever this machine
// has without harm.

#include <SystemKit/audio/OutputDevices.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

using sk::audio::FakeOutputDeviceSource;
using sk::audio::OutputDeviceInfo;

// Checks the fake source's stored values and its subscriptions, then asks the system's source for
// whatever the machine offers. A subscription is an object the caller owns: it is called at each
// changed() until it is destroyed. The tests destroy subscriptions between changes, during one,
// and after the source itself is gone. The system test accepts an empty list and no default, so it
// does not depend on the hardware.
TEST(FakeOutputDeviceSource, ReportsWhatTheTestSet)
{
    FakeOutputDeviceSource source;
    EXPECT_TRUE(source.outputs().empty());
    EXPECT_EQ(source.defaultOutputId(), std::nullopt);

    const std::vector<OutputDeviceInfo> outputs{{"sink.a", "A", 2}, {"sink.b", "", 0}};
    source.setOutputs(outputs);
    source.setDefaultOutputId("sink.a");

    EXPECT_EQ(source.outputs(), outputs);
    EXPECT_EQ(source.defaultOutputId(), "sink.a");
}

TEST(FakeOutputDeviceSource, EachChangeReachesEveryLiveSubscriberOnce)
{
    FakeOutputDeviceSource source;
    int firstCalls = 0;
    int secondCalls = 0;
    auto first = source.subscribe([&] { ++firstCalls; });
    auto second = source.subscribe([&] { ++secondCalls; });
    EXPECT_EQ(source.subscriberCount(), 2);

    source.changed();
    source.changed();
    // Dropped after two of the three changes, hence the counts of 3 and 2.
    second.reset();
    source.changed();

    EXPECT_EQ(firstCalls, 3);
    EXPECT_EQ(secondCalls, 2);
    EXPECT_EQ(source.subscriberCount(), 1);
}

TEST(FakeOutputDeviceSource, ASubscriberEndingAnotherDuringAChangeStopsItsCall)
{
    FakeOutputDeviceSource source;
    std::unique_ptr<QObject> second;
    int secondCalls = 0;
    // Captures the pointer by reference, because the second subscription is made only afterwards.
    // The count of zero relies on subscribers being called in the order they subscribed.
    auto first = source.subscribe([&] { second.reset(); });
    second = source.subscribe([&] { ++secondCalls; });

    source.changed();

    EXPECT_EQ(secondCalls, 0);
    EXPECT_EQ(source.subscriberCount(), 1);
}

TEST(FakeOutputDeviceSource, ASubscriptionMayOutliveTheSource)
{
    auto source = std::make_unique<FakeOutputDeviceSource>();
    auto subscription = source->subscribe([] {});

    source.reset();

    subscription.reset(); // must not touch the gone source
    SUCCEED();
}

TEST(SystemOutputDeviceSource, ListsAndSubscribesWithoutASoundServerOrWithOne)
{
    // Without a session's runtime folder the sound server's client would make one of its own in
    // /tmp and leave it there.
    const QTemporaryDir runtime;
    // Set before the source is made, so that it is in place when the client first looks for it.
    // The folder is declared ahead of the source and so is removed only after the source is gone.
    qputenv("PULSE_RUNTIME_PATH", runtime.path().toUtf8());
    auto source = sk::audio::makeSystemOutputDeviceSource();

    const std::vector<OutputDeviceInfo> outputs = source->outputs();
    for (const OutputDeviceInfo& output : outputs) {
        EXPECT_GE(output.channelCount, 0) << output.id;
    }
    if (const auto id = source->defaultOutputId()) {
        EXPECT_FALSE(id->empty());
    }
    auto subscription = source->subscribe([] {});
    // A subscription is handed out even where there is no sound server to listen to.
    EXPECT_NE(subscription, nullptr);
    subscription.reset();
}

} // namespace
