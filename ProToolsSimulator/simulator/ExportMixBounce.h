#pragma once

#include <ProToolsSimulator/commands/Context.h>
#include <ProToolsSimulator/model/Session.h>
#include <ProToolsSimulator/ptsl/PendingReply.h>
#include <ProToolsSimulator/ptsl/Reply.h>
#include <ProToolsSimulator/simulator/BounceRun.h>

#include <memory>

namespace ptsim {

class ProTools;

// ExportMix's bounce, read from its request while the command runs.
struct PlannedBounce {
    Session session; // as it is when the command runs
    BounceJob job;
};

// Reads the request as ExportMix takes it and refuses what it cannot bounce (CommandError): no
// file name, video, mix sources the session does not know under their types, an empty range, a
// relative directory. Without mix sources it bounces the first active output path. The range is
// the request's, else the timeline selection, else the session's clips from the start.
PlannedBounce planExportMix(Context& context);

// Renders the planned bounce and answers the call: with `completed` once the files are written
// (at once under BounceFault::repliesEarly, the file growing afterwards), PT_UnknownError when the
// render is cancelled or cannot be written, a dropped connection when Pro Tools quits half way,
// and PT_HostIsBusy while another bounce runs. Add MP3 left ticked in the Bounce Mix dialog adds
// the MP3 copy of a WAV or AIFF bounce.
void runExportMix(ProTools& proTools, PlannedBounce planned, std::shared_ptr<PendingReply> pending, Reply completed);

} // namespace ptsim
