/*
 * Presents the destination step to the screen as strings, flags and indexes, worked out from the
 * model and the step at each call, so no copy of their state is kept here. A change in either is
 * passed on as this object's own signal, which tells bindings to read again. Edits travel the
 * other way: they go to the model or the step, whose signals then bring the result back. Creating
 * and opening run as coroutines that share one task handle.
 */
#include <Quenda2/importmodel/ImportDestinationViewModel.h>

#include <SystemKit/text/Text.h>

#include <QPointer>

#include <algorithm>

namespace quenda {
namespace {

// Takes the length from the view, as a string_view need not end in a null character, and reads the
// bytes as UTF-8.
QString qs(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString kindName(ImportDestinationStep::Status::Kind kind)
{
    using Kind = ImportDestinationStep::Status::Kind;
    switch (kind) {
    case Kind::warning:
        return QStringLiteral("warning");
    case Kind::done:
        return QStringLiteral("done");
    case Kind::waiting:
        return QStringLiteral("waiting");
    case Kind::note:
        return QStringLiteral("note");
    // No line to show: falls out of the switch to the empty string.
    case Kind::none:
        break;
    }
    return {};
}

// Done wins over active, and neither gives an empty string.
QString badge(bool done, bool active)
{
    return done ? QStringLiteral("done") : active ? QStringLiteral("active") : QString();
}

} // namespace

ImportDestinationViewModel::ImportDestinationViewModel(ProToolsImportSessionViewModel& model,
                                                       ImportDestinationStep& step, QObject* parent)
    : QObject(parent)
    , model_(model)
    , step_(step)
{
    connect(&model_, &ProToolsImportSessionViewModel::changed, this, &ImportDestinationViewModel::changed);
    connect(&step_, &ImportDestinationStep::changed, this, &ImportDestinationViewModel::changed);
}

ImportDestinationViewModel::~ImportDestinationViewModel()
{
    // The tasks capture a guarded pointer to the step and not this object, so cancelling here
    // leaves them nothing of the view model to reach.
    task_.cancel();
}

// Reads the open state from the order of the choices: it holds only if the step lists Current
// Session first when offering it. The list must not be empty, as front() would then be undefined.
bool ImportDestinationViewModel::sessionIsOpen() const
{
    return step_.destinationChoices().front() == DestinationType::currentSession;
}

QStringList ImportDestinationViewModel::choices() const
{
    QStringList labels;
    for (const DestinationType type : step_.destinationChoices()) {
        labels.append(qs(rawValue(type)));
    }
    return labels;
}

int ImportDestinationViewModel::currentIndex() const
{
    const auto offered = step_.destinationChoices();
    const auto found = std::find(offered.begin(), offered.end(), model_.state().destinationSession);
    // The distance from the start is the index, so the second choice gives 1. A destination that
    // is not among the offered choices gives -1, no segment selected.
    return found == offered.end() ? -1 : static_cast<int>(found - offered.begin());
}

void ImportDestinationViewModel::setCurrentIndex(int index)
{
    const auto offered = step_.destinationChoices();
    // Bounds are tested before the index is used, so a -1 written back by the control is dropped.
    // Writing the index already selected is dropped too and does not choose the destination again.
    if (index < 0 || index >= static_cast<int>(offered.size()) || index == currentIndex()) {
        return;
    }
    model_.chooseDestination(offered[static_cast<std::size_t>(index)]);
}

QString ImportDestinationViewModel::card() const
{
    switch (model_.state().destinationSession) {
    case DestinationType::currentSession:
        return QStringLiteral("currentSession");
    case DestinationType::newSession:
        return QStringLiteral("newSession");
    case DestinationType::existingSession:
        return QStringLiteral("existingSession");
    case DestinationType::template_:
        return QStringLiteral("template");
    }
    return {};
}

QString ImportDestinationViewModel::currentSessionText() const
{
    return qs(step_.currentSessionStatus());
}

QString ImportDestinationViewModel::templateText() const
{
    return qs(step_.templateStatus());
}

bool ImportDestinationViewModel::hasTemplate() const
{
    return model_.state().settingsTemplateURL.has_value();
}

QString ImportDestinationViewModel::sessionName() const
{
    return qs(model_.state().sessionFileName);
}

void ImportDestinationViewModel::setSessionName(const QString& name)
{
    const std::string typed = name.toStdString();
    if (typed == model_.state().sessionFileName) {
        return;
    }
    // Taken before the name is set, so that the comparison below can tell whether the edit moved
    // the planned file. An edit that leaves it the same keeps an earlier creation failure on
    // display.
    const auto planned = model_.plannedSessionFileURL();
    // The step's error goes with the name: the model's watchers hear of both at once.
    const ProToolsImportSessionViewModel::ChangeBatch batch(model_);
    model_.setSessionFileName(typed);
    if (model_.plannedSessionFileURL() != planned) {
        step_.plannedSessionFileChanged();
    }
}

QString ImportDestinationViewModel::sessionNameProblem() const
{
    return qs(model_.sessionNameProblem().value_or(""));
}

bool ImportDestinationViewModel::nameReady() const
{
    return !sk::text::trimmingWhitespace(model_.state().sessionFileName).empty() && !model_.sessionNameProblem();
}

bool ImportDestinationViewModel::folderChosen() const
{
    return model_.state().destinationFolder.has_value();
}

QString ImportDestinationViewModel::folderLabel() const
{
    if (!model_.state().destinationFolder) {
        return QStringLiteral("No folder selected");
    }
    const auto& folder = *model_.state().destinationFolder;
    // A path ending in a separator has no file name: "/Music/Takes/" goes through its parent
    // "/Music/Takes" to give "Takes". The root "/" yields no name either way, so the whole path is
    // shown.
    const auto name = folder.has_filename() ? folder.filename() : folder.parent_path().filename();
    return qs(name.empty() ? folder.string() : name.string());
}

QString ImportDestinationViewModel::folderTooltip() const
{
    return model_.state().destinationFolder ? qs(model_.state().destinationFolder->string())
                                            : QStringLiteral("No folder selected yet");
}

QString ImportDestinationViewModel::nameBadge() const
{
    // One flag is the negation of the other, so this badge is never blank.
    return badge(nameReady(), !nameReady());
}

QString ImportDestinationViewModel::folderBadge() const
{
    // A chosen folder counts as done even without a usable name, but an unchosen one becomes
    // active only after the name is ready. With a good name and no folder the three badges read
    // "done", "active" and blank, as long as the planned session is not open.
    return badge(folderChosen(), !folderChosen() && nameReady());
}

QString ImportDestinationViewModel::createBadge() const
{
    const bool open = model_.plannedSessionIsOpen();
    return badge(open, !open && nameReady() && folderChosen());
}

bool ImportDestinationViewModel::showsCreateButton() const
{
    return !model_.plannedSessionIsOpen();
}

bool ImportDestinationViewModel::canCreate() const
{
    return step_.canCreate();
}

QString ImportDestinationViewModel::createTooltip() const
{
    return qs(step_.createTooltip());
}

bool ImportDestinationViewModel::isCreating() const
{
    return step_.isCreatingPlannedSession;
}

QString ImportDestinationViewModel::creationStatusText() const
{
    return qs(step_.creationStatus().text);
}

QString ImportDestinationViewModel::creationStatusKind() const
{
    return kindName(step_.creationStatus().kind);
}

QString ImportDestinationViewModel::sessionFileLabel() const
{
    // The stem drops the last extension: "Song.ptx" is labelled "Song", while the tooltip has the
    // full path.
    return model_.state().existingSessionURL ? qs(model_.state().existingSessionURL->stem().string())
                                             : QStringLiteral("No session selected");
}

QString ImportDestinationViewModel::sessionFileTooltip() const
{
    return model_.state().existingSessionURL ? qs(model_.state().existingSessionURL->string()) : QString();
}

bool ImportDestinationViewModel::sessionFileChosen() const
{
    return model_.state().existingSessionURL.has_value();
}

bool ImportDestinationViewModel::showsOpenButton() const
{
    return model_.state().existingSessionURL && !model_.existingSessionIsOpen();
}

bool ImportDestinationViewModel::isOpening() const
{
    return step_.isOpeningExistingSession;
}

QString ImportDestinationViewModel::openStatusText() const
{
    return qs(step_.openStatus().text);
}

QString ImportDestinationViewModel::openStatusKind() const
{
    return kindName(step_.openStatus().kind);
}

void ImportDestinationViewModel::chooseFolder(const QString& path)
{
    // An empty path keeps the folder chosen before.
    if (path.isEmpty()) {
        return;
    }
    // Holds the model's change signal until the step has dropped its old failure as well. Unlike a
    // name edit, choosing the same folder again also clears it.
    const ProToolsImportSessionViewModel::ChangeBatch batch(model_);
    model_.setDestinationFolder(std::filesystem::path(path.toStdString()));
    step_.plannedSessionFileChanged();
}

void ImportDestinationViewModel::chooseSessionFile(const QString& path)
{
    if (!path.isEmpty()) {
        step_.existingSessionPicked(std::filesystem::path(path.toStdString()));
    }
}

void ImportDestinationViewModel::create()
{
    const auto destination = model_.importDestination(sessionIsOpen());
    if (!step_.canCreate() || !destination) {
        return;
    }
    QPointer<ImportDestinationStep> step(&step_);
    // The destination is copied into the task, so edits made while the creation runs do not alter
    // it. The guarded pointer turns null if the step is destroyed before the task body runs.
    task_ = sk::TaskHandle<void>::start([step, destination = *destination](std::stop_token) -> QCoro::Task<void> {
        if (step) {
            co_await step->createPlannedSession(destination);
        }
    });
}

void ImportDestinationViewModel::openChosenSession()
{
    // Passing the first test also means a session file is set, which the dereference below relies
    // on. The second stops another opening while one is running.
    if (!showsOpenButton() || step_.isOpeningExistingSession) {
        return;
    }
    QPointer<ImportDestinationStep> step(&step_);
    task_ = sk::TaskHandle<void>::start(
        [step, url = *model_.state().existingSessionURL](std::stop_token) -> QCoro::Task<void> {
            if (step) {
                co_await step->openChosenSession(url);
            }
        });
}

} // namespace quenda
