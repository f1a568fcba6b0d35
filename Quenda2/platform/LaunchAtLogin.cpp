/*
 * Turns starting at login on and off by writing or deleting one desktop entry; the file itself is
 * the only state. setEnabled asks isEnabled first and touches the disk only on a change, building
 * the text through desktopEntry and execQuoted. Callers get no result, so a failure shows up in
 * the log alone.
 */
#include <Quenda2/platform/LaunchAtLogin.h>

#include <Quenda2/platform/AppLog.h>
#include <Quenda2/platform/internal/DiagnosticFiles.h>

#include <QCoreApplication>
#include <QStandardPaths>

#include <sys/stat.h>

#include <system_error>

namespace quenda::LaunchAtLogin {

namespace fs = std::filesystem;

namespace {

fs::path entryPath(const Location& location)
{
    fs::path folder = location.autostartFolder;
    if (folder.empty()) {
        folder = fs::path(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString())
                 / "autostart";
    }
    return folder / entryFileName;
}

fs::path executableOf(const Location& location)
{
    if (!location.executable.empty()) {
        return location.executable;
    }
    // Qt knows this path only once the QCoreApplication exists.
    return QCoreApplication::applicationFilePath().toStdString();
}

} // namespace

std::string execQuoted(std::string_view path)
{
    // Inside double quotes the Exec key escapes " ` $ and \ with a backslash; the key's value is a
    // string, which escapes every backslash once more. A percent sign is written twice so that it
    // never reads as a field code.
    std::string quoted = "\"";
    // For example /opt/a$b 5% comes out as "/opt/a\\$b 5%%", the outer quotes included.
    for (const char c : path) {
        switch (c) {
        case '"':
        case '`':
        case '$':
            quoted += "\\\\";
            quoted += c;
            break;
        case '\\':
            quoted += "\\\\\\\\";
            break;
        case '%':
            quoted += "%%";
            break;
        // A line break would end the Exec line and let the rest of the path be read as another
        // key.
        case '\n':
        case '\r':
            quoted += ' ';
            break;
        default:
            quoted += c;
        }
    }
    return quoted + "\"";
}

std::string desktopEntry(const fs::path& executable)
{
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Quenda 2\n"
           "Exec="
           + execQuoted(executable.string())
           + "\n"
             "X-GNOME-Autostart-enabled=true\n"
             "NoDisplay=false\n";
}

bool isEnabled(const Location& location)
{
    // lstat looks at the entry itself, so a symbolic link, a folder or a missing file all count as
    // not enabled.
    struct stat status {};
    return ::lstat(entryPath(location).c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

void setEnabled(bool enabled)
{
    setEnabled(enabled, Location{});
}

void setEnabled(bool enabled, const Location& location)
{
    if (enabled == isEnabled(location)) {
        return;
    }
    const fs::path path = entryPath(location);
    std::string failure;
    bool ok = true;
    if (enabled) {
        // The write is skipped when the folder cannot be made, and the folder's own failure text
        // is then kept for the log.
        ok = diagnostics::createFolder(path.parent_path(), &failure)
             && diagnostics::writeFileAtomically(path, desktopEntry(executableOf(location)));
        if (!ok && failure.empty()) {
            failure = "cannot write " + path.string();
        }
    } else {
        std::error_code error;
        ok = fs::remove(path, error);
        // remove gives false without an error when the entry vanished after the check above, hence
        // the second text.
        failure = error ? error.message() : std::string("no entry at ") + path.string();
    }
    if (!ok) {
        AppLog::general().error("LaunchAtLogin: ", sk::log::pub(enabled ? "register" : "unregister"),
                                " failed: ", sk::log::pub(failure));
    }
}

} // namespace quenda::LaunchAtLogin
