#pragma once

// A temporary folder of takes for the recognition and import benchmarks: "Take 01.wav" … (the
// number padded to `digits`) under its "audio" folder, one chord take written and copied to the
// others, the folder removed when it goes.

#include "SoundFiles.h"

#include <SystemKit/files/FileURL.h>

#include <QTemporaryDir>

#include <cstdio>
#include <filesystem>
#include <vector>

namespace bench {

struct TakeFolder {
    TakeFolder(int count, int seconds, int digits, int sampleRate = 44100)
    {
        const std::filesystem::path audio = root() / "audio";
        std::filesystem::create_directories(audio);
        for (int i = 1; i <= count; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "Take %0*d.wav", digits, i);
            const std::filesystem::path path = audio / name;
            if (i == 1) {
                writeChordTake(path, seconds, sampleRate);
            } else {
                std::filesystem::copy_file(files.front().path(), path);
            }
            files.emplace_back(path);
        }
    }
    std::filesystem::path root() const { return std::filesystem::path(folder.path().toStdString()); }

    QTemporaryDir folder;
    std::vector<sk::FileURL> files;
};

} // namespace bench
