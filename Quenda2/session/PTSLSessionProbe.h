#pragma once

// Which session Pro Tools has open, asked over PTSL. Every outcome, Pro Tools absent or silent
// included, is a reading, never an error. Queries run strictly one at a time in the order they
// were asked for, so the watch loop, the safety poll and the manager's other callers never
// overlap their session queries. Main thread.
//
// Queries in flight may outlive both the probe and the client (their callers hold them); the
// client's owner ends them with cancel() before the client goes.

#include <Quenda2/session/SessionProbing.h>

#include <SystemKit/concurrency/TaskHandle.h>
#include <VeltoProToolsKit/client/PTSLClient.h>

#include <exception>
#include <stop_token>

namespace quenda {

class PTSLSessionProbe final : public SessionProbing {
public:
    // The client lives until cancel() (or, without a cancel, until every query has ended).
    explicit PTSLSessionProbe(ptk::PTSLClient& client);

    // Queued behind every earlier query. A caller that goes away does not stop its query: the
    // next one in line still waits for it to end.
    QCoro::Task<SessionReading> read() override;

    // One attempt, outside the queue: connect, read the session, disconnect whatever happened.
    QCoro::Task<SessionReading> query();

    // For the client's owner, before the client goes: every query, under way, queued or asked
    // for later, stops calling the client (its disconnect included) and ends with the reading it
    // has, unreadable when it has none. A call to the client still waiting ends as the client's
    // end makes it.
    void cancel();

    // What an error of the attempt says about Pro Tools.
    static SessionReading readingForError(std::exception_ptr error);

private:
    ptk::PTSLClient& client_;
    std::stop_source cancelled_;
    // The most recently queued query; kept after it ends, only ever replaced.
    sk::TaskHandle<SessionReading> tail_;
};

} // namespace quenda
