/*
 * Decides which destinations can be chosen, words the status of each, and runs the coroutines that
 * open or create a session and reread its routes. Opening and creating share one runner: it raises
 * a busy flag, makes the request, and on success gives the model the open session's path, rescans
 * and fills the routes in again. A failure becomes error text, which the matching status shows
 * ahead of anything else. The step may be destroyed during a wait, so code that resumes checks
 * that it still lives before touching its members.
 */
#include <Quenda2/importmodel/ImportDestinationStep.h>

#include <Quenda2/model/CoreError.h>
#include <Quenda2/platform/AppLog.h>
#include <Quenda2/session/SessionManager.h>
#include <SystemKit/logging/Logger.h>
#include <SystemKit/text/Text.h>

#include <QPointer>

#include <filesystem>
#include <system_error>

namespace quenda {

std::optional<ptk::SessionInfo> SessionManagerOpening::currentSession() const
{
    return manager_.currentSession();
}

namespace {

// True only when the check itself succeeded and found nothing. If the file system reports an
// error, the file does not count as gone and the request goes on to Pro Tools.
bool isGone(const std::filesystem::path& file)
{
    std::error_code error;
    return !std::filesystem::exists(file, error) && !error;
}

} // namespace

// A file picked here that has gone since is refused before Pro Tools is asked: Pro Tools' refusal
// of a missing file would only show as a wait for a session that never opens.
QCoro::Task<void> SessionManagerOpening::openSession(std::filesystem::path url)
{
    if (isGone(url)) {
        throw CoreError::invalidState("The session file \u201c" + url.stem().string()
                                      + "\u201d isn\u2019t there any more \u2014 it was moved or deleted. Choose it "
                                        "again.");
    }
    auto opening = manager_.openSession(std::move(url));
    co_await std::move(opening);
}

QCoro::Task<void> SessionManagerOpening::prepareDestination(ImportDestination destination)
{
    // Only a template destination names a file that must already be there; the other kinds go
    // straight to the session manager. The exception reaches whoever awaits the task, here
    // runSessionAction, which keeps its text as the error.
    const auto* made = std::get_if<ImportDestination::TemplateFile>(&destination.value);
    if (made && isGone(made->url)) {
        throw CoreError::invalidState("The template \u201c" + made->url.stem().string()
                                      + "\u201d set in Import settings isn\u2019t there any more \u2014 choose it "
                                        "again there.");
    }
    auto preparing = manager_.prepareDestination(std::move(destination), std::nullopt, {});
    co_await std::move(preparing);
}

ImportDestinationStep::ImportDestinationStep(ProToolsImportSessionViewModel& model, ImportSessionOpening& sessions,
                                             DAWRouteDiscovery& discovery, TracksSource tracks,
                                             CategoriesSource categories, QObject* parent)
    : QObject(parent)
    , model_(model)
    , sessions_(sessions)
    , discovery_(discovery)
    , tracks_(std::move(tracks))
    , categories_(std::move(categories))
{
}

std::vector<DestinationType> ImportDestinationStep::destinationChoices() const
{
    std::vector<DestinationType> choices;
    for (const DestinationType type : allDestinationTypes) {
        // The current session is offered only while one is open, so the list has three or four
        // entries, in the order of allDestinationTypes.
        if (type != DestinationType::currentSession || sessions_.currentSession()) {
            choices.push_back(type);
        }
    }
    return choices;
}

// The first match wins: an error, then an open session, then a missing name or folder, then not
// created yet. An old error would therefore hide every later state, which is why
// plannedSessionFileChanged and each new attempt clear it.
ImportDestinationStep::Status ImportDestinationStep::creationStatus() const
{
    if (plannedSessionError) {
        return {Status::Kind::warning, "Couldn\u2019t create the session. " + *plannedSessionError};
    }
    if (model_.plannedSessionIsOpen()) {
        return {Status::Kind::done, "Created and open in Pro Tools \u2014 its I/O has been read."};
    }
    if (!model_.plannedSessionFileURL()) {
        return {Status::Kind::waiting, "Waiting for the name and the folder above."};
    }
    return {Status::Kind::note, "Not created yet. Quenda imports INTO a Pro Tools session, so this one has to be "
                                "built first \u2014 the button does it, and reads its I/O at the same time."};
}

ImportDestinationStep::Status ImportDestinationStep::openStatus() const
{
    if (existingSessionError) {
        return {Status::Kind::warning, "Couldn\u2019t open that session. " + *existingSessionError};
    }
    // With no file picked there is nothing to report, and the default status is returned.
    if (!model_.state().existingSessionURL) {
        return {};
    }
    if (model_.existingSessionIsOpen()) {
        return {Status::Kind::done, "Open in Pro Tools \u2014 its I/O has been read."};
    }
    return {Status::Kind::note,
            "Not open yet \u2014 open it here before importing, and Quenda reads its buses at the same time."};
}

std::string ImportDestinationStep::templateStatus() const
{
    if (!model_.state().settingsTemplateURL) {
        return "No template set. Choose one in Import settings.";
    }
    return "From \u201c" + model_.state().settingsTemplateName.value_or("") + "\u201d, loaded in Import settings";
}

std::string ImportDestinationStep::currentSessionStatus() const
{
    const auto session = sessions_.currentSession();
    return "Importing into \u201c" + (session ? session->name : std::string()) + "\u201d session";
}

bool ImportDestinationStep::canCreate() const
{
    // The busy flag stays up through the rescan that follows a creation, so a second one cannot
    // start until the routes have been read.
    return !isCreatingPlannedSession && model_.importDestination(sessions_.currentSession().has_value()).has_value();
}

std::string ImportDestinationStep::createTooltip() const
{
    return model_.importDestination(sessions_.currentSession().has_value())
               ? "Create this session in Pro Tools now, read its I/O, and check it against the template"
               : "Name the session and choose a folder first";
}

void ImportDestinationStep::plannedSessionFileChanged()
{
    // Signals only if there was an error to clear, so ordinary edits to the name or folder cause
    // no extra updates here.
    if (plannedSessionError) {
        plannedSessionError.reset();
        emit changed();
    }
}

void ImportDestinationStep::existingSessionPicked(std::filesystem::path url)
{
    {
        // The model's watchers read the step's error too: it goes before they hear of the file.
        const ProToolsImportSessionViewModel::ChangeBatch batch(model_);
        model_.setExistingSessionURL(url);
        existingSessionError.reset();
    }
    emit changed();
}

QCoro::Task<void> ImportDestinationStep::openChosenSession(std::filesystem::path url)
{
    return runSessionAction(isOpeningExistingSession, existingSessionError,
                            [this, url = std::move(url)]() mutable { return sessions_.openSession(std::move(url)); },
                            "Import: opening the chosen session failed: ");
}

QCoro::Task<void> ImportDestinationStep::createPlannedSession(ImportDestination destination)
{
    return runSessionAction(
        isCreatingPlannedSession, plannedSessionError,
        [this, destination = std::move(destination)]() mutable {
            return sessions_.prepareDestination(std::move(destination));
        },
        "Import: creating the destination session failed: ");
}

// Takes references to the step's own flag and error, so one body serves both actions. The action
// is taken by value and lives in the coroutine's frame through the wait, and the log text is a
// string literal, which outlives any wait.
template <std::size_t N>
QCoro::Task<void> ImportDestinationStep::runSessionAction(bool& busy, std::optional<std::string>& error,
                                                          std::function<QCoro::Task<void>()> action,
                                                          const char (&failureLog)[N])
{
    QPointer<ImportDestinationStep> self(this);
    // Set and announced before the first wait, so the screen shows the step as busy and without
    // the previous error as soon as the action starts.
    busy = true;
    error.reset();
    emit changed();
    std::optional<std::string> failure;
    try {
        auto acting = action();
        co_await std::move(acting);
    } catch (const std::exception& caught) {
        failure = caught.what();
    }
    // `busy` and `error` are this step's members: they are touched only while it lives.
    if (!self) {
        co_return;
    }
    if (failure) {
        AppLog::general().error(failureLog, sk::log::pub(*failure));
        error = failure;
    } else {
        // Only a successful action leads to a rescan; after a failure the model's open session
        // path and routes are left alone here.
        auto refreshing = refreshAfterOpening();
        co_await std::move(refreshing);
    }
    // Checked a second time because the refresh is another wait in which the step may have gone.
    if (self) {
        busy = false;
        emit changed();
    }
}

QCoro::Task<bool> ImportDestinationStep::rescanAndPrefill()
{
    QPointer<ImportDestinationStep> self(this);
    // Tracks and categories are read before the wait, so the routes are filled in from the lists
    // as they were when the scan began.
    const std::vector<ve::Track> tracks = tracks_();
    const std::vector<ImportCategoryDefault> categories = categories_();
    auto rescanning = model_.rescanRoutes(discovery_);
    const bool applied = co_await std::move(rescanning);
    if (self && applied) {
        // Routes filled in earlier are dropped before the new fill. If the scan was not applied,
        // both steps are skipped and the existing routes stay.
        model_.dropPrefilledRoutes();
        model_.prefillRoutes(tracks, categories);
    }
    co_return applied;
}

QCoro::Task<void> ImportDestinationStep::refreshAfterOpening()
{
    QPointer<ImportDestinationStep> self(this);
    const auto session = sessions_.currentSession();
    // The model learns which session is open before the scan starts. The template check comes
    // after the scan and runs whether or not its result was applied.
    model_.setOpenSessionPath(session ? session->path : std::nullopt);
    auto rescanning = rescanAndPrefill();
    co_await std::move(rescanning);
    if (self) {
        model_.checkTemplateAgainstSession();
    }
}

QCoro::Task<void> ImportDestinationStep::rescanSessionIO()
{
    // Without an open session no scan is started and the routes are untouched; only the notice
    // changes. With one, the old notice is cleared and announced before the scan.
    if (!sessions_.currentSession()) {
        rescanNotice = "Pro Tools session not open \u2014 open one to re-read its I/O.";
        emit changed();
        co_return;
    }
    rescanNotice.reset();
    emit changed();
    auto rescanning = rescanAndPrefill();
    co_await std::move(rescanning);
}

void ImportDestinationStep::seedDestinationFromSession(const std::optional<ptk::SessionInfo>& session)
{
    if (!session) {
        // With no session open, destinationChoices leaves the current session out, so that choice
        // falls back to a new session; any other choice is kept.
        if (model_.state().destinationSession == DestinationType::currentSession) {
            model_.chooseDestination(DestinationType::newSession);
        }
        return;
    }
    // An open session is preselected only while no destination has been seeded, so a later call
    // does not override the choice.
    if (!model_.state().hasSeededDestination) {
        model_.chooseDestination(DestinationType::currentSession);
    }
}

} // namespace quenda
