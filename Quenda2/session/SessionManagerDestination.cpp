/*
 * Gets Pro Tools to have an import's destination session open, creating it first when the
 * destination asks for that. prepareDestination leads: it checks the name and refuses a session
 * file that already exists before anything is launched, then branches on the kind of destination.
 * Create and open requests hand their error back as a value, and waitForSession, not the request's
 * reply, settles whether the session came up. Creating destinations first pass
 * ensureProToolsRunning, which launches Pro Tools if no process runs and polls until its scripting
 * port answers. A template file is staged just before the create and unstaged afterwards, on
 * success and failure alike.
 */
#include <Quenda2/session/SessionManager.h>

#include <Quenda2/automation/AutomationLogger.h>

#include <analytics/signals/AnalyticsSignal.h>

#include <SystemKit/errors/Describe.h>

#include <QString>

#include <algorithm>
#include <chrono>
#include <variant>

namespace quenda {

using sk::log::pub;

namespace {

// Sent with every create request, including those that name a template.
constexpr std::int64_t createSampleRate = 48000;
constexpr std::int64_t createBitDepth = 24;
// Measured from the end of the launch, not from the start of the import; only waitForPTSL uses it.
constexpr auto ptslWaitLimit = std::chrono::seconds(120);
constexpr auto ptslWaitPause = std::chrono::seconds(1);

// Thrown when launchProTools answers false, so no Pro Tools process was found afterwards.
constexpr const char* didNotStartText =
    "Pro Tools didn\u2019t start. If it is still quitting, wait for it to close, then try again.";
// Thrown when the process came up but its port stayed silent for the whole ptslWaitLimit.
constexpr const char* notAnsweringText =
    "Pro Tools started but isn\u2019t answering yet. Wait for it to finish loading, then try again.";

// The last component of a folder, also when it was given with a trailing separator.
std::string lastComponent(const std::filesystem::path& folder)
{
    std::filesystem::path normal = folder.lexically_normal();
    // A trailing separator leaves an empty filename: "/Music/Songs/" steps up to "/Music/Songs"
    // and gives "Songs". The root has no parent to step to and gives an empty string.
    if (!normal.has_filename() && normal.has_parent_path() && normal != normal.root_path()) {
        normal = normal.parent_path();
    }
    return normal.filename().string();
}

// Unicode white space, as far as a session name can hold it.
bool isBlankScalar(char32_t c)
{
    // The range from tab to carriage return covers the line feed, vertical tab and form feed as
    // well.
    return c == U' ' || (c >= U'\t' && c <= U'\r') || c == 0x85 || c == 0xA0 || c == 0x1680
           || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Control characters of both C0 and C1, and the line and paragraph separators.
bool isControlScalar(char32_t c)
{
    // Tab, line feed and the two separators also count as blank above, so a name made only of them
    // is reported as empty, while "a" tab "b" is reported as holding control characters.
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

std::string describeDestination(const ImportDestination& destination)
{
    // For the log only; the texts the user reads are built elsewhere.
    return std::visit(
        [](const auto& d) -> std::string {
            using D = std::decay_t<decltype(d)>;
            if constexpr (std::is_same_v<D, ImportDestination::CurrentSession>) {
                return "the current session";
            } else if constexpr (std::is_same_v<D, ImportDestination::NewSession>) {
                return "new session '" + d.name + "' in '" + d.folder.string() + "'";
            } else if constexpr (std::is_same_v<D, ImportDestination::ExistingSession>) {
                return "existing session '" + d.url.string() + "'";
            } else if constexpr (std::is_same_v<D, ImportDestination::Template>) {
                return "session '" + d.sessionName + "' in '" + d.folder.string() + "' from template '" + d.group + "/"
                       + d.templateName + "'";
            } else {
                // The last branch takes whatever the others left, today the template file. A new
                // kind of destination without these three fields stops the build here.
                return "session '" + d.sessionName + "' in '" + d.folder.string() + "' from template file '"
                       + d.url.string() + "'";
            }
        },
        destination.value);
}

// The name a creating destination gives its session; none for the others.
const std::string* creatingSessionName(const ImportDestination& destination)
{
    // The pointer looks into the destination passed in, so it is good only while that object lives
    // and is unchanged.
    if (const auto* d = std::get_if<ImportDestination::NewSession>(&destination.value)) {
        return &d->name;
    }
    if (const auto* d = std::get_if<ImportDestination::Template>(&destination.value)) {
        return &d->sessionName;
    }
    if (const auto* d = std::get_if<ImportDestination::TemplateFile>(&destination.value)) {
        return &d->sessionName;
    }
    return nullptr;
}

std::filesystem::path creatingFolder(const ImportDestination& destination)
{
    return std::visit(
        [](const auto& d) -> std::filesystem::path {
            // Chosen by whether the alternative has a folder member, so a new kind with one is
            // picked up without a change here. The others give an empty path.
            if constexpr (requires { d.folder; }) {
                return d.folder;
            } else {
                return {};
            }
        },
        destination.value);
}

std::optional<SessionManager::WaitProgress> waitProgress(const std::optional<std::vector<ImportPhase>>& plan,
                                                         const ImportProgressHandler& progress)
{
    // With a handler but no plan, the wait still gets a WaitProgress, whose plan is empty.
    if (!plan && !progress) {
        return std::nullopt;
    }
    return SessionManager::WaitProgress{plan.value_or(std::vector<ImportPhase>{}), progress};
}

std::string creatingLabel(const std::string& name)
{
    return "Creating \u201C" + name + "\u201D";
}

std::string templateLabel(const std::string& name)
{
    return "Creating \u201C" + name + "\u201D from the template";
}

} // namespace

namespace ProToolsSessionName {
std::string refusedCharacters(std::string_view name)
{
    // Every refused character is ASCII, and no byte of a longer UTF-8 sequence is, so a walk
    // over the bytes finds exactly the refused scalars.
    static constexpr std::string_view refused = "/\\:*?\"<>|";
    std::string found;
    for (const char c : name) {
        if (refused.find(c) != std::string_view::npos) {
            found.push_back(c);
        }
    }
    return found;
}
} // namespace ProToolsSessionName

void SessionManager::validateSessionName(std::string_view name)
{
    // Decoded to whole scalars because the blank and control tests compare code points: a no-break
    // space is two bytes in UTF-8 but the single value 0xA0 here.
    const std::u32string scalars = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).toStdU32String();
    // all_of is true for an empty range, so this also refuses a name of no characters.
    if (std::all_of(scalars.begin(), scalars.end(), isBlankScalar)) {
        throw CoreError::invalidState("The session name can\u2019t be empty.");
    }
    // Neither holds a refused character, so the check below would let them through, yet as a path
    // component they mean the folder itself or its parent. A name such as "..." passes.
    if (name == "." || name == "..") {
        throw CoreError::invalidState("The session name can\u2019t be \u201C.\u201D or \u201C..\u201D.");
    }
    std::string refused = ProToolsSessionName::refusedCharacters(name);
    if (!refused.empty()) {
        // Sorted first because unique drops only neighbouring repeats. For "a/b:c/" the refused
        // characters "/:/" become "//:", then "/:", and the message lists "/ :".
        std::sort(refused.begin(), refused.end());
        refused.erase(std::unique(refused.begin(), refused.end()), refused.end());
        std::string list;
        for (const char c : refused) {
            if (!list.empty()) {
                list.push_back(' ');
            }
            list.push_back(c);
        }
        throw CoreError::invalidState("The session name can\u2019t contain: " + list);
    }
    // Tested last, so a name that also holds a refused character gets the message listing those
    // instead.
    if (std::any_of(scalars.begin(), scalars.end(), isControlScalar)) {
        throw CoreError::invalidState("The session name can\u2019t contain line breaks or control characters.");
    }
}

QCoro::Task<void> SessionManager::prepareDestination(ImportDestination destination,
                                                     std::optional<std::vector<ImportPhase>> plan,
                                                     ImportProgressHandler progress, std::stop_token stop)
{
    ptslCategoryLogger().notice("prepareDestination: ", pub(describeDestination(destination)));

    // The name is checked before it becomes part of a path, so that a name like ".." or one
    // with a separator never makes the guard look at (or Pro Tools write to) another folder,
    // and before Pro Tools is launched for nothing.
    if (const std::string* name = creatingSessionName(destination)) {
        validateSessionName(*name);
    }

    if (const std::optional<std::filesystem::path> file = sessionFileURL(destination)) {
        std::error_code error;
        // The error_code form does not throw; a path that can't be examined counts as absent and
        // the preparation goes on.
        if (std::filesystem::exists(*file, error)) {
            const std::string sessionName = file->stem().string();
            ptslCategoryLogger().error("prepareDestination: refusing to create '", pub(sessionName), "' \u2014 '",
                                       pub(file->string()), "' already exists");
            throw CoreError::invalidState("A session named \u201C" + sessionName + "\u201D already exists in \u201C"
                                          + lastComponent(creatingFolder(destination))
                                          + "\u201D. Choose another name or folder \u2014 or pick Existing Session to "
                                            "import into it.");
        }
    }

    // Arguments of the awaited calls are named locals of the parameters' own types: the
    // compiler mishandles temporaries that live across a suspension.
    std::optional<WaitProgress> reporting = waitProgress(plan, progress);

    if (std::holds_alternative<ImportDestination::CurrentSession>(destination.value)) {
        // Nothing is requested or waited for here: the session must already be open, and the call
        // throws when it is not. The session it answers is not needed.
        co_await requireOpenSession(stop);
        co_return;
    }

    if (const auto* d = std::get_if<ImportDestination::ExistingSession>(&destination.value)) {
        const std::filesystem::path url = d->url;
        const std::optional<std::string> label = "Opening \u201C" + url.stem().string() + "\u201D";
        if (processIsAlive()) {
            // A failed request does not end the preparation. Its error goes into the wait, which
            // can still find the session open and otherwise has the error for its give-up text.
            const RequestError request = co_await requestOpen(url, stop);
            co_await waitForSession(url, request.error, label, reporting, stop);
            co_return;
        }
        ptslCategoryLogger().notice("prepareDestination: Pro Tools isn't running \u2014 launching it with '",
                                    pub(url.filename().string()), "'");
        // The launch opens the document itself, so no open request follows.
        const std::optional<std::filesystem::path> document = url;
        // The launch is given no stop token, so a stop requested meanwhile reaches only the wait
        // below.
        const bool launched = co_await launchProTools(document);
        if (!launched) {
            throw CoreError::automationFailed(didNotStartText);
        }
        // Null tells the wait that no request failed, since none was made.
        const std::exception_ptr noRequestError;
        co_await waitForSession(url, noRequestError, label, reporting, stop);
        co_return;
    }

    // A creating destination: Pro Tools must run before it can be asked to create.
    co_await ensureProToolsRunning();

    // Both dereferences here hold because the current and existing kinds have returned above; the
    // three kinds left all have a name and a session file.
    const std::string name = *creatingSessionName(destination);
    const std::filesystem::path folder = creatingFolder(destination);
    const std::filesystem::path file = *sessionFileURL(destination);
    std::optional<std::string> label;
    std::optional<ptk::PTSLSessionTemplate> templ;
    std::optional<ProToolsTemplateStaging::Staged> staged;
    if (std::holds_alternative<ImportDestination::NewSession>(destination.value)) {
        label = creatingLabel(name);
    } else if (const auto* d = std::get_if<ImportDestination::Template>(&destination.value)) {
        label = templateLabel(name);
        // A create request names its template by group and name, never by a file path.
        templ = ptk::PTSLSessionTemplate{d->group, d->templateName};
    } else {
        const std::filesystem::path templateFile = std::get<ImportDestination::TemplateFile>(destination.value).url;
        // A loose template file has no group or name of its own, so it is staged first and the
        // pair that staging answers is used. This stands before the try block: if staging throws,
        // there is no staged copy to remove and no create is sent.
        staged = co_await stageTemplate(templateFile);
        label = templateLabel(name);
        templ = ptk::PTSLSessionTemplate{staged->group, staged->name};
    }

    // The failure is held rather than left to propagate, so the one unstage call below runs on
    // both paths, a cancelled wait included.
    std::exception_ptr failure;
    try {
        const RequestError request = co_await requestCreate(name, folder, templ, stop);
        co_await waitForSession(file, request.error, label, reporting, stop);
    } catch (...) {
        failure = std::current_exception();
    }
    // A staged copy goes whether or not the session came up: Pro Tools has read it by now.
    if (staged) {
        services_.templateStaging.unstage(*staged);
    }
    if (failure) {
        // Rethrows the same exception object, so callers can still tell a cancellation or a lost
        // connection from other errors.
        std::rethrow_exception(failure);
    }
}

QCoro::Task<SessionManager::RequestError> SessionManager::requestCreate(std::string name, std::filesystem::path folder,
                                                                        std::optional<ptk::PTSLSessionTemplate> templ,
                                                                        std::stop_token stop)
{
    try {
        // Anything thrown, a stop during the request included, becomes the returned RequestError,
        // so the caller always goes on to the readiness wait.
        co_await services_.sessionInfoRepository.createSession(name, folder, createSampleRate, createBitDepth, templ,
                                                               stop);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        ptslCategoryLogger().notice("prepareDestination: createSession('", pub(name), "') returned '",
                                    pub(sk::describe(error)), "' \u2014 deferring to the readiness poll");
        co_return RequestError{error};
    }
    co_return RequestError{};
}

QCoro::Task<SessionManager::RequestError> SessionManager::requestOpen(std::filesystem::path url, std::stop_token stop)
{
    try {
        // Keeps the same contract as requestCreate: errors are returned, not thrown.
        co_await services_.sessionInfoRepository.openSession(url, stop);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        ptslCategoryLogger().notice("prepareDestination: openSession('", pub(url.filename().string()), "') returned '",
                                    pub(sk::describe(error)), "' \u2014 deferring to the readiness poll");
        co_return RequestError{error};
    }
    co_return RequestError{};
}

QCoro::Task<ProToolsTemplateStaging::Staged> SessionManager::stageTemplate(std::filesystem::path templateFile)
{
    try {
        // Nothing is awaited here, so the staging runs to its end on the calling thread. Both
        // handlers turn failures into a CoreError; the first adds which folder could not be
        // written.
        co_return services_.templateStaging.stage(templateFile);
    } catch (const ProToolsTemplateStaging::Failure& failure) {
        throw CoreError::invalidState("Couldn\u2019t write into Pro Tools\u2019 Session Templates folder: "
                                      + failure.description());
    } catch (const std::exception& error) {
        throw CoreError::invalidState(error.what());
    }
}

QCoro::Task<void> SessionManager::ensureProToolsRunning()
{
    // A running process is enough to return; the port is probed only after a launch made here. If
    // a running Pro Tools can't take the create yet, that error is deferred to the readiness wait.
    if (processIsAlive()) {
        co_return;
    }
    ptslCategoryLogger().notice("prepareDestination: Pro Tools isn't running \u2014 launching it before the create");
    // No document is passed, because the session does not exist yet; the create request that
    // follows makes it.
    const std::optional<std::filesystem::path> noDocument;
    const bool launched = co_await launchProTools(noDocument);
    if (!launched) {
        throw CoreError::automationFailed(didNotStartText);
    }
    // A live process does not mean the scripting service is up, and a create sent before it
    // listens would fail.
    const bool answered = co_await waitForPTSL();
    if (!answered) {
        throw CoreError::automationFailed(notAnsweringText);
    }
}

QCoro::Task<bool> SessionManager::waitForPTSL()
{
    // Not cut short by cancellation: a Pro Tools just launched is waited for to the end.
    const sk::MonotonicInstant start = services_.clock.monotonicNow();
    for (;;) {
        const auto elapsed = services_.clock.monotonicNow() - start;
        // Checked before the probe: with probes that return at once, the port is tried at about 0,
        // 1, 2 and so on up to 119 seconds, and the round at 120 gives up without another try.
        if (elapsed >= ptslWaitLimit) {
            ptslCategoryLogger().error("prepareDestination: PTSL never answered within ",
                                       pub(std::int64_t{ptslWaitLimit.count()}), "s of launching Pro Tools");
            // Sent only for this timeout; a launch that yields no process throws in the caller
            // without this signal.
            analytics::postAnalyticsSignal(
                analytics::AnalyticsSignal::onboardingBlocked(analytics::BlockReason::ptslUnavailable));
            co_return false;
        }
        // The default probe is a blocking local connect, so each round holds the main thread for
        // as long as it takes; the sleep below gives the thread back in between.
        if (ptslIsListening()) {
            // The cast drops the fraction: an answer after 2.7 seconds is logged as 2.
            const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed);
            ptslCategoryLogger().notice("prepareDestination: PTSL answered ", pub(std::int64_t{seconds.count()}),
                                        "s after the launch");
            co_return true;
        }
        // A named local of the parameter's type, for the reason given in prepareDestination about
        // temporaries across a suspension.
        const std::chrono::nanoseconds pause = ptslWaitPause;
        co_await services_.sleeper.sleep(pause);
    }
}

} // namespace quenda
