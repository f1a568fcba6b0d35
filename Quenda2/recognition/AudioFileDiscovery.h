#pragma once

// The audio files of what the user chose: files and folders in, a flat, duplicate-free list of
// audio files out, in the file browser's order.

#include <SystemKit/files/FileURL.h>

#include <memory>
#include <vector>

namespace quenda {

// The audio files among `chosen` and below its folders, each once (by its path with "." and ".."
// segments removed; links are not resolved), sorted by path in the file browser's order with
// digit runs compared as numbers, stable. Folders are walked at any depth without hidden items,
// package folders or links to folders; a file is audio by its type as the shared MIME database
// tells it from name and content. Never fails: what cannot be examined is left out. Any thread.
std::vector<sk::FileURL> collectAudioFiles(const std::vector<sk::FileURL>& chosen);

// The audio files below one folder, in the order the walk meets them (unsorted); empty when the
// folder cannot be read.
std::vector<sk::FileURL> enumerateAudioFiles(const sk::FileURL& folder);

// Whether a file's type is audio: a type that is, or inherits, an "audio/" type other than a
// playlist, or a ".caf" or ".bwf" file. False when the type cannot be told.
bool isAudioFile(const sk::FileURL& file);

// Handed to the audio analysis service, which keeps it for the life of the process; it holds
// nothing. Made and released on the main thread: a last reference dropped elsewhere has the
// release posted to the main thread.
class AudioMetadataReader {
public:
    static std::shared_ptr<AudioMetadataReader> make();

    // How many readers exist in the process, so tests can see when a release has run.
    static int liveCountForTesting();

private:
    AudioMetadataReader();
    ~AudioMetadataReader();
};

} // namespace quenda
