/*
 * Fills a stand-alone queue with made-up jobs, so that the queue screen can be shown in a named
 * state without running anything. setScene passes the name to fill, which has previewScene build
 * the jobs, statuses and notices as plain values and then publishes them to the queue object. Jobs
 * and statuses are held apart and joined by job id, and those ids are random for each build. After
 * that, advance moves the running job along one small step per call, working from what the queue
 * holds at that moment.
 */
#include <Quenda2/processing/ProcessingPreview.h>

#include <Quenda2/queue/QueueJobPlan.h>

#include <algorithm>
#include <map>

namespace quenda::processing {

namespace {

using PreviewItemState = QueueJobItem::State;

// Each call draws a new random id, so building the same scene twice gives jobs that share no ids.
// A status has to be stored under the id of the very job that was added, not of one built again
// from the same arguments.
QueueJob previewJob(std::string title, std::string subtitle, QueueJobKind kind)
{
    return QueueJob{QUuid::createUuid(), std::move(title), std::move(subtitle),
                    std::move(kind),     sk::Date{},       std::nullopt};
}

// The session name also becomes the job's title. The subtitle counts prints, not bounces: six
// prints in two formats still read "6 prints", and one reads "1 print".
QueueJob previewExportJob(std::string session, const std::vector<std::string>& printNames,
                          const std::vector<AudioFormat>& formats)
{
    ExportJobPayload payload;
    payload.sessionName = session;
    payload.sessionPath = "/Users/sam/Music/Sessions/" + session + "/" + session + ".ptx";
    for (const std::string& name : printNames) {
        Print print;
        // Taken before the push, so the indexes run 0, 1, 2 in the order of the names.
        print.index = static_cast<std::int64_t>(payload.exportData.prints.size());
        print.name = name;
        payload.exportData.prints.push_back(print);
    }
    for (AudioFormat format : formats) {
        MultipleAudioFormat entry;
        entry.audioFormat = format;
        payload.exportData.multipleAudioFormats.push_back(entry);
    }
    const std::size_t count = printNames.size();
    // The session is moved only here, after the payload's name and path have been made from it.
    return previewJob(std::move(session), std::to_string(count) + " print" + (count == 1 ? "" : "s"),
                      QueueJobKind::export_(std::move(payload)));
}

// The title doubles as the session name in the path, whatever destination is given. Without a
// destination the job imports into the current session.
QueueJob previewImportJob(std::string title, const std::vector<std::string>& trackNames, bool organize,
                          ImportDestination destination = ImportDestination::currentSession())
{
    ImportJobPayload payload;
    payload.isOrganize = organize;
    payload.destination = std::move(destination);
    payload.sessionPath = "/Users/sam/Music/Sessions/" + title + "/" + title + ".ptx";
    for (std::size_t i = 0; i < trackNames.size(); ++i) {
        Instrument track;
        track.name = trackNames[i];
        // Every other track gets a route, so a list shows both kinds: of the eight previewTracks,
        // those at 0, 2, 4 and 6 are routed and the rest keep the default.
        if (i % 2 == 0) {
            track.outputRoute = RouteOutput{"Mix Bus", RouteOutputType::bus, std::string("Out 1-2")};
        }
        payload.data.tracks.push_back(track);
    }
    const std::size_t count = trackNames.size();
    return previewJob(std::move(title), std::to_string(count) + " track" + (count == 1 ? "" : "s"),
                      QueueJobKind::importJob(std::move(payload)));
}

const std::vector<std::string>& previewPrints()
{
    // Built on the first call and kept for the life of the program, so the reference returned
    // stays valid. The order matters: the running scenes name the step under way by its place in
    // this list, "Bass" being the fourth.
    static const std::vector<std::string> prints{"Full Mix", "Instrumental", "Drums", "Bass", "Vocals", "TV Mix"};
    return prints;
}

const std::vector<std::string>& previewTracks()
{
    static const std::vector<std::string> tracks{"Kick In", "Snare Top", "Overheads", "Bass DI",
                                                 "Gtr Amp", "Keys",      "Lead Vox",  "Backing Vox"};
    return tracks;
}

// Every print bounced in every format of the job.
ExportOutcome previewBounced(const QueueJob& job)
{
    ExportOutcome outcome;
    for (const QueueJobItem& item : planSteps(job)) {
        ExportOutcome::BounceResult result;
        // Splits a step's name at the first spaced em dash. The separator is five bytes in UTF-8,
        // a space, three for the dash and a space, hence the 5 below. In "Drums — WAV" it is found
        // at 5, so the print is "Drums" and the label starts at byte 10, "WAV". With no separator
        // the whole name is the print and the label is empty.
        const std::size_t dash = item.name.find(" \u2014 ");
        result.printName = item.name.substr(0, dash);
        result.formatLabel = dash == std::string::npos ? std::string() : item.name.substr(dash + 5);
        result.fileName = result.printName + ".wav";
        outcome.results.push_back(result);
    }
    // Set from the results themselves, so the outcome never reports a missing bounce.
    outcome.requestedBounces = static_cast<std::int64_t>(outcome.results.size());
    return outcome;
}

// The job's plan with the first `done` steps done and the next one under way.
JobProgress previewProgress(const QueueJob& job, std::size_t done, double fraction, std::string detail)
{
    // The fraction and the detail text are taken as given and not worked out from the step count,
    // so the caller has to keep all three in agreement. With 6 steps and 3 done, a fraction
    // between 3/6 = 0.5 and 4/6 = 0.67 fits.
    JobProgress progress;
    progress.fraction = fraction;
    progress.detail = std::move(detail);
    progress.items = planSteps(job);
    for (std::size_t i = 0; i < progress.items.size(); ++i) {
        // With done at 3 of 6, steps 0 to 2 are done, 3 is running, and 4 and 5 are pending. If
        // done equals or exceeds the number of steps, all are done and none is running.
        progress.items[i].state = i < done    ? PreviewItemState::done
                                  : i == done ? PreviewItemState::running
                                              : PreviewItemState::pending;
    }
    return progress;
}

// Everything asked for was applied, 8 of 8, and only the routing failed. The two failures are
// given twice, as pairs of names and as display text, and both lists have to name the same tracks
// and buses.
AutomationOutcome previewRoutingTrouble()
{
    AutomationOutcome outcome;
    outcome.requested = 8;
    outcome.applied = 8;
    outcome.routedTrackCount = 2;
    outcome.failedRouteAssignments = {{"Bass DI", "Bass Bus"}, {"Gtr Amp", "Guitar Bus"}};
    outcome.routingFailures = {"Bass DI \u2192 Bass Bus", "Gtr Amp \u2192 Guitar Bus"};
    return outcome;
}

// A complete import, 3 of 3, where a single setting did not take. It is used with a job that has a
// track called "Drums".
AutomationOutcome previewSettingsNotApplied()
{
    AutomationOutcome outcome;
    outcome.requested = 3;
    outcome.applied = 3;
    outcome.notApplied = {"Track height of \u201cDrums\u201d"};
    return outcome;
}

AutomationOutcome previewPartialImport()
{
    // The numbers have to add up: 5 applied and 3 skipped make the 8 requested, which is also the
    // length of previewTracks, the list its job imports.
    AutomationOutcome outcome;
    outcome.requested = 8;
    outcome.applied = 5;
    outcome.skipped = {"Room L.wav", "Room R.wav", "Click.wav"};
    return outcome;
}

// Gathers a scene before any of it reaches the queue. The order of the jobs is the order of the
// list, and each status is found by job id, so a job may be present with no status at all.
struct PreviewScene {
    std::vector<QueueJob> jobs;
    std::map<QUuid, QueueJobStatus> statuses;
    bool processing = false;
    std::optional<std::string> summary;
    std::optional<QueueSessionSwitch> sessionSwitch;
    std::optional<QueueUnreadableFiles> unreadableFiles;

