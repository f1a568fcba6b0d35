// FFmpeg's own messages go through our log, at our levels, and never straight to standard error.

#include "DecoderReads.h"

#include <SystemKit/audio/AudioFile.h>
#include <SystemKit/audio/internal/FFmpegLog.h>
#include <SystemKit/logging/Logger.h>

#include <TestSupport/AudioProbe.h>

#include <QTemporaryDir>

extern "C" {
#include <libavutil/log.h>
}

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using sk::audio::internal::installFFmpegLog;
using sk::audio::internal::logLevelForFFmpeg;
using sk::log::Level;
namespace fs = std::filesystem;

constexpr const char* ffmpegLogSubsystem = "com.velto.SystemKit";
constexpr const char* ffmpegLogCategory = "audio";

// What the process writes to standard error (the descriptor, whoever writes) while it lives.
class StandardErrorCapture {
public:
    StandardErrorCapture() : file_(std::tmpfile()), saved_(::dup(STDERR_FILENO))
    {
        std::fflush(stderr);
        ::dup2(::fileno(file_), STDERR_FILENO);
    }
    ~StandardErrorCapture()
    {
        restore();
        std::fclose(file_);
    }
    StandardErrorCapture(const StandardErrorCapture&) = delete;
    StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;

    // Puts standard error back; returns what was written to it meanwhile.
    std::string release()
    {
        restore();
        std::string text;
        std::rewind(file_);
        char buffer[4096];
        for (std::size_t read = 0; (read = std::fread(buffer, 1, sizeof buffer, file_)) > 0;) {
            text.append(buffer, read);
        }
        return text;
    }

private:
    void restore()
    {
        if (saved_ >= 0) {
            std::fflush(stderr);
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
            saved_ = -1;
        }
    }

    std::FILE* file_;
    int saved_;
};

// The lines of standard error that our log's console sink did not write: FFmpeg's own.
std::vector<std::string> linesNotFromOurLog(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.find("[" + std::string(ffmpegLogSubsystem) + ":") == std::string::npos) {
            lines.push_back(line);
        }
    }
    return lines;
}

std::vector<sk::log::Entry> ffmpegEntries(sk::log::ScopedCapture& capture)
{
    std::vector<sk::log::Entry> entries;
    for (const sk::log::Entry& entry : capture.sink().entries()) {
        if (entry.subsystem == ffmpegLogSubsystem && entry.category == ffmpegLogCategory) {
            entries.push_back(entry);
        }
    }
    return entries;
}

TEST(FFmpegLog, ErrorsStayErrorsWarningsAreNoticesTheRestDebugAndWhatFFmpegHidesIsDropped)
{
    struct Row {
        int level;
        int threshold;
        std::optional<Level> logged;
    };
    const std::vector<Row> rows = {
        {AV_LOG_PANIC, AV_LOG_INFO, Level::error},
        {AV_LOG_FATAL, AV_LOG_INFO, Level::error},
        {AV_LOG_ERROR, AV_LOG_INFO, Level::error},
        {AV_LOG_ERROR | AV_LOG_C(134), AV_LOG_INFO, Level::error}, // a coloured message
        {AV_LOG_WARNING, AV_LOG_INFO, Level::notice},
        {AV_LOG_INFO, AV_LOG_INFO, Level::debug},
        {AV_LOG_VERBOSE, AV_LOG_INFO, std::nullopt},
        {AV_LOG_DEBUG, AV_LOG_INFO, std::nullopt},
        {AV_LOG_TRACE, AV_LOG_INFO, std::nullopt},
        {AV_LOG_VERBOSE, AV_LOG_DEBUG, Level::debug},
        {AV_LOG_WARNING, AV_LOG_ERROR, std::nullopt},
        {AV_LOG_PANIC, AV_LOG_QUIET, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("level " + std::to_string(row.level) + " shown up to " + std::to_string(row.threshold));
        EXPECT_EQ(logLevelForFFmpeg(row.level, row.threshold), row.logged);
    }
}

TEST(FFmpegLog, APieceByPieceLineIsOneEntryAtItsMostSevereLevel)
{
    installFFmpegLog();
    sk::log::ScopedCapture capture;
    StandardErrorCapture standardError;
    av_log(nullptr, AV_LOG_WARNING, "first half, ");
    av_log(nullptr, AV_LOG_ERROR, "second half %d\n", 2);
    av_log(nullptr, AV_LOG_VERBOSE, "hidden at FFmpeg's default level\n");
    av_log(nullptr, AV_LOG_INFO, "said for debugging\n");
    const std::string written = standardError.release();

    const std::vector<sk::log::Entry> entries = ffmpegEntries(capture);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].message(false), "first half, second half 2");
    EXPECT_EQ(entries[0].level, Level::error);
    EXPECT_EQ(entries[1].message(false), "said for debugging");
    EXPECT_EQ(entries[1].level, Level::debug);
    EXPECT_EQ(linesNotFromOurLog(written), std::vector<std::string>{}) << written;
}

TEST(FFmpegLog, WhatFFmpegSaysOfAFileItRefusesIsLoggedNotWrittenToStandardError)
{
    // GIVEN a WAV file, which FFmpeg is not let to demux
    QTemporaryDir temporary;
    const fs::path file = fs::path(temporary.path().toStdString()) / "tone.wav";
    quenda::test::writeToneFile(file, 441.0, 4410, 44100, 1);
    sk::log::ScopedCapture capture;
    StandardErrorCapture standardError;
    // WHEN FFmpeg is handed it
    EXPECT_THROW(sk::audio::test::openWithFFmpeg(file), sk::audio::AudioFileError);
    const std::string written = standardError.release();
    // THEN its complaint is in our log as an error, prefixed as FFmpeg prefixes it
    bool found = false;
    for (const sk::log::Entry& entry : ffmpegEntries(capture)) {
        if (entry.message(false).find("Format not on whitelist") != std::string::npos) {
            found = true;
            EXPECT_EQ(entry.level, Level::error);
            EXPECT_EQ(entry.message(false).rfind("[wav @ 0x", 0), 0u) << entry.message(false);
        }
    }
    EXPECT_TRUE(found);
    // AND nothing of FFmpeg's own reached standard error (our console sink may have written it)
    EXPECT_EQ(linesNotFromOurLog(written), std::vector<std::string>{}) << written;
}

} // namespace
