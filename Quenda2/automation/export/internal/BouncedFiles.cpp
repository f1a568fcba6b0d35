#include <Quenda2/automation/export/ProToolsExport.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/JobRunExit.h>

#include <SystemKit/text/Text.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <exception>
#include <system_error>

// What happens to a bounce's files once the bounced audio was accepted: the MP3 copies Pro Tools
// adds when its Bounce Mix dialog has Add MP3 on are deleted, and the files are moved from the
// staging folder to the export's output folder.
namespace quenda {

namespace fs = std::filesystem;
using sk::log::pub;

namespace {

// Only the entry itself counts: a link to a file is not a file Pro Tools wrote.
bool isRegularFile(const fs::directory_entry& entry)
{
    std::error_code error;
    const fs::file_status status = entry.symlink_status(error);
    return !error && status.type() == fs::file_type::regular;
}

std::optional<sk::Date> modificationDate(const fs::directory_entry& entry)
{
    std::error_code error;
    const fs::file_time_type written = entry.last_write_time(error);
    if (error) {
        return std::nullopt;
    }
    return sk::Date::fromSystemTime(
        std::chrono::time_point_cast<std::chrono::system_clock::duration>(std::chrono::file_clock::to_sys(written)));
}

// The folder's entries, one level deep, in listing order; nothing when it cannot be listed.
std::vector<fs::directory_entry> listing(const fs::path& folder, std::error_code& error)
{
    std::vector<fs::directory_entry> entries;
    fs::directory_iterator it(folder, error);
    for (const fs::directory_iterator end; !error && it != end; it.increment(error)) {
        entries.push_back(*it);
    }
    return entries;
}

// Where a copy across volumes is written until it is complete: beside the destination, under a
// hidden name no bounce begins with, so that a copy cut short is never taken for the file.
fs::path partialCopyOf(const fs::path& to)
{
    return to.parent_path() / ("." + to.filename().string() + ".partial");
}

// Moves one file, copying it across volumes where a rename cannot reach. A copy that breaks off
// (a full disk, a drive unplugged) is removed and the file stays where it was.
void moveFile(const fs::path& from, const fs::path& to, const ProToolsExport::FileMoves& moves, std::error_code& error,
              bool& copyFailed)
{
    moves.rename(from, to, error);
    if (error != std::errc::cross_device_link) {
        return;
    }
    error.clear();
    const fs::path partial = partialCopyOf(to);
    moves.copy(from, partial, error);
    if (!error) {
        moves.rename(partial, to, error); // within one folder: never across volumes
    }
    if (error) {
        copyFailed = true;
        std::error_code cleanup;
        fs::remove(partial, cleanup);
        return;
    }
    std::error_code removal;
    fs::remove(from, removal);
    if (removal) {
        // The complete copy is where it belongs; the original is only left over.
        automationLogger().error("relocateBouncedFiles: '", pub(from.filename().string()),
                                 "' copied, but the original could not be removed: ", pub(removal.message()));
    }
}

} // namespace

std::vector<fs::path> ProToolsExport::findUnaskedMp3Sidecars(const fs::path& bounceDirectory,
                                                             const std::string& fileName, sk::Date start)
{
    std::error_code error;
    const std::vector<fs::directory_entry> entries = listing(bounceDirectory, error);
    std::vector<fs::path> sidecars;
    if (error) {
        return sidecars;
    }
    for (const fs::directory_entry& entry : entries) {
        const fs::path& path = entry.path();
        if (!path.filename().string().starts_with(fileName) || sk::text::lowercased(path.extension().string()) != ".mp3"
            || !isRegularFile(entry)) {
            continue;
        }
        // A copy left by an earlier bounce of the same name is not this bounce's doing.
        const std::optional<sk::Date> written = modificationDate(entry);
        if (written && *written >= start) {
            sidecars.push_back(path);
        }
    }
    return sidecars;
}

QCoro::Task<std::vector<std::string>> ProToolsExport::removeUnaskedMp3(fs::path bounceDirectory, std::string fileName,
                                                                       sk::Date start)
{
    std::vector<std::string> notes;
    const std::vector<fs::path> sidecars = findUnaskedMp3Sidecars(bounceDirectory, fileName, start);
    if (sidecars.empty()) {
        co_return notes;
    }
    std::vector<std::string> stayed;
    for (const fs::path& sidecar : sidecars) {
        const std::string name = sidecar.filename().string();
        std::error_code error;
        if (!fs::remove(sidecar, error) && !error) {
            error = std::make_error_code(std::errc::no_such_file_or_directory); // gone before it could go
        }
        if (error) {
            automationLogger().error("removeUnaskedMp3: '", pub(name), "': ", pub(error.message()));
            stayed.push_back(name);
        } else {
            automationLogger().notice("removeUnaskedMp3: removed Pro Tools' Add MP3 sidecar '", pub(name), "'");
        }
    }
    if (triedTurningOffAddMp3) {
        co_return notes;
    }
    // Set before the attempt: a failed attempt is not repeated in this run.
    triedTurningOffAddMp3 = true;
    std::exception_ptr failure;
    try {
        auto unticking = bounceDialog().turnOffAddMp3();
        co_await std::move(unticking);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        automationLogger().notice("removeUnaskedMp3: Add MP3 unticked in Bounce Mix");
        co_return notes;
    }
    automationLogger().error("removeUnaskedMp3: could not untick Add MP3: ", pub(jobrun::describeFailure(failure)));
    if (!stayed.empty()) {
        notes.push_back("Pro Tools\u2019 Bounce Mix has \u201cAdd MP3\u201d on and Quenda couldn\u2019t turn it off or "
                        "remove "
                        + sk::text::joined(stayed, ", ") + ". Untick it in File \u25b8 Bounce Mix to stop them.");
    }
    co_return notes;
}

bool ProToolsExport::relocateBouncedFiles(const std::string& prefix, const fs::path& from, const fs::path& to)
{
    const std::vector<RelocatedFile> files = relocateBouncedFiles(prefix, from, to, systemFileMoves());
    const bool failed =
        std::any_of(files.begin(), files.end(), [](const RelocatedFile& file) { return bool(file.error); });
    return !files.empty() && !failed;
}

std::vector<ProToolsExport::RelocatedFile> ProToolsExport::relocateBouncedFiles(const std::string& prefix,
                                                                                const fs::path& from,
                                                                                const fs::path& to,
                                                                                const FileMoves& moves)
{
    std::vector<RelocatedFile> files;
    std::error_code listError;
    const std::vector<fs::directory_entry> entries = listing(from, listError);
    if (listError) {
        automationLogger().error("relocateBouncedFiles: can't read '", pub(from.string()), "'");
        return files;
    }
    for (const fs::directory_entry& entry : entries) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(prefix) || !isRegularFile(entry)) {
            continue; // folders are never moved
        }
        const fs::path destination = to / name;
        RelocatedFile file;
        file.name = name;
        std::error_code& error = file.error;
        // A file of the same name is replaced, never kept beside the new one. Only an entry
        // removable on its own goes: a folder full of the user's files stays and the move fails.
        std::error_code lookError;
        if (fs::exists(fs::symlink_status(destination, lookError))) {
            fs::remove(destination, error);
        }
        if (!error) {
            moveFile(entry.path(), destination, moves, error, file.copyFailed);
        }
        if (error) {
            automationLogger().error("relocateBouncedFiles: '", pub(name), "' \u2192 '", pub(to.string()),
                                     "' failed: ", pub(error.message()));
        }
        files.push_back(std::move(file));
    }
    return files;
}

ProToolsExport::FileMoves ProToolsExport::systemFileMoves()
{
    FileMoves moves;
    moves.rename = [](const fs::path& from, const fs::path& to, std::error_code& error) {
        fs::rename(from, to, error);
    };
    moves.copy = [](const fs::path& from, const fs::path& to, std::error_code& error) {
        fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
    };
    return moves;
}

void ProToolsExport::setFileMoves(FileMoves moves)
{
    const FileMoves system = systemFileMoves();
    fileMoves_.rename = moves.rename ? std::move(moves.rename) : system.rename;
    fileMoves_.copy = moves.copy ? std::move(moves.copy) : system.copy;
}

} // namespace quenda
