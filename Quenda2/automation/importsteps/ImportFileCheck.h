#pragma once

#include <Quenda2/model/Instrument.h>

#include <QCoro/QCoroTask>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The files of an import, checked before anything is written into the session: a file deleted,
// overwritten or replaced after the drop would otherwise fail Pro Tools' Import call half way,
// with tracks imported before it and no word of which file it was. A file the import prepared
// itself (a stereo file folded to mono) that has gone is made again from its original.
namespace quenda::ImportFileCheck {

// Why a file cannot go into the session.
enum class Problem {
    missing,       // nothing at that path
    cannotOpen,    // there, but no regular file this user may read
    notAudio,      // no audio either decoder reads, or no frames
    formatChanged, // audio of another kind than its name, or not what the drop read
};

// The file's problem now, or none. `dropped` is what the drop read of it, where it was kept.
std::optional<Problem> problemOf(const std::filesystem::path& file, const std::optional<AudioInfo>& dropped = {});

// A file that cannot go into the session: the name the user knows it by and why.
struct UnusableFile {
    std::string fileName;
    Problem problem = Problem::missing;
    std::string filePath{}; // the track's file as the job holds it
    // For a prepared file that could not be made again: its original's name and problem, or the
    // reason the making failed.
    std::optional<std::string> originalName{};
    std::optional<Problem> originalProblem{};
    std::optional<std::string> remakeFailure{};

    bool operator==(const UnusableFile&) const = default;
};

struct Checked {
    std::vector<Instrument> tracks{};       // in order; a prepared file made again has its new path
    std::vector<std::string> remade{};      // the warnings for files made again
    std::vector<UnusableFile> unusable{};   // in track order
};

// Checks every track's file, making a lost prepared file again where its original still reads.
// Blocking; any thread.
Checked check(std::vector<Instrument> tracks);

// The same on a thread of its own, the result back on the main thread.
QCoro::Task<Checked> checkOffMain(std::vector<Instrument> tracks);

// The files `check` would find unusable now, making nothing: a lost prepared file whose original
// still reads is not among them, since the job makes it again. Blocking; any thread.
std::vector<UnusableFile> unusable(const std::vector<Instrument>& tracks);
QCoro::Task<std::vector<UnusableFile>> unusableOffMain(std::vector<Instrument> tracks);

// "“Piano.aiff” is missing", "“Gtr DI.wav” could not be prepared again: its original “Gtr DI.wav”
// is missing".
std::string describe(const UnusableFile& file);
// The job's failure when files cannot go in: every file named, nothing imported.
std::string stopMessage(const std::vector<UnusableFile>& files);
// "Left out: “Piano.aiff” is missing.", for a file the user chose to import without.
std::string leftOutWarning(const UnusableFile& file);
// "“Gtr DI.wav” had gone from the import's temporary folder; it was prepared again from “Gtr DI.wav”."
std::string remadeWarning(const std::string& fileName, const std::string& originalName);

} // namespace quenda::ImportFileCheck
