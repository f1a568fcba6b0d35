#pragma once

// Which session Pro Tools has open, asked over PTSL. Every outcome, Pro Tools absent or silent
// included, is a reading, never an error. Queries run strictly one at a time in the order they
// were asked for, so the watch loop, the safety poll and the manager's other callers never
// overlap their session queries. Main thread.

#include <Quenda2/session/SessionProbing.h>

#include <SystemKit/concurrency/TaskHandle.h>
#include <VeltoProToolsKit/client/PTSLClient.h>

#include <exception>

namespace quenda {

class PTSLSessionProbe final : public SessionProbing {
public:
    // The program's shared client; it outlives the probe and every query the probe started.
    explicit PTSLSessionProbe(ptk::PTSLClient& client);

    // Queued behind every earlier query. A caller that goes away does not stop its query: the
    // next one in line still waits for it to end.
    QCoro::Task<SessionReading> read() override;

    // One attempt, outside the queue: connect, read the session, disconnect whatever happened.
    QCoro::Task<SessionReading> query();

    // What an error of the attempt says about Pro Tools.
    static SessionReading readingForError(std::exception_ptr error);

private:
    ptk::PTSLClient& client_;
    // The most recently queued query; kept after it ends, only ever replaced.
    sk::TaskHandle<SessionReading> tail_;
};

} // namespace quenda
