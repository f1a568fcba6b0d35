// The zoom chip's taps: a slider arriving at an end of its range, and the vertical slider crossing
// the natural height, counted through the haptic performer.

#include <Quenda2/editsession/EditorZoomChipModel.h>
#include <Quenda2/platform/SystemInfo.h>

#include <gtest/gtest.h>

#include <vector>

using quenda::editsession::EditorZoomChipModel;

namespace {

// Swaps the haptic performer for a counter during one test and puts the old one back on
// destruction, so a count can't leak into the next test. The installed lambda holds this, so the
// object must stay where it was built.
struct TapCounter {
    // Installing returns the performer that was in place, which is what the destructor needs. The
    // assignment stands in the body, after both members have been initialised.
    TapCounter() { previous = quenda::SystemInfo::installHapticPerformer([this] { ++taps; }); }
    ~TapCounter() { quenda::SystemInfo::installHapticPerformer(previous); }
    int taps = 0;
    quenda::SystemInfo::HapticPerformer previous;
};

// taps counts what the whole drag should produce. The first value goes through the setter like the
// others, but placing the slider there must not tap.
struct Drag {
    const char* what;
    bool vertical;
    std::vector<double> values; // the first is where the slider starts
    int taps;
};

class ZoomChipTaps : public ::testing::TestWithParam<Drag> {};

TEST_P(ZoomChipTaps, CountsOnePerArrival)
{
    const Drag& drag = GetParam();
    // Built before the chip, so the counter is already installed for the chip's whole life and is
    // removed only after the chip is gone.
    TapCounter counter;
    EditorZoomChipModel chip;
    for (double value : drag.values) {
        if (drag.vertical) {
            chip.setVerticalZoom(value);
        } else {
            chip.setPointsPerSecond(value);
        }
    }
    EXPECT_EQ(counter.taps, drag.taps) << drag.what;
}

INSTANTIATE_TEST_SUITE_P(
    EditorZoomChipModel, ZoomChipTaps,
    ::testing::Values(Drag{"horizontal to the top", false, {25, 400, 750}, 1},
                      Drag{"staying at the top", false, {25, 750, 750}, 1},
                      Drag{"back below the top", false, {750, 700}, 0},
                      Drag{"horizontal past the top", false, {25, 800}, 1},
                      Drag{"horizontal to the bottom and back", false, {25, 2, 10, 2}, 2},
                      Drag{"starting at the top", false, {750}, 0},
                      Drag{"horizontal in the middle", false, {25, 30, 100}, 0},
                      Drag{"vertical 0.8 to 1.2", true, {0.8, 1.2}, 1},
                      Drag{"vertical 1.0 to 1.2", true, {1.0, 1.2}, 0},
                      Drag{"vertical 1.2 to 1.0", true, {1.2, 1.0}, 1},
                      Drag{"vertical 0.8 to 1.0", true, {0.8, 1.0}, 1},
                      Drag{"vertical 1.5 to 4.0", true, {1.5, 4.0}, 1},
                      Drag{"vertical 0.8 to 4.0, crossing and reaching the top", true, {0.8, 4.0}, 2},
                      Drag{"vertical 2 to 0.5, crossing and reaching the bottom", true, {2, 0.5}, 2},
                      Drag{"vertical in the middle", true, {1.5, 2.0, 2.5}, 0}));

} // namespace
