#pragma once

#include <Quenda2/model/AudioClassification.h>

#include <SystemKit/files/FileURL.h>

#include <QCoro/QCoroTask>

namespace quenda {

// What the recognition manager asks of the audio analysis: which instrument a file holds.
class AudioAnalysisService {
public:
    virtual ~AudioAnalysisService() = default;
    // Main thread. Throws the analysis' error unchanged.
    virtual QCoro::Task<AudioClassification> classify(sk::FileURL file) = 0;
};

} // namespace quenda
