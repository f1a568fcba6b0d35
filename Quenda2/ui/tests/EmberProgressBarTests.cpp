/*
 * Sets values on an EmberProgressBarModel and checks the fill width, the spoken percentage and the
 * change signal. Fill and speech both follow the value clamped to 0..1, with NaN read as 0, so
 * they can't disagree about how far the work is.
 */
#include <Quenda2/ui/EmberProgressBar.h>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <limits>
#include <string>

using quenda::ui::EmberProgressBarModel;

namespace {

struct EmberBarCase {
    double value;
    double fillFractionOfWidth;
    std::string spoken;
};

} // namespace

TEST(EmberProgressBarTests, fillAndSpokenValueFollowTheClampedFractionRoundedHalfAwayFromZero)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Halves tell the rounding apart: 0.125 is 12.5 percent and must be spoken as 13, where
    // rounding half to even would say 12. The fill isn't rounded to percents: 0.125 of 800 is 100.
    const EmberBarCase cases[] = {
        {-0.5, 0, "0 percent"},       {0, 0, "0 percent"},          {0.005, 0.005, "1 percent"},
        {0.125, 0.125, "13 percent"}, {0.994, 0.994, "99 percent"}, {0.995, 0.995, "100 percent"},
        {1, 1, "100 percent"},        {1.7, 1, "100 percent"},      {inf, 1, "100 percent"},
        {-inf, 0, "0 percent"},       {nan, 0, "0 percent"},
    };
    for (const EmberBarCase& c : cases) {
        SCOPED_TRACE(c.value);
        EmberProgressBarModel bar;
        bar.setValue(c.value);
        EXPECT_DOUBLE_EQ(bar.fillWidth(800), 800 * c.fillFractionOfWidth);
        EXPECT_EQ(bar.accessibleValue().toStdString(), c.spoken);
        EXPECT_EQ(bar.accessibleLabel(), "Overall progress");
    }
}

TEST(EmberProgressBarTests, aZeroWidthBarHasNoFillWhateverTheValue)
{
    for (const double value : {0.0, 0.5, 1.0, 3.0}) {
        EmberProgressBarModel bar;
        bar.setValue(value);
        EXPECT_EQ(bar.fillWidth(0), 0);
        // A negative width counts as no width, so the fill can't turn negative.
        EXPECT_EQ(bar.fillWidth(-10), 0);
    }
}

TEST(EmberProgressBarTests, announcesAChangedValueOnceAndAnotherNotANumberNotAtAll)
{
    EmberProgressBarModel bar;
    QSignalSpy changed(&bar, &EmberProgressBarModel::valueChanged);

    bar.setValue(0.2);
    bar.setValue(0.2);
    // The first NaN is a change from 0.2 and is announced. NaN never equals itself, so a plain
    // comparison would announce the second one too; the count of 2 rules that out.
    bar.setValue(std::numeric_limits<double>::quiet_NaN());
    bar.setValue(std::numeric_limits<double>::quiet_NaN());

    EXPECT_EQ(changed.count(), 2);
}
