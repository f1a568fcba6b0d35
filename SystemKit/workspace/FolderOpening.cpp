// Showing a folder in the desktop's file manager.

#include <SystemKit/concurrency/MainThread.h>
#include <SystemKit/logging/Logger.h>
#include <SystemKit/workspace/Workspace.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QThread>

#include <system_error>
#include <unistd.h>

namespace sk {

namespace fs = std::filesystem;

namespace {

const log::Logger& workspaceLogger()
{
    static const log::Logger logger("com.velto.SystemKit", "workspace");
    return logger;
}

// For a caller that does not wait: a folder nothing opened still leaves a line.
FolderOpenOutcome loggedOutcome(const fs::path& folder)
{
    return [folder](std::optional<std::string> failure) {
        if (failure) {
            workspaceLogger().notice("Workspace: nothing opened the folder ", log::priv(folder.string()), ": ",
                                     log::pub(*failure));
        }
    };
}

} // namespace

std::string xdgOpenFailure(int exitStatus)
{
    // xdg-open's documented exit statuses.
    switch (exitStatus) {
    case 2:
        return "The folder could not be found.";
    case 3:
        return "No program on this desktop opens folders.";
    case 4:
        return "The program this desktop opens folders with could not open it.";
    default:
        return "The desktop could not open the folder (xdg-open ended with status " + std::to_string(exitStatus) +
               ").";
    }
}

void openWithXdgOpen(const fs::path& folder, FolderOpenOutcome outcome)
{
    requireMainThread("sk::openWithXdgOpen");
    // Told from a posted job: a start can fail within QProcess::start, before this has returned.
    auto tell = [outcome = std::move(outcome)](std::optional<std::string> failure) {
        postToMain([outcome, failure = std::move(failure)] {
            if (outcome) {
                outcome(failure);
            }
        });
    };
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (program.isEmpty()) {
        tell("No program for opening folders was found (xdg-open is not installed).");
        return;
    }
    // xdg-open may run as long as the file manager it starts (a generic desktop runs the handler as
    // its child and waits for it), and a QProcess kills its child when destroyed. So the process
    // has no parent and is deleted only once it has finished: at quit, one still running is left
    // alone, and the file manager with it. Nothing else ties them to this program either: their
    // input and output are the null device, not pipes that would break when this program goes,
    // and they run in a session of their own, out of reach of the terminal's hangup or Ctrl+C.
    auto* process = new QProcess;
    process->setProgram(program);
    process->setArguments({QString::fromStdString(folder.string())});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->setChildProcessModifier([] { ::setsid(); });
    // Deleted on a later turn of the event loop, not from within its own signal.
    const auto finish = [process, tell](std::optional<std::string> failure) {
        postToMain([process] { delete process; });
        tell(std::move(failure));
    };
    QObject::connect(process, &QProcess::finished, process,
                     [finish](int exitCode, QProcess::ExitStatus exitStatus) {
                         if (exitStatus == QProcess::CrashExit) {
                             finish("The folder opener xdg-open stopped before it opened the folder.");
                         } else if (exitCode != 0) {
                             finish(xdgOpenFailure(exitCode));
                         } else {
                             finish(std::nullopt);
                         }
                     });
    // A crash is told by finished too; only a start that failed ends here alone.
    QObject::connect(process, &QProcess::errorOccurred, process, [finish](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            finish("The folder opener xdg-open could not be started.");
        }
    });
    process->start();
}

ReportingFolderOpener desktopReportingFolderOpener()
{
    return [](const fs::path& folder, FolderOpenOutcome outcome) {
        // A console run or a unit test has no desktop to show a window on.
        auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        if (application == nullptr || QThread::currentThread() != application->thread()) {
            return false;
        }
        openWithXdgOpen(folder, std::move(outcome));
        return true;
    };
}

FolderOpener desktopFolderOpener()
{
    return [](const fs::path& folder) { return desktopReportingFolderOpener()(folder, loggedOutcome(folder)); };
}

bool Workspace::openFolder(const fs::path& folder)
{
    return openFolder(folder, {});
}

bool Workspace::openFolder(const fs::path& folder, FolderOpenOutcome outcome)
{
    if (folder.empty()) {
        return false;
    }
    std::error_code error;
    const fs::path resolved = fs::canonical(folder, error);
    if (error || !fs::is_directory(resolved, error) || error) {
        return false;
    }
    return folderOpener_(resolved, outcome ? std::move(outcome) : loggedOutcome(resolved));
}

void Workspace::setFolderOpener(FolderOpener opener)
{
    if (!opener) {
        setReportingFolderOpener(nullptr);
        return;
    }
    folderOpener_ = [opener = std::move(opener)](const fs::path& folder, FolderOpenOutcome outcome) {
        if (!opener(folder)) {
            return false;
        }
        if (outcome) {
            postToMain([outcome = std::move(outcome)] { outcome(std::nullopt); });
        }
        return true;
    };
}

void Workspace::setReportingFolderOpener(ReportingFolderOpener opener)
{
    folderOpener_ = opener ? std::move(opener) : desktopReportingFolderOpener();
}

} // namespace sk
