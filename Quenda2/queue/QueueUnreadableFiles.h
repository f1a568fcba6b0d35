#pragma once

// The question put to the user when files of the next import can no longer be read: gone,
// overwritten or replaced by another kind of audio since they were added. The job then imports the
// rest without them and names them, or stops with nothing imported, as the user answers.

#include <Quenda2/automation/importsteps/ImportFileCheck.h>

#include <QUuid>

#include <cstdint>
#include <string>
#include <vector>

namespace quenda {

struct QueueUnreadableFiles {
    QUuid jobID{};
    std::vector<ImportFileCheck::UnusableFile> files{}; // in the job's track order
    std::int64_t importable = 0;                        // the job's tracks whose files read

    // "“Piano.aiff” is missing. “Kick_8k.wav” is not an audio file. Import the other 4 tracks
    // without them, or stop the import with nothing imported."
    std::string prompt() const;
    // The job's failure when the user stops it: every file named, nothing imported.
    std::string stopMessage() const;
    // Whether the track file `filePath` is one of the files asked about.
    bool names(const std::string& filePath) const;

    bool operator==(const QueueUnreadableFiles&) const = default;
};

} // namespace quenda
