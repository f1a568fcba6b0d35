#pragma once

// Audio files for the benchmarks through libsndfile directly: the material they work on, and the
// plain reads and copies they are measured beside.

#include <sndfile.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace bench {

struct SoundFileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using SoundFile = std::unique_ptr<SNDFILE, SoundFileCloser>;

inline SoundFile openSoundFile(const std::filesystem::path& path, int mode, SF_INFO& info)
{
    SoundFile file(sf_open(path.c_str(), mode, &info));
    if (!file) {
        throw std::runtime_error("cannot open " + path.string() + ": " + sf_strerror(nullptr));
    }
    return file;
}

} // namespace bench
