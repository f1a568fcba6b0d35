#pragma once

#include <VeltoProToolsKit/model/PTSLClip.h>
#include <VeltoProToolsKit/model/SessionImport.h>

#include <vector>

// The report gives each clip its place on the timeline but not which part of its file it
// plays; the PTSL clip list does. The refiner copies that into the parsed clips.
namespace ptk::SessionArrangementRefiner {

// The same tracks and clips, each clip with sourceStart and duration taken from the clip-list
// entry of the same name nearest to it on the timeline. Never fails; writes no log.
std::vector<SessionTrackImport> refine(std::vector<SessionTrackImport> tracks, const std::vector<PTSLClip>& clipList);

} // namespace ptk::SessionArrangementRefiner
