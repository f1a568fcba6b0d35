// The selection-length readout's capsule: when it shows, which range it reads and its length.

#include "../document/EngineTestSupport.h"

#include <vEditorEngine/controls/SelectionLength.h>

namespace ve::test {
namespace {

class SelectionReadout : public EngineTest {
protected:
    SelectionReadout()
    {
        readout.setEngineObject(engine.get());
        readout.setSelectionLength(&host);
    }

    SelectionLength host;
    SelectionReadoutModel readout;
};

TEST_F(SelectionReadout, TheCapsuleShowsTheHostsRangeOrElseANonEmptyEngineSelection)
{
    EXPECT_FALSE(readout.showsSelectionCapsule());

    engine->setSelection(TimeRange{2, 5});
    EXPECT_TRUE(readout.showsSelectionCapsule());
    EXPECT_EQ(readout.lengthText(), "0:03.00");

    engine->setSelection(TimeRange{4, 4});
    EXPECT_FALSE(readout.showsSelectionCapsule());

    host.setRange(5, 2); // a host range shows whatever its length
    EXPECT_TRUE(readout.showsSelectionCapsule());
    EXPECT_EQ(readout.lengthText(), "0:00.00");

    host.setRange(1, 76.5);
    readout.setFormat(1);
    EXPECT_EQ(readout.lengthText(), "1:15.500");

    host.clear(); // back to the engine's selection
    engine->setSelection(TimeRange{2, 5});
    EXPECT_EQ(readout.lengthText(), "0:03.000");
}

TEST_F(SelectionReadout, WithoutShowsSelectionOnlyThePositionShows)
{
    host.setRange(1, 3);
    readout.setShowsSelection(false);
    EXPECT_FALSE(readout.showsSelectionCapsule());
}

} // namespace
} // namespace ve::test
