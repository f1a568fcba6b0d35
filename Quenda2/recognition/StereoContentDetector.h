#pragma once

// Whether a two-channel file is really stereo: the whole-file RMS of its left channel, its right
// channel and their difference, against a silence threshold.

#include <Quenda2/model/AutomationOutcome.h>

#include <SystemKit/files/FileURL.h>

namespace quenda::StereoContentDetector {

// fakeStereo when both channels carry the same signal, hardPannedLeft or hardPannedRight when one
// side is silent, none for true stereo, silence, and every file that is not two-channel, empty or
// unreadable. A level below `silenceThreshold` (linear) is silent; one equal to it is signal.
// Never throws, never logs; any thread.
FakeToMono detect(const sk::FileURL& file, float silenceThreshold);

} // namespace quenda::StereoContentDetector
