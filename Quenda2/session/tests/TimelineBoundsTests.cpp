/*
 * Runs one table of cases against ProToolsSessionTimelineBounds, with a fake client answering with
 * a canned text report or failing one named operation. For each row the test awaits the bounds,
 * then compares the result, the error text, the registration, the client's calls and the log
 * lines. The call list is looked at twice, once when the answer arrives and once after pending
 * events have run, which is how the order of answer and disconnect becomes visible.
 */
#include "SessionTestSupport.h"

#include <Quenda2/automation/export/ProToolsSessionTimelineBounds.h>

#include <VeltoProToolsKit/client/PTSLError.h>
#include <VeltoProToolsKit/tests/fakes/FakePTSLClient.h>

#include <SystemKit/logging/Logger.h>
#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace quenda {
namespace {

using Calls = std::vector<std::string>;

// A report whose only track has clips ending at 1:00.000 and 3:05.250 (row order is not time order).
constexpr const char* clipsReport = "SESSION START TIMECODE:\t00:00:00:00\n"
                                    "\n"
                                    "O N L I N E  C L I P S  I N  S E S S I O N\n"
                                    "CLIP NAME\tSource File\n"
                                    "Take\tTake.wav\n"
                                    "\n"
                                    "T R A C K  L I S T I N G\n"
                                    "TRACK NAME:\tVox\n"
                                    "CHANNEL \tEVENT \tCLIP NAME \tSTART TIME \tEND TIME \tDURATION \tSTATE\n"
                                    "1\t1\tTake\t0:01.000\t3:05.250\t3:04.250\tUnmuted\n"
                                    "1\t2\tTake\t0:30.000\t1:00.000\t0:30.000\tUnmuted\n"
                                    "\n";

// A row expects either bounds or an error text, never both. Both are compared, so a successful row
// also shows that nothing was thrown, and a failing row that no bounds were handed out.
struct Case {
    const char* what;
    std::string report;
    std::optional<std::string> failing; // the client operation that throws
    std::optional<SessionTimelineBounds> bounds;
    std::string error; // the thrown error's text when no bounds
    // The client's calls up to the moment the co_await returned or threw.
    Calls callsWhenAnswered;
    Calls callsAfterwards;
    std::vector<std::string> log;
};

// The texts come from the error types themselves, so rewording a message doesn't break the rows.
// The arguments here must stay equal to those given to client.fail in the test.
const std::string refused = ptk::PTSLError::connectionFailed("Pro Tools refused").what();
const std::string noSession = ptk::PTSLError::commandFailed("no open session").what();
const std::string noStart = SessionTimelineBoundsError(SessionTimelineBoundsError::Case::noSessionStart).what();
const std::string noEnd = SessionTimelineBoundsError(SessionTimelineBoundsError::Case::noSessionEnd).what();

const Calls asked{"connect", "exportSessionInfoAsText"};
const Calls askedAndLeft{"connect", "exportSessionInfoAsText", "disconnect"};

TEST(ProToolsSessionTimelineBounds, ReadsTheBoundsFromTheReportAndAlwaysDisconnectsAfterRegistering)
{
    // In the clips row the latest end, 3:05.250, stands on the first event and 1:00.000 on the
    // last, so taking the last row's end would fail. A missing start is an error even when an end
    // line is present. A failed report request still ends in a disconnect, while a failed
    // registration leads to no further call.
    const std::vector<Case> cases{
        {"both timecode lines",
         "SESSION NAME:\tSong\nSESSION START TIMECODE:\t00:59:58:00\nSESSION END TIMECODE:\t01:03:00:00\n",
         std::nullopt,
         SessionTimelineBounds{"00:59:58:00", "01:03:00:00"},
         "",
         asked,
         askedAndLeft,
         {"session bounds: start '00:59:58:00' end '01:03:00:00'"}},
        {"no end line: the last clip's end",
         clipsReport,
         std::nullopt,
         SessionTimelineBounds{"00:00:00:00", "3:05.250"},
         "",
         asked,
         askedAndLeft,
         {"session bounds: start '00:00:00:00' end '3:05.250'"}},
        {"no start line, an end line",
         "SESSION END TIMECODE:\t01:03:00:00\n",
         std::nullopt,
         std::nullopt,
         noStart,
         asked,
         askedAndLeft,
         {}},
        {"no end line and no clips",
         "SESSION START TIMECODE:\t00:00:00:00\n",
         std::nullopt,
         std::nullopt,
         noEnd,
         asked,
         askedAndLeft,
         {}},
        {"the report request fails", "", "exportSessionInfoAsText", std::nullopt, noSession, asked, askedAndLeft, {}},
        {"the registration fails", "", "connect", std::nullopt, refused, {"connect"}, {"connect"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // GIVEN Pro Tools answering with the report, or failing one request
        sk::log::ScopedCapture capture;
        ptk::FakePTSLClient client;
        client.reportResult = c.report;
        // An empty optional equals no string, so rows without a failure skip both branches.
        if (c.failing == "connect") {
            client.fail("connect", ptk::PTSLError::connectionFailed("Pro Tools refused"));
        } else if (c.failing) {
            client.fail(*c.failing, ptk::PTSLError::commandFailed("no open session"));
        }
        ProToolsSessionTimelineBounds provider(client, "/");

        // WHEN the export asks for the bounds
        std::optional<SessionTimelineBounds> bounds;
        std::string error;
        Calls callsWhenAnswered;
        // The coroutine reaches its captures through this closure, so it is a named local that
        // outlives both runTask and drainEvents.
        const auto ask = [&]() -> QCoro::Task<void> {
            try {
                bounds = co_await provider.timelineBounds();
            } catch (const std::exception& thrown) {
                error = thrown.what();
            }
            // Placed after the catch so that failures are recorded too, and copied because the
            // client's own list can still grow.
            callsWhenAnswered = client.calls;
        };
        test::runTask(ask());
        // Runs what was left pending by the answer; the "disconnect" missing from the copy above
        // is expected only from here on.
        test::drainEvents();

        // THEN it gets the bounds or the error unchanged, registered as "Quenda", and the client
        // is let go once, only after the answer
        EXPECT_EQ(bounds, c.bounds);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(client.registrations, Calls{"Velto! / Quenda"});
        EXPECT_EQ(callsWhenAnswered, c.callsWhenAnswered);
        EXPECT_EQ(client.calls, c.callsAfterwards);
        EXPECT_EQ(test::categoryLines(capture.sink(), "automation", test::LineForm::message), c.log);
    }
}

} // namespace
} // namespace quenda
