/*
 * Does the file work for templates on the local disk and reports failures through return values.
 * An empty optional means opposite things here: from modificationDate and readFile it is a
 * failure, while from createDirectories, removeAll and writeAtomically it is success, and a value
 * is the error's text.
 */
#include <Quenda2/automation/templates/TemplateFileService.h>

#include <QSaveFile>
#include <QString>

#include <chrono>
#include <fstream>
#include <iterator>
#include <system_error>

namespace quenda {

namespace {

QString qtPath(const std::filesystem::path& path)
{
    return QString::fromStdString(path.string());
}

} // namespace

LocalTemplateFileService& LocalTemplateFileService::shared()
{
    // Created at the first call, which C++ makes thread-safe, and kept until the program ends.
    static LocalTemplateFileService service;
    return service;
}

std::optional<sk::Date> LocalTemplateFileService::modificationDate(const std::filesystem::path& file)
{
    std::error_code error;
    const auto written = std::filesystem::last_write_time(file, error);
    if (error) {
        return std::nullopt;
    }
    // The file clock has its own epoch and tick length, so the time is moved to the system clock
    // and cut to its precision.
    return sk::Date::fromSystemTime(
        std::chrono::time_point_cast<std::chrono::system_clock::duration>(std::chrono::file_clock::to_sys(written)));
}

// An empty file gives an empty string, which differs from no value. A folder gives no value; a
// link to a regular file is followed.
std::optional<std::string> LocalTemplateFileService::readFile(const std::filesystem::path& file)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        return std::nullopt;
    }
    return bytes;
}

bool LocalTemplateFileService::exists(const std::filesystem::path& path)
{
    std::error_code error;
    // symlink_status doesn't follow links, so a link whose target is gone still counts as
    // existing.
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

std::optional<std::string> LocalTemplateFileService::createDirectories(const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // Checked again because an existing file at this path may not be reported as an error by
    // create_directories.
    if (!error && !std::filesystem::is_directory(folder, error)) {
        error = std::make_error_code(std::errc::not_a_directory);
    }
    if (error) {
        return error.message();
    }
    return std::nullopt;
}

// A path that doesn't exist counts as success. A symbolic link is removed itself, not its target.
std::optional<std::string> LocalTemplateFileService::removeAll(const std::filesystem::path& path)
{
    std::error_code error;
    std::filesystem::remove_all(path, error);
    if (error) {
        return error.message();
    }
    return std::nullopt;
}

// QSaveFile writes to a temporary file and puts it in place at commit, so a failure on the way
// leaves the old content untouched.
std::optional<std::string> LocalTemplateFileService::writeAtomically(const std::filesystem::path& file,
                                                                     std::string_view bytes)
{
    QSaveFile out(qtPath(file));
    if (!out.open(QIODevice::WriteOnly)) {
        return out.errorString().toStdString();
    }
    if (out.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
        // Taken before cancelWriting, which sets an error of its own.
        const std::string description = out.errorString().toStdString();
        out.cancelWriting();
        return description;
    }
    if (!out.commit()) {
        return out.errorString().toStdString();
    }
    return std::nullopt;
}

} // namespace quenda
