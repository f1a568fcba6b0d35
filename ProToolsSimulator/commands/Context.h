#pragma once

#include <ProToolsSimulator/commands/CommandError.h>
#include <ProToolsSimulator/commands/RequestBody.h>
#include <ProToolsSimulator/host/FaultSwitches.h>
#include <ProToolsSimulator/host/HostPersonality.h>
#include <ProToolsSimulator/model/Session.h>
#include <ProToolsSimulator/ptsl/CallRecord.h>
#include <ProToolsSimulator/ptsl/Reply.h>
#include <ProToolsSimulator/ptsl/StreamController.h>

#include <SystemKit/time/Clock.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ptsim {

// An open PollEvents call and the connection it belongs to.
struct EventStream {
    std::string connectionId;
    std::shared_ptr<StreamController> stream;
};

// Everything the simulated Pro Tools holds between commands. Guarded by ProTools' lock.
struct ProToolsState {
    std::optional<Session> session;
    std::set<std::string> connections;
    std::map<std::string, std::set<std::string>> subscriptions; // connection id -> event ids
    std::vector<EventStream> eventStreams;
    std::vector<Clip> clipboard;        // positions relative to the cut's start
    std::size_t pastes = 0;             // Paste commands carried out, for dialogs Pro Tools shows after one
    std::size_t sessionDataImports = 0; // Import Session Data commands carried out, likewise
    std::filesystem::path templatesFolder;
    std::string volumeName;
};

// A session event ("EId_SessionOpened", ...) to push to the streams that subscribed to it.
struct SessionEvent {
    std::string eventId;
    nlohmann::ordered_json data;
};

// What a command sees while it runs, under ProTools' lock.
struct Context {
    const CallRecord& call;
    const HostPersonality& host;
    const FaultSwitches& faults;
    ProToolsState& state;
    std::vector<SessionEvent> events; // published once the command is done
    std::vector<PTSLError> warnings;  // sent with a completed status
    const sk::Clock* clock = nullptr; // Pro Tools' clock; none: time stands at 0

    // The clock's wall time in seconds.
    double now() const { return clock != nullptr ? clock->now().secondsSinceReferenceDate : 0.0; }

    Vocabulary vocabulary() const { return host.vocabulary(); }
    // The request body read into its published message, as this host reads it.
    template <class Message> Message request() const
    {
        Message message;
        readRequestBody(call, host, message);
        return message;
    }
    // The open session; PT_NoOpenedSession without one.
    Session& session();
};

// Runs one command and returns its reply body (JSON text); refuses by throwing CommandError.
using CommandHandler = std::function<std::string(Context&)>;
using CommandHandlers = std::map<int, CommandHandler>;

// The command groups, each in its own file.
void addConnectionCommands(CommandHandlers& handlers);
void addSessionCommands(CommandHandlers& handlers);
void addTrackCommands(CommandHandlers& handlers);
void addTimelineCommands(CommandHandlers& handlers);
void addImportCommands(CommandHandlers& handlers);
void addExportCommands(CommandHandlers& handlers);
void addEventCommands(CommandHandlers& handlers);

CommandHandlers allCommandHandlers();

} // namespace ptsim
