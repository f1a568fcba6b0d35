#include <ProToolsSimulator/host/FaultSwitches.h>

#include <algorithm>

namespace ptsim {

CommandScope FaultSwitches::scope(bool on, std::vector<int> commands)
{
    return {on, std::set<int>(commands.begin(), commands.end())};
}

void FaultSwitches::refuseHeaderVersion(int major, std::optional<int> minor)
{
    std::lock_guard lock(mutex_);
    refusedHeaders_.emplace_back(major, minor);
}

void FaultSwitches::acceptEveryHeaderVersion()
{
    std::lock_guard lock(mutex_);
    refusedHeaders_.clear();
}

bool FaultSwitches::refusesHeaderVersion(int major, int minor) const
{
    std::lock_guard lock(mutex_);
    return std::any_of(refusedHeaders_.begin(), refusedHeaders_.end(), [&](const auto& refused) {
        return refused.first == major && (!refused.second || *refused.second == minor);
    });
}

void FaultSwitches::setNoOpenSession(bool on)
{
    std::lock_guard lock(mutex_);
    noOpenSession_ = on;
}

void FaultSwitches::setHostBusy(bool on, std::vector<int> commands)
{
    std::lock_guard lock(mutex_);
    hostBusy_ = scope(on, std::move(commands));
}

void FaultSwitches::setFailWithoutPayload(bool on, std::vector<int> commands)
{
    std::lock_guard lock(mutex_);
    failWithoutPayload_ = scope(on, std::move(commands));
}

void FaultSwitches::setDropCalls(bool on, std::vector<int> commands)
{
    std::lock_guard lock(mutex_);
    dropCalls_ = scope(on, std::move(commands));
}

void FaultSwitches::setHoldReplies(bool on, std::vector<int> commands)
{
    std::lock_guard lock(mutex_);
    holdReplies_ = scope(on, std::move(commands));
}

void FaultSwitches::setDuplicateIdentifierWarnings(bool on)
{
    std::lock_guard lock(mutex_);
    duplicateIdentifierWarnings_ = on;
}

void FaultSwitches::setRequireTimelineRolls(bool on)
{
    std::lock_guard lock(mutex_);
    requireTimelineRolls_ = on;
}

bool FaultSwitches::noOpenSession() const
{
    std::lock_guard lock(mutex_);
    return noOpenSession_;
}

bool FaultSwitches::hostBusy(int command) const
{
    std::lock_guard lock(mutex_);
    return hostBusy_.covers(command);
}

bool FaultSwitches::failWithoutPayload(int command) const
{
    std::lock_guard lock(mutex_);
    return failWithoutPayload_.covers(command);
}

bool FaultSwitches::dropCall(int command) const
{
    std::lock_guard lock(mutex_);
    return dropCalls_.covers(command);
}

bool FaultSwitches::holdReply(int command) const
{
    std::lock_guard lock(mutex_);
    return holdReplies_.covers(command);
}

bool FaultSwitches::duplicateIdentifierWarnings() const
{
    std::lock_guard lock(mutex_);
    return duplicateIdentifierWarnings_;
}

bool FaultSwitches::requireTimelineRolls() const
{
    std::lock_guard lock(mutex_);
    return requireTimelineRolls_;
}

} // namespace ptsim

namespace ptsim {

// Placeholders until the failing-call switches are wired into the service.
void FaultSwitches::failNthCall(int, int) {}
void FaultSwitches::failCallsNaming(int, std::string) {}
bool FaultSwitches::failsCall(int, const std::string&)
{
    return false;
}

} // namespace ptsim
