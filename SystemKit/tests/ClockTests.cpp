/*
 * Checks the system clock against independent readings of the same time, then checks saturating
 * arithmetic and printing of instants. Each clock comparison brackets the tested reading between
 * two outside readings, so no exact time has to be predicted. The timeline and saturation checks
 * are tables: a case struct carries the inputs, a parameterized test holds the assertions, and the
 * case name becomes the test name. The arithmetic and printing checks use fixed values and never
 * read a clock.
 */
#include <SystemKit/time/Clock.h>

#include <gtest/gtest.h>

#include <QDateTime>

#include <ctime>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using sk::MonotonicInstant;
using std::chrono::nanoseconds;

// Joins whole seconds and the nanosecond remainder into one count: 5 s and 250 ns give 5000000250
// ns.
nanoseconds readPosix(clockid_t id)
{
    timespec ts{};
    clock_gettime(id, &ts);
    return std::chrono::seconds(ts.tv_sec) + nanoseconds(ts.tv_nsec);
}

TEST(SystemClock, SteadyReadingsNeverGoBackwards)
{
    const auto& clock = sk::systemClock();
    auto lastMonotonic = clock.monotonicNow();
    auto lastContinuous = clock.continuousNow();
    for (int i = 0; i < 10000; ++i) {
        const auto monotonic = clock.monotonicNow();
        const auto continuous = clock.continuousNow();
        // Equal neighbours are allowed, since two quick readings can fall on the same tick.
        ASSERT_GE(monotonic, lastMonotonic);
        ASSERT_GE(continuous, lastContinuous);
        lastMonotonic = monotonic;
        lastContinuous = continuous;
    }
}

struct SteadyCase {
    std::string name;
    // GoogleTest finds this friend by argument-dependent lookup and prints the case name instead
    // of raw bytes.
    friend void PrintTo(const SteadyCase& c, std::ostream* out) { *out << c.name; }
    clockid_t posixClock;
    // Returns the time since the epoch as plain nanoseconds, so clocks with different instant
    // types share one case type.
    std::function<nanoseconds()> read;
};

class SystemClockTimeline : public testing::TestWithParam<SteadyCase> {};

// The monotonic timeline must be the one QTimer measures (CLOCK_MONOTONIC) so that real
// sleeps end at the deadlines callers computed; the continuous one counts system sleep.
TEST_P(SystemClockTimeline, ReadsThePosixClockItStandsFor)
{
    const auto& c = GetParam();
    // The order matters: the tested reading must fall between two readings of the same POSIX
    // clock.
    const auto before = readPosix(c.posixClock);
    const auto reading = c.read();
    const auto after = readPosix(c.posixClock);
    EXPECT_LE(before, reading);
    EXPECT_LE(reading, after);
}

INSTANTIATE_TEST_SUITE_P(Table, SystemClockTimeline,
                         testing::Values(SteadyCase{"Monotonic", CLOCK_MONOTONIC,
                                                    [] { return sk::systemClock().monotonicNow().time_since_epoch(); }},
                                         SteadyCase{
                                             "Continuous", CLOCK_BOOTTIME,
                                             [] { return sk::systemClock().continuousNow().time_since_epoch(); }}),
                         [](const auto& info) { return info.param.name; });

TEST(SystemClock, WallTimeIsTheCurrentDateTime)
{
    // Dividing by 1000.0 keeps the fraction: 1500 ms becomes 1.5 s, where an integer division
    // would give 1.
    const double before = QDateTime::currentDateTimeUtc().toMSecsSinceEpoch() / 1000.0;
    const sk::Date now = sk::systemClock().now();
    const double after = QDateTime::currentDateTimeUtc().toMSecsSinceEpoch() / 1000.0;
    // Qt reads whole milliseconds, hence the one-millisecond margin.
    EXPECT_GE(now.unixSeconds(), before - 0.001);
    EXPECT_LE(now.unixSeconds(), after + 0.001);
}

struct SaturationCase {
    std::string name;
    friend void PrintTo(const SaturationCase& c, std::ostream* out) { *out << c.name; }
    MonotonicInstant instant;
    nanoseconds duration;
    MonotonicInstant expected;
};

class AddingSaturated : public testing::TestWithParam<SaturationCase> {};

TEST_P(AddingSaturated, AddsOrHoldsAtTheEndOfTheTimeline)
{
    const auto& c = GetParam();
    EXPECT_EQ(sk::addingSaturated(c.instant, c.duration), c.expected);
}

// UpToTheEnd lands exactly on the maximum without being cut. PastTheEnd adds the largest duration
// to 1 s, which a plain signed addition would overflow, and must stay at the maximum; PastTheStart
// mirrors this at the minimum.
INSTANTIATE_TEST_SUITE_P(
    Table, AddingSaturated,
    testing::Values(SaturationCase{"Forward", MonotonicInstant(5s), 2s, MonotonicInstant(7s)},
                    SaturationCase{"Backward", MonotonicInstant(5s), -2s, MonotonicInstant(3s)},
                    SaturationCase{"UpToTheEnd", MonotonicInstant::max() - 1s, 1s, MonotonicInstant::max()},
                    SaturationCase{"PastTheEnd", MonotonicInstant(1s), nanoseconds::max(), MonotonicInstant::max()},
                    SaturationCase{"PastTheStart", MonotonicInstant(-1s), nanoseconds::min(), MonotonicInstant::min()}),
    [](const auto& info) { return info.param.name; });

TEST(Instants, PrintAsSecondsSinceTheirEpoch)
{
    std::ostringstream out;
    // 2500 ms keeps its fraction as 2.5s, and 3 h is converted to 3 * 3600 = 10800s.
    out << MonotonicInstant(2500ms) << ' ' << sk::ContinuousInstant(3h);
    EXPECT_EQ(out.str(), "2.5s 10800s");
}

} // namespace
