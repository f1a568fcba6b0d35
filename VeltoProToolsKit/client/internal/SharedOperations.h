#pragma once

// The operations that other operation files build on. Like every operation, each holds the
// connection, never the client.

#include <VeltoProToolsKit/bodies/TimelineValues.h>
#include <VeltoProToolsKit/client/PTSLCommand.h>
#include <VeltoProToolsKit/client/PTSLConnection.h>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace ptk::internal {

// One text member of the reply to a command without a body; a reply without it fails with
// "PTSL <command> response missing '<member>'". Also polls the session name for the events.
QCoro::Task<std::string> readStringField(std::shared_ptr<PTSLConnection> connection, PTSLCommand command,
                                         std::string member);

// Writes a timeline selection, keeping the user's pre-roll and post-roll lengths.
QCoro::Task<void> writeTimelineSelection(std::shared_ptr<PTSLConnection> connection, std::string inPoint,
                                         std::string outPoint, std::string playStartMarkerTime,
                                         std::optional<PTSLTimelineLocationType> locationType);

// Sends one command with its body, for a reply that carries nothing the caller reads.
template <class Body>
QCoro::Task<void> sendBody(std::shared_ptr<PTSLConnection> connection, PTSLCommand command, Body body)
{
    co_await connection->send<Body>(command, std::move(body));
}

} // namespace ptk::internal
