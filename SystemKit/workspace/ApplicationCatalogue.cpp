/*
 * Keeps a mutex-guarded list of applications and builds launchers that start a program as a
 * separate process. Lookups hand out copies, launcher included, so a caller can start an
 * application after the lock is released, even if its entry has since been replaced or removed. A
 * launcher passes its captured settings to the coroutine startDetached, which turns them and the
 * configuration into one argument list.
 */
#include <SystemKit/workspace/ApplicationCatalogue.h>

#include <QProcess>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace sk {

void ApplicationCatalogue::add(InstalledApplication application)
{
    std::scoped_lock lock(mutex_);
    const auto it = std::find_if(applications_.begin(), applications_.end(), [&](const InstalledApplication& a) {
        return a.bundleIdentifier == application.bundleIdentifier;
    });
    // A replacement keeps its place in the list. Order matters to applicationAt, where the earlier
    // of two entries with the same location wins.
    if (it != applications_.end()) {
        *it = std::move(application);
    } else {
        applications_.push_back(std::move(application));
    }
}

void ApplicationCatalogue::remove(std::string_view bundleIdentifier)
{
    std::scoped_lock lock(mutex_);
    std::erase_if(applications_, [&](const InstalledApplication& a) { return a.bundleIdentifier == bundleIdentifier; });
}

std::optional<InstalledApplication> ApplicationCatalogue::application(std::string_view bundleIdentifier) const
{
    std::scoped_lock lock(mutex_);
    const auto it = std::find_if(applications_.begin(), applications_.end(),
                                 [&](const InstalledApplication& a) { return a.bundleIdentifier == bundleIdentifier; });
    return it != applications_.end() ? std::optional(*it) : std::nullopt;
}

std::optional<InstalledApplication> ApplicationCatalogue::applicationAt(const std::filesystem::path& location) const
{
    std::scoped_lock lock(mutex_);
    // Compares text only: "/apps/x/../Tool" matches "/apps/Tool", but symbolic links are not
    // resolved.
    const auto wanted = location.lexically_normal();
    const auto it = std::find_if(applications_.begin(), applications_.end(), [&](const InstalledApplication& a) {
        // Entries without a location are skipped, so an empty path finds nothing.
        return !a.location.empty() && a.location.lexically_normal() == wanted;
    });
    return it != applications_.end() ? std::optional(*it) : std::nullopt;
}

namespace {

// Takes its parameters by value so that the coroutine frame owns them, whatever becomes of the
// launcher that called it.
QCoro::Task<std::optional<std::string>> startDetached(std::filesystem::path program, std::vector<std::string> arguments,
                                                      std::string activatingArgument, OpenConfiguration configuration)
{
    QStringList list;
    for (const std::string& argument : arguments) {
        list.push_back(QString::fromStdString(argument));
    }
    // With arguments "-a", activating argument "-f" and document "/d", the program receives "-a -f
    // /d".
    if (configuration.activates && !activatingArgument.empty()) {
        list.push_back(QString::fromStdString(activatingArgument));
    }
    if (configuration.document) {
        list.push_back(QString::fromStdString(configuration.document->string()));
    }
    // Started and left to run: the platform's launch does not wait for the application either.
    if (!QProcess::startDetached(QString::fromStdString(program.string()), list)) {
        co_return "The application at " + program.string() + " could not be started.";
    }
    co_return std::nullopt;
}

} // namespace

ApplicationLauncher detachedProgramLauncher(std::filesystem::path program, std::vector<std::string> arguments,
                                            std::string activatingArgument)
{
    return [program = std::move(program), arguments = std::move(arguments),
            activatingArgument = std::move(activatingArgument)](OpenConfiguration configuration) {
        // The captures are copied, not moved, so one launcher can be called repeatedly.
        return startDetached(program, arguments, activatingArgument, std::move(configuration));
    };
}

} // namespace sk
