#include <SystemKit/logging/Signposter.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using sk::log::Logger;
using sk::log::ScopedCapture;
using sk::log::Signposter;

// The lines with their interval numbers replaced by their order of appearance, so the cases do
// not depend on how many intervals the process marked before them.
std::vector<std::string> numbered(const std::vector<std::string>& lines)
{
    std::vector<std::string> ids;
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        const auto hash = line.rfind('#');
        const std::string id = line.substr(hash + 1);
        auto found = std::find(ids.begin(), ids.end(), id);
        if (found == ids.end()) {
            ids.push_back(id);
            found = ids.end() - 1;
        }
        out.push_back(line.substr(0, hash + 1) + std::to_string(found - ids.begin() + 1));
    }
    return out;
}

TEST(Signposter, MarksOverlappingIntervalsAsPairedBeginAndEndRecords)
{
    const ScopedCapture capture;
    const Logger logger("test.signposts", "audio");
    const Signposter signposter(logger);
    {
        auto outer = signposter.beginInterval("Load model");
        auto inner = signposter.beginInterval("Inference");
        outer.end();
        outer.end(); // once only
    }
    EXPECT_EQ(numbered(capture.lines("test.signposts", "audio")),
              (std::vector<std::string>{"signpost begin: Load model #1", "signpost begin: Inference #2",
                                        "signpost end: Load model #1", "signpost end: Inference #2"}));
}

TEST(Signposter, AnIntervalLeftByAThrowIsEndedOnce)
{
    const ScopedCapture capture;
    const Logger logger("test.signposts", "audio");
    const Signposter signposter(logger);
    try {
        auto interval = signposter.beginInterval("Decode & window");
        std::optional<Signposter::Interval> moved(std::move(interval));
        throw std::runtime_error("decode failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(numbered(capture.lines("test.signposts", "audio")),
              (std::vector<std::string>{"signpost begin: Decode & window #1", "signpost end: Decode & window #1"}));
}

} // namespace
