#include <VeltoProToolsKit/client/PTSLLogger.h>

#include <gtest/gtest.h>

namespace {

TEST(PTSLLogger, IsOneLoggerForTheLibrarysSubsystemAndCategory)
{
    const sk::log::Logger& logger = ptk::ptslLogger();
    EXPECT_EQ(&logger, &ptk::ptslLogger());
    EXPECT_EQ(logger.subsystem(), "com.velto.VeltoProToolsKit");
    EXPECT_EQ(logger.category(), "ptsl");

    // WHEN a line is written THEN it reaches the sinks under that subsystem and category
    sk::log::ScopedCapture capture;
    logger.error("PTSL ", sk::log::pub("GetTrackList"), " failed");
    const auto entries = capture.sink().entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].category, "ptsl");
    EXPECT_EQ(capture.lines("com.velto.VeltoProToolsKit"), std::vector<std::string>{"PTSL GetTrackList failed"});
}

} // namespace
