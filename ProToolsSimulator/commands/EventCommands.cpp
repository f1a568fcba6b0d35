#include <ProToolsSimulator/commands/Context.h>
#include <ProToolsSimulator/commands/Replies.h>
#include <ProToolsSimulator/commands/SessionLifecycle.h>

#include <ProToolsSimulator/host/Commands.h>
#include <ProToolsSimulator/host/Vocabulary.h>
#include <ProToolsSimulator/schema/bodies.pb.h>

namespace ptsim {

namespace {

bool isSessionEvent(const std::string& id)
{
    return id == eventId::sessionOpened || id == eventId::sessionCreated || id == eventId::sessionClosed;
}

// Each event is subscribed once per connection. Events already subscribed are reported as errors
// of their own, and when no event was newly subscribed the command fails as a whole; with some
// subscribed, the others come back as warnings.
std::string subscribeToEvents(Context& context)
{
    const auto body = context.request<bodies::SubscribeToEventsRequestBody>();
    std::vector<std::string> requested;
    for (const bodies::EventRequestData& event : body.events()) {
        requested.push_back(spell(event.event_id(), Vocabulary::current));
    }
    std::set<std::string>& subscribed = context.state.subscriptions[context.call.header.sessionId];
    std::vector<PTSLError> problems;
    std::size_t added = 0;
    for (const std::string& id : requested) {
        if (!isSessionEvent(id)) {
            problems.push_back({errorType::invalidParameter, "Unknown event id '" + id + "'"});
        } else if (!subscribed.insert(id).second) {
            problems.push_back({errorType::invalidParameter, "Event '" + id + "' is already subscribed"});
        } else {
            ++added;
        }
    }
    if (added == 0) {
        problems.push_back({errorType::invalidParameter, "No events were successfully subscribed"});
        throw CommandError(std::move(problems));
    }
    for (PTSLError& problem : problems) {
        problem.isWarning = true;
        context.warnings.push_back(problem);
    }
    return {};
}

} // namespace

void addEventCommands(CommandHandlers& handlers)
{
    handlers[command::subscribeToEvents] = subscribeToEvents;
}

} // namespace ptsim
