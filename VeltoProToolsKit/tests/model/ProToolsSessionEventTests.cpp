/*
 * Checks that the listed session events give their case name both through caseName and as a public
 * argument in a log line.
 */
#include <VeltoProToolsKit/model/ProToolsSessionEvent.h>

#include <VeltoProToolsKit/client/PTSLLogger.h>

#include <gtest/gtest.h>

namespace {

using ptk::ProToolsSessionEvent;

TEST(ProToolsSessionEvent, IsShownInLogLinesByItsCaseName)
{
    const struct {
        ProToolsSessionEvent event;
        const char* name;
    } cases[] = {
        {ProToolsSessionEvent::opened, "opened"},         {ProToolsSessionEvent::created, "created"},
        {ProToolsSessionEvent::closed, "closed"},         {ProToolsSessionEvent::proToolsQuit, "proToolsQuit"},
        {ProToolsSessionEvent::subscribed, "subscribed"},
    };
    // The capture has to exist before the first debug call, since it collects the lines compared
    // at the end. One line per event is expected, in table order.
    sk::log::ScopedCapture capture;
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        EXPECT_EQ(ptk::caseName(c.event), c.name);
        ptk::ptslLogger().debug("event ", sk::log::pub(c.event));
        expected.push_back(std::string("event ") + c.name);
    }
    EXPECT_EQ(capture.lines(), expected);
}

} // namespace
