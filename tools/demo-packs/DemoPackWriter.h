#pragma once

// Writes the onboarding's demo packs as the storage serves them: the import, organise and export
// sessions of the simulated Pro Tools, each zipped as one folder, and, for tests, packs that a
// careful reader must refuse.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace demopacks {

// The three packs' object paths below a bucket, in download order.
const std::vector<std::string>& packObjectPaths();

// Writes the three packs under `bucketFolder` at their object paths. The import pack holds its
// session's WAV files too.
void writeDemoPacks(const std::filesystem::path& bucketFolder);

// One session pack: the demo session written under the name of its folder, zipped.
void writeSessionPack(const std::filesystem::path& zipFile, const std::string& folderName);

enum class Hostility {
    absolutePath,  // an entry at "/tmp/..."
    parentPath,    // an entry at "../.."
    symbolicLink,  // a link entry
    device,        // a character device entry
    tooManyEntries,
    tooLarge,      // more bytes than `largeBytes` when expanded
    understated,   // as many, while its headers declare a few
    badChecksum,   // stored data whose CRC does not match
    noSession,     // nothing but a text file
};

inline constexpr std::uint64_t largeBytes = 4u << 20;

// A pack that holds a session as well as the hostile entry, so that only its checks refuse it.
void writeHostilePack(const std::filesystem::path& zipFile, Hostility hostility);
const std::vector<Hostility>& allHostilities();
std::string nameOf(Hostility hostility);

} // namespace demopacks
