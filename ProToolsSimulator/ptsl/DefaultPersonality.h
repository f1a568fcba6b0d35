#pragma once

#include <ProToolsSimulator/ptsl/CallRecord.h>
#include <ProToolsSimulator/ptsl/HostVersion.h>
#include <ProToolsSimulator/ptsl/Reply.h>

namespace ptsim {

// What the simulator answers when nothing is scripted: it accepts connections and tells its
// version, and refuses everything else, having no session model yet.
class DefaultPersonality {
public:
    explicit DefaultPersonality(HostVersion host = {});

    Reply answer(const CallRecord& call) const;

private:
    HostVersion host_;
};

} // namespace ptsim