    // A copy of the job added: a later add may move the list's elements.
    QueueJob add(QueueJob job, std::optional<QueueJobStatus> status = QueueJobStatus::queued())
    {
        // Passing nullopt leaves the map without an entry for the job, which is not the same as
        // storing a queued status.
        if (status) {
            statuses[job.id] = *status;
        }
        jobs.push_back(job);
        return job;
    }
};

// Adds one job for each way of ending. The order is fixed by two users in previewScene: the row
// scenes pick jobs by position, 0 to 4, and the summary text counts three complete, one failed and
// one cancelled.
void previewFinishedJobs(PreviewScene& scene)
{
    const QueueJob exported =
        scene.add(previewExportJob("Midnight Drive", {"Full Mix", "Instrumental", "Drums"}, {AudioFormat::wav}));
    // Replaces the queued status that add stored. The outcome is built from the plan of the job
    // just added, so its results match the job's own prints.
    scene.statuses[exported.id] = QueueJobStatus::completed(QueueJobOutcome::export_(previewBounced(exported)));
    scene.add(previewImportJob("Backline Overdubs", previewTracks(), false),
              QueueJobStatus::completed(QueueJobOutcome::importJob(previewRoutingTrouble())));
    scene.add(previewImportJob("Midnight Drive", {"Drums", "Bass", "Keys"}, true),
              QueueJobStatus::completed(QueueJobOutcome::importJob(previewSettingsNotApplied())));
    // A failure that also carries an outcome: 5 of the 8 items were in before it stopped, so both
    // the message and the partial result can be shown.
    scene.add(previewImportJob("Live at the Ritz", previewTracks(), false,
                               ImportDestination::newSession("Live at the Ritz", "/Users/sam/Music/Sessions")),
              QueueJobStatus::failed("Pro Tools quit while the tracks were being imported. Open Pro Tools, then "
                                     "run the job again.",
                                     QueueJobOutcome::importJob(previewPartialImport())));
    scene.add(previewImportJob("Radio Edit", {"Lead Vox", "Backing Vox"}, true), QueueJobStatus::cancelled());
}

// Turns a scene name into its contents. A name that matches no branch, or begins with "row" but is
// not listed, gives an empty scene and no error.
PreviewScene previewScene(const QString& name)
{
    PreviewScene scene;
    if (name == QLatin1String("idle") || name == QLatin1String("sessionSwitch")
        || name == QLatin1String("unreadableFiles")) {
        const QueueJob first =
            scene.add(previewExportJob("Midnight Drive", previewPrints(), {AudioFormat::wav, AudioFormat::mp3}));
        scene.add(previewImportJob("Backline Overdubs", previewTracks(), false,
                                   ImportDestination::newSession("Backline Overdubs", "/Users/sam/Music/Sessions")));
        scene.add(previewImportJob("Midnight Drive", {"Drums", "Bass", "Keys", "Lead Vox"}, true));
        // A job the queue holds no status for counts as queued.
        scene.add(previewExportJob("Radio Edit", {"Radio Mix", "Instrumental"}, {AudioFormat::wav}), std::nullopt);
        if (name == QLatin1String("sessionSwitch")) {
            // The count in the text is typed by hand and has to match the four jobs added above;
            // the same goes for the unreadableFiles scene.
            scene.summary = "Paused \u00b7 4 waiting";
            scene.sessionSwitch = QueueSessionSwitch{first.id, "exports", "Radio Edit", "Midnight Drive"};
        }
        if (name == QLatin1String("unreadableFiles")) {
            using ImportFileCheck::Problem;
            using ImportFileCheck::UnusableFile;
            scene.summary = "Paused \u00b7 4 waiting";
            // Position 1 is the "Backline Overdubs" import added second, so a job put in ahead of
            // it would attach the notice to the wrong one.
            scene.unreadableFiles = QueueUnreadableFiles{
                scene.jobs[1].id,
                {UnusableFile{"Piano.aiff", Problem::missing, "/Users/sam/Music/Takes/Piano.aiff"},
                 UnusableFile{"Kick_8k.wav", Problem::notAudio, "/Users/sam/Music/Takes/Kick_8k.wav"},
                 UnusableFile{"Guitar.flac", Problem::formatChanged, "/Users/sam/Music/Takes/Guitar.flac"}},
                5};
        }
    } else if (name == QLatin1String("processing")) {
        scene.processing = true;
        const QueueJob done =
            scene.add(previewExportJob("Midnight Drive", {"Full Mix", "Instrumental"}, {AudioFormat::wav}));
        scene.statuses[done.id] = QueueJobStatus::completed(QueueJobOutcome::export_(previewBounced(done)));
        const QueueJob running = scene.add(previewExportJob("Radio Edit", previewPrints(), {AudioFormat::wav}));
        // Three steps done puts the fourth print, "Bass", under way, which is what the detail text
        // says.
        scene.statuses[running.id] =
            QueueJobStatus::running(previewProgress(running, 3, 0.58, "Bouncing \u201cBass\u201d \u2014 WAV (4 of 6)"));
        scene.add(previewImportJob("Backline Overdubs", previewTracks(), false));
        scene.add(previewImportJob("Midnight Drive", {"Drums", "Bass", "Keys"}, true));
    } else if (name == QLatin1String("finished") || name == QLatin1String("summary")
               || name == QLatin1String("revealNotice")) {
        previewFinishedJobs(scene);
        if (name == QLatin1String("summary")) {
            scene.summary = "3 of 5 complete \u00b7 1 failed \u00b7 cancelled";
        }
    } else if (name == QLatin1String("stopConfirmation")) {
        scene.processing = true;
        const QueueJob running = scene.add(previewImportJob("Backline Overdubs", previewTracks(), false));
        // Two done makes the third track, "Overheads", the current one. The fraction of 0.3 lies
        // between 2/8 and 3/8.
        scene.statuses[running.id] =
            QueueJobStatus::running(previewProgress(running, 2, 0.3, "Importing \u201cOverheads\u201d"));
        scene.add(previewExportJob("Midnight Drive", previewPrints(), {AudioFormat::wav}));
    } else if (name == QLatin1String("rowQueued")) {
        scene.add(previewImportJob("Backline Overdubs", previewTracks(), false,
                                   ImportDestination::newSession("Backline Overdubs", "/Users/sam/Music/Sessions")));
    } else if (name == QLatin1String("rowRunning")) {
        scene.processing = true;
        const QueueJob running = scene.add(previewExportJob("Radio Edit", previewPrints(), {AudioFormat::wav}));
        scene.statuses[running.id] =
            QueueJobStatus::running(previewProgress(running, 3, 0.58, "Bouncing \u201cBass\u201d \u2014 WAV (4 of 6)"));
    } else if (name.startsWith(QLatin1String("row"))) {
        PreviewScene finished;
        previewFinishedJobs(finished);
        static const std::map<QString, std::size_t> places{{QStringLiteral("rowCompleted"), 0},
                                                           {QStringLiteral("rowCompletedWithIssues"), 1},
                                                           {QStringLiteral("rowPartiallyApplied"), 2},
                                                           {QStringLiteral("rowFailed"), 3},
                                                           {QStringLiteral("rowCancelled"), 4}};
        const auto place = places.find(name);
        if (place != places.end()) {
            // The reference stays good because the job is added to the other scene, not to the
            // list it points into. Looking the status up with at relies on previewFinishedJobs
            // storing one for each of its jobs; without it the call throws.
            const QueueJob& job = finished.jobs[place->second];
            scene.add(job, finished.statuses.at(job.id));
        }
    }
    return scene;
}

} // namespace

// --- The scenes ---

ProcessingPreview::ProcessingPreview(QObject* parent) : QObject(parent), queue_(new ProcessingPreviewQueue(this)) {}

ProcessingPreview::~ProcessingPreview() = default;

// setScene refills this same object and does not replace it, so a pointer obtained once goes on
// showing the current scene.
QObject* ProcessingPreview::queueObject() const
{
    return queue_;
}

void ProcessingPreview::setScene(const QString& scene)
{
    // Asking for the current scene again does nothing, so it does not undo the steps made by
    // advance; to start over, switch to another scene and back.
    if (scene == scene_) {
        return;
    }
    scene_ = scene;
    advances_ = 0;
    // The queue is filled before the signal goes out, so whoever answers sceneChanged finds the
    // new jobs in place. Ids read earlier no longer match any of them.
    fill(*queue_, scene);
    emit sceneChanged();
}

// Works only on the queue passed in and uses no member of the preview. Statuses are published
// ahead of the jobs: a job without a status counts as queued, so in the other order a finished job
// could briefly appear to be waiting.
void ProcessingPreview::fill(ProcessingPreviewQueue& queue, const QString& scene)
{
    PreviewScene filled = previewScene(scene);
    queue.publishProcessing(filled.processing);
    queue.publishStatuses(std::move(filled.statuses));
    queue.publishJobs(std::move(filled.jobs));
    queue.publishSummary(std::move(filled.summary));
    queue.publishSessionSwitch(std::move(filled.sessionSwitch));
    queue.publishUnreadableFiles(std::move(filled.unreadableFiles));
    // The finished export's folder was moved away since it was printed.
    queue.revealAnswer.reset();
    // The queue is reused from scene to scene, so the answer is cleared first and set again only
    // here; otherwise it would linger into the next scene.
    if (scene == QLatin1String("revealNotice")) {
        queue.revealAnswer =
            RevealFailure{RevealFailure::Reason::notAFolder, "/home/sam/Music/Midnight Drive/Bounced Files"};
    }
    // Cleared last, so that anything added to the list during the filling goes as well.
    queue.calls.clear();
}

QString ProcessingPreview::jobID(int index) const
{
    const std::vector<QueueJob>& jobs = queue_->jobs();
    // A negative or too large index gives an empty string. The check has to come before the cast,
    // which would turn -1 into a huge position.
    if (index < 0 || index >= static_cast<int>(jobs.size())) {
        return {};
    }
    return jobs[static_cast<std::size_t>(index)].id.toString(QUuid::WithoutBraces);
}

// Moves only the first running job in list order, and does nothing if none is running. Each call
// adds 0.01 to the fraction and each fifth call finishes a step. From 3 of 6 steps at 0.58, the
// last step is done on the 15th call, while the fraction needs about 42 to reach 1. The job stays
// in the running state even then.
void ProcessingPreview::advance()
{
    for (const QueueJob& job : queue_->jobs()) {
        const auto found = queue_->statuses().find(job.id);
        // Null both when the job has no status and when its status is something other than
        // running.
        const auto* running = found == queue_->statuses().end() ? nullptr : found->second.as<QueueJobStatus::Running>();
        if (!running) {
            continue;
        }
        // A copy, because the pointer leads into the queue's own statuses; the change reaches the
        // queue as a whole new status below.
        JobProgress progress = running->progress;
        ++advances_;
        progress.fraction = std::min(1.0, progress.fraction + 0.01);
        if (advances_ % 5 == 0) {
            const auto next = std::find_if(progress.items.begin(), progress.items.end(), [](const QueueJobItem& item) {
                return item.state == PreviewItemState::running;
            });
            if (next != progress.items.end()) {
                next->state = PreviewItemState::done;
                // The last step has no successor: it is marked done, no step runs after it, and
                // the detail text stays as it was. Later calls then find no running step and raise
                // only the fraction.
                if (next + 1 != progress.items.end()) {
                    (next + 1)->state = PreviewItemState::running;
                    progress.detail = "Bouncing \u201c" + (next + 1)->name + "\u201d";
                }
            }
        }
        // Returning straight after publishing keeps the loop from going on over lists the queue
        // may have just changed.
        queue_->publishStatus(job.id, QueueJobStatus::running(std::move(progress)));
        return;
    }
}

} // namespace quenda::processing
