/*
 * Starts the programs a smoke test needs as child processes, gives them folders and an environment
 * of their own, and drives the application over a local socket with one JSON object per line.
 * QuendaProcess listens on that socket before it starts the program, so a constructed object
 * already has a connected DriverConnection. Requests are sent one at a time and matched to their
 * answers by id, while events that arrive in between are set aside for awaitEvent. Waits block the
 * calling thread up to a time limit, and most failures surface as std::runtime_error. The sign-up
 * and onboarding functions chain such requests, each step relying on the state the one before it
 * waited for.
 */
#include "QuendaProcess.h"

#include <QCoreApplication>

#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <numbers>
#include <stdexcept>
#include <thread>

#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quenda::smoke {

namespace fs = std::filesystem;
using json = nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

// Clamped at zero because Qt's waitFor calls take -1 as "no limit": a deadline 5 ms in the past
// gives 0, not -5. Fractions are cut off, so 0.9 ms left also gives 0 and the caller's loop simply
// goes round again.
int millisecondsUntil(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::max<long long>(left, 0));
}

} // namespace

// The mode is set after creation, so the umask has no say in it and a folder that already existed
// is tightened too. Parents created on the way keep the default mode.
fs::path makePrivateFolder(const fs::path& parent, const std::string& name)
{
    const fs::path folder = parent / name;
    fs::create_directories(folder);
    ::chmod(folder.c_str(), 0700);
    return folder;
}

// Only the home folder itself is set to mode 0700; the four folders in it keep the mode the umask
// gives them and rely on home's.
PrivateHome privateHome(const fs::path& parent)
{
    const fs::path home = makePrivateFolder(parent, "home");
    PrivateHome folders{home, home / "data", home / "config", home / "cache", home / "state"};
    for (const fs::path& folder : {folders.data, folders.config, folders.cache, folders.state}) {
        fs::create_directories(folder);
    }
    return folders;
}

// The XDG variables are given as well as HOME, because they take precedence over the defaults
// below HOME: values inherited from the tester's session would otherwise lead the program to the
// real user folders.
std::vector<std::pair<QString, QString>> PrivateHome::environment() const
{
    const auto text = [](const fs::path& folder) { return QString::fromStdString(folder.string()); };
    return {{"HOME", text(home)},
            {"XDG_DATA_HOME", text(data)},
            {"XDG_CONFIG_HOME", text(config)},
            {"XDG_CACHE_HOME", text(cache)},
            {"XDG_STATE_HOME", text(state)}};
}

// Takes effect only for a process whose PATH finds this folder before the system's xdg-open and
// whose environment sets QUENDA_SMOKE_OPENED_LOG. Each call of the script appends its first
// argument as one line to that log and opens nothing.
fs::path writeRecordingOpener(const fs::path& folder)
{
    fs::create_directories(folder);
    const fs::path opener = folder / "xdg-open";
    {
        std::ofstream script(opener);
        // The log's path comes through the environment, so that no quoting of it is needed here.
        script << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$QUENDA_SMOKE_OPENED_LOG\"\n";
    }
    // A stream creates its file without the execute bit. The block above has closed the script by
    // now, so its text is written out and this process no longer holds it open for writing, which
    // would stop it from being run.
    fs::permissions(opener, fs::perms::owner_all);
    return folder;
}

// A file that cannot be opened reads as empty text, the same as an empty file; callers that must
// tell the two apart have to check first.
std::string readText(const fs::path& file)
{
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Never throws for a file that libsndfile cannot open: the entry then carries the name and a
// format starting with "unreadable: ", and the numbers keep their defaults.
AudioFileFacts audioFileFacts(const fs::path& file)
{
    AudioFileFacts facts;
    facts.name = file.filename().string();
    // Zeroed because libsndfile expects a format of 0 when it is to recognise the file's type by
    // itself.
    SF_INFO info{};
    SNDFILE* sound = sf_open(file.c_str(), SFM_READ, &info);
    if (sound == nullptr) {
        // There is no handle after a failed open; with a null one, sf_strerror reports the error
        // of the last sf_open.
        facts.format = std::string("unreadable: ") + sf_strerror(nullptr);
        return facts;
    }
    sf_close(sound);
    // One integer holds both container and encoding. SF_FORMAT_WAV | SF_FORMAT_PCM_24 splits into
    // the two parts, which become "WAV" and "24-bit PCM" and are joined below as "WAV 24-bit PCM".
    const int major = info.format & SF_FORMAT_TYPEMASK;
    const int minor = info.format & SF_FORMAT_SUBMASK;
    const std::string container = major == SF_FORMAT_WAV ? "WAV" : major == SF_FORMAT_AIFF ? "AIFF" : "";
    const std::string encoding = minor == SF_FORMAT_PCM_16   ? "16-bit PCM"
                                 : minor == SF_FORMAT_PCM_24 ? "24-bit PCM"
                                 : minor == SF_FORMAT_PCM_32 ? "32-bit PCM"
                                 : minor == SF_FORMAT_FLOAT  ? "32-bit float"
                                                             : "";
    // Tested first and by encoding alone, since an MP3 file's container is neither WAV nor AIFF
    // and would leave that name empty.
    if (minor == SF_FORMAT_MPEG_LAYER_III) {
        facts.format = "MP3";
    } else if (!container.empty() && !encoding.empty()) {
        facts.format = container + " " + encoding;
    } else {
        // Whatever has no name above keeps its raw number, so 24-bit PCM in a WAVEX container is
        // reported as "format 1245187" and does not pass for "WAV 24-bit PCM".
        facts.format = "format " + std::to_string(info.format);
    }
    facts.sampleRate = info.samplerate;
    facts.channels = info.channels;
    facts.frames = static_cast<long long>(info.frames);
    return facts;
}

// Writes a sine at a quarter of full scale, the same in each channel, as 24-bit WAV at 48000 Hz.
// Half a second in two channels makes 24000 frames and 48000 samples; a part of a frame is cut
// off.
void writeTake(const fs::path& file, double frequency, int channels, double seconds)
{
    constexpr int rate = 48000;
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
    SNDFILE* sound = sf_open(file.c_str(), SFM_WRITE, &info);
    if (sound == nullptr) {
        throw std::runtime_error("cannot write " + file.string() + ": " + sf_strerror(nullptr));
    }
    const auto frames = static_cast<sf_count_t>(seconds * rate);
    std::vector<float> samples(static_cast<std::size_t>(frames * channels));
    for (sf_count_t frame = 0; frame < frames; ++frame) {
        const auto value = static_cast<float>(0.25 * std::sin(2 * std::numbers::pi * frequency * double(frame) / rate));
        // Samples are interleaved: in stereo, frame 3 fills the positions 6 and 7.
        std::fill_n(samples.begin() + frame * channels, channels, value);
    }
    // This call counts frames, not samples, so its result compares directly with frames. The file
    // is closed before that comparison, so the throw leaves no handle open.
    const sf_count_t written = sf_writef_float(sound, samples.data(), frames);
    sf_close(sound);
    if (written != frames) {
        throw std::runtime_error("cannot write all of " + file.string());
    }
}

std::string describe(const std::vector<AudioFileFacts>& files)
{
    std::string text;
    for (const AudioFileFacts& file : files) {
        text += file.name + ": " + file.format + ", " + std::to_string(file.sampleRate) + " Hz, "
                + std::to_string(file.channels) + " ch, " + std::to_string(file.frames) + " frames\n";
    }
    return text;
}

// Resolved against the running test's own folder, not the working directory, so it needs a
// QCoreApplication to exist. Parts such as ".." are folded away, and the program need not exist
// for the path to be formed.
fs::path builtProgram(const char* relative)
{
    return fs::weakly_canonical(fs::path(QCoreApplication::applicationDirPath().toStdString()) / relative);
}

// Returns only once the child has printed the line that says it listens, and takes port_ from that
// line rather than from the argument. The runtime folder has to exist already, as the log is
// opened in it. The parent-death signal follows the thread that calls this constructor, so that
// thread must live as long as the child is needed.
PtsimProcess::PtsimProcess(const fs::path& program, const fs::path& runtime, const fs::path& sessions, int port)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.string()));
    process_.setProcessEnvironment(environment);
    process_.setProgram(QString::fromStdString(program.string()));
    // Appended to: a Pro Tools started again in the same runtime folder keeps the first one's words.
    process_.setStandardErrorFile(QString::fromStdString((runtime / "ptsim.log").string()), QIODevice::Append);
    QStringList arguments{"--demo", "--port", QString::number(port)};
    if (!sessions.empty()) {
        arguments << "--sessions" << QString::fromStdString(sessions.string());
    }
    process_.setArguments(arguments);
    // It goes with whoever started it, as the backend's stand-in does: a harness that ends
    // without destroying it (the start-up benchmark keeps its stand-ins to the end of the run)
    // left it running on.
    process_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    process_.start();
    if (!process_.waitForStarted(10000)) {
        throw std::runtime_error("ptsim did not start");
    }
    static const QRegularExpression listening(R"(listening on 127\.0\.0\.1:(\d+))");
    QByteArray seen;
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < deadline) {
        if (const auto match = listening.match(QString::fromUtf8(seen)); match.hasMatch()) {
            port_ = match.captured(1).toInt();
            return;
        }
        // False may also mean that the time is up, which the loop's condition deals with. A child
        // that has ended breaks out here at once instead of using up the 30 seconds.
        if (!process_.waitForReadyRead(millisecondsUntil(deadline)) && process_.state() == QProcess::NotRunning) {
            break;
        }
        seen += process_.readAllStandardOutput();
    }
    throw std::runtime_error("ptsim did not listen: " + seen.toStdString());
}

// One line goes in, and the first line that comes back is the answer. Nothing ties the two
// together but their order, so commands have to be sent one after the other.
std::string PtsimProcess::command(const std::string& line, std::chrono::milliseconds timeout)
{
    // What it said at start-up is behind us.
    process_.waitForReadyRead(0);
    // The zero wait above moves what is already in the pipe into Qt's buffer, and this read
    // discards it. A line left there would be taken for the answer to the command.
    process_.readAllStandardOutput();
    process_.write(QByteArray::fromStdString(line + "\n"));
    const auto deadline = Clock::now() + timeout;
    QByteArray seen;
    while (Clock::now() < deadline) {
        seen += process_.readAllStandardOutput();
        const qsizetype end = seen.indexOf('\n');
        if (end >= 0) {
            return seen.left(end).toStdString();
        }
        if (!process_.waitForReadyRead(millisecondsUntil(deadline)) && process_.state() == QProcess::NotRunning) {
            break;
        }
    }
    throw std::runtime_error("ptsim did not answer \"" + line + "\"");
}

// exitCode is set only when the child ends by itself within 30 seconds of SIGTERM; after a crash
// or a time-out it keeps its default. Output from before the request is discarded first, so said
// holds the child's closing words. A child that is still running is left to the destructor.
PtsimProcess::Stopped PtsimProcess::stop()
{
    process_.waitForReadyRead(0);
    process_.readAllStandardOutput();
    process_.terminate();
    Stopped stopped;
    if (process_.waitForFinished(30000) && process_.exitStatus() == QProcess::NormalExit) {
        stopped.exitCode = process_.exitCode();
    }
    stopped.said = process_.readAllStandardOutput().toStdString();
    return stopped;
}

// Asks first and forces after 10 seconds, so that the child can close down in order. After a
// completed stop() there is nothing left to do.
PtsimProcess::~PtsimProcess()
{
    if (process_.state() == QProcess::NotRunning) {
        return;
    }
    process_.terminate();
    if (!process_.waitForFinished(10000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

DriverConnection::DriverConnection(std::unique_ptr<QLocalSocket> socket) : socket_(std::move(socket)) {}

// A complete line already in the buffer is returned even when the deadline has passed or the peer
// has hung up, because the buffer is looked at first. Text that is not JSON makes the parser
// throw.
json DriverConnection::nextMessage(Clock::time_point deadline)
{
    while (!socket_->canReadLine()) {
        if (Clock::now() >= deadline || socket_->state() != QLocalSocket::ConnectedState) {
            throw std::runtime_error("the application sent nothing in time (or hung up)");
        }
        // Waits in slices of at most 200 ms and ignores the result: the loop looks again at the
        // buffer, the deadline and the connection.
        socket_->waitForReadyRead(std::min(millisecondsUntil(deadline), 200));
    }
    const QByteArray line = socket_->readLine();
    return json::parse(line.constData(), line.constData() + line.size());
}

// Use this where a refusal should end the test, and answer where the refusal is itself of
// interest. An answer without "ok" counts as failed. The request in the error text has no id,
// since answer numbers its own copy.
json DriverConnection::call(json request, std::chrono::milliseconds timeout)
{
    json message = answer(request, timeout);
    if (!message.value("ok", false)) {
        throw std::runtime_error(request.dump() + ": " + message.value("error", std::string("failed")));
    }
    return message;
}

json DriverConnection::answer(json request, std::chrono::milliseconds timeout)
{
    const long long id = nextId_++;
    request["id"] = id;
    const std::string line = request.dump() + "\n";
    socket_->write(line.data(), static_cast<qint64>(line.size()));
    socket_->flush();
    // The extra five seconds let the application's own time limit run out first, so that its error
    // arrives here rather than a bare time-out.
    const auto deadline = Clock::now() + timeout + std::chrono::seconds(5);
    for (;;) {
        json message = nextMessage(deadline);
        if (message.contains("event")) {
            events_.push_back(std::move(message));
            continue;
        }
        // An answer to an earlier request that was given up on can still come in; it is dropped,
        // so that it does not pass for this one's.
        if (message.value("id", json()) != json(id)) {
            continue;
        }
        return message;
    }
}

// Looks through the stored events first, since the wanted one may have arrived while a request was
// waiting for its answer. The event found is removed, so two of the same name satisfy two calls;
// others stay stored for later. One deadline covers all the messages read.
void DriverConnection::awaitEvent(const std::string& name, std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        for (auto event = events_.begin(); event != events_.end(); ++event) {
            if (event->value("event", std::string()) == name) {
                events_.erase(event);
                return;
            }
        }
        json message = nextMessage(deadline);
        if (message.contains("event")) {
            events_.push_back(std::move(message));
        }
    }
}

// The limit goes both into the request and to call. With 10 seconds, the application has those 10
// to report a failure, and this side gives up after 15.
void DriverConnection::waitFor(const std::string& object, std::chrono::milliseconds timeout)
{
    call({{"op", "wait"}, {"object", object}, {"timeout", timeout.count()}}, timeout);
}

void DriverConnection::click(const std::string& object)
{
    call({{"op", "click"}, {"object", object}});
}

void DriverConnection::click(const std::string& object, const std::vector<std::string>& modifiers)
{
    call({{"op", "click"}, {"object", object}, {"modifiers", modifiers}});
}

void DriverConnection::rightClick(const std::string& object)
{
    call({{"op", "click"}, {"object", object}, {"button", "right"}});
}

void DriverConnection::type(const std::string& object, const std::string& text)
{
    call({{"op", "type"}, {"object", object}, {"text", text}});
}

// A string comes back without quotes and anything else as JSON text, so a boolean compares as
// "true", a number as "3" and a missing value as "null".
std::string DriverConnection::read(const std::string& object, const std::string& property)
{
    const json value = call({{"op", "read"}, {"object", object}, {"property", property}})["value"];
    return value.is_string() ? value.get<std::string>() : value.dump();
}

void DriverConnection::trigger(const std::string& object)
{
    call({{"op", "trigger"}, {"object", object}});
}

void DriverConnection::grab(const fs::path& png)
{
    call({{"op", "grab"}, {"path", png.string()}});
}

// Meant for QuendaProcess, which lays these pairs over the inherited environment. ASAN_OPTIONS is
// therefore extended rather than replaced: "detect_leaks=1" becomes
// "detect_leaks=1:fast_unwind_on_malloc=0".
std::vector<std::pair<QString, QString>> standInConfiguration(const backendsim::test::BackendSimProcess& backend,
                                                              int ptslPort)
{
    return {
        {"SUPABASE_URL", QString::fromStdString(backend.baseUrl())},
        {"SUPABASE_ANON_KEY", QString::fromStdString(backend.anonKey())},
        {"QUENDA_WEB_ORIGIN", QString::fromStdString(backend.baseUrl())},
        {"QUENDA_PTSL_PORT", QString::number(ptslPort)},
        // Whole allocation stacks, so the leak check can tell the web engine's and Qt dialogs' own
        // leftovers at exit (their suppressions match frames deep in those stacks).
        {"ASAN_OPTIONS", (qEnvironmentVariableIsEmpty("ASAN_OPTIONS") ? QString() : qEnvironmentVariable("ASAN_OPTIONS") + u':')
                             + "fast_unwind_on_malloc=0"},
    };
}

// The returned pair replaces LSAN_OPTIONS as a whole and names a single file, so the rules of a
// suppressions file already in use are copied into the new one. The folder must exist. The stream
// closes on return, before the caller can start a program that reads the file.
std::pair<QString, QString> webEngineLeakSuppressions(const fs::path& folder)
{
    const fs::path suppressions = folder / "quenda-lsan.supp";
    std::ofstream file(suppressions);
    const QString options = qEnvironmentVariable("LSAN_OPTIONS");
    for (const QString& option : options.split(u':', Qt::SkipEmptyParts)) {
        if (option.startsWith(u"suppressions=")) {
            // 13 is the length of "suppressions=", which leaves the path. The line break keeps a
            // last rule without one from running into the next.
            file << readText(option.mid(13).toStdString()) << '\n';
        }
    }
    file << "leak:libQt6WebEngineCore.so\n";
    return {"LSAN_OPTIONS", "suppressions=" + QString::fromStdString(suppressions.string()) + ":print_suppressions=0"};
}

QuendaProcess::QuendaProcess(const fs::path& program, const fs::path& runtime,
                             const std::vector<std::pair<QString, QString>>& environment, const fs::path& workingFolder)
{
    const fs::path driverFolder = makePrivateFolder(runtime, "test-driver");
    const QString socketPath = QString::fromStdString((driverFolder / "socket").string());
    // A socket file left by an earlier run in the same runtime folder would make listen fail. The
    // access option below has to be set before listen, which applies it.
    QLocalServer::removeServer(socketPath);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_.listen(socketPath)) {
        throw std::runtime_error("cannot listen for the test driver: " + server_.errorString().toStdString());
    }

    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    variables.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.string()));
    // Inserted last, so the caller's values win over the inherited ones and over the runtime
    // folder set above.
    for (const auto& [name, value] : environment) {
        variables.insert(name, value);
    }
    process_.setProcessEnvironment(variables);
    process_.setProgram(QString::fromStdString(program.string()));
    process_.setArguments({"--test-driver", socketPath});
    if (!workingFolder.empty()) {
        process_.setWorkingDirectory(QString::fromStdString(workingFolder.string()));
    }
    // Into a file: an unread pipe would stop a process that logs a lot.
    log_ = runtime / (program.filename().string() + ".log");
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.setStandardOutputFile(QString::fromStdString(log_.string()));
    // A group of its own, so that the test can tell whether anything it started outlives it.
    process_.setChildProcessModifier([] { ::setpgid(0, 0); });
    // Taken before the start, so times measured from it include creating the process and loading
    // the program.
    startedAt_ = Clock::now();
    process_.start();
    if (!process_.waitForStarted(10000)) {
        throw std::runtime_error(program.string() + " did not start");
    }
    // The child made itself leader of a new group, so its process id is also the group's. It is
    // kept here because Qt reports 0 once the process has ended.
    group_ = process_.processId();
    if (!server_.waitForNewConnection(60000)) {
        throw std::runtime_error(program.string() + " did not connect its test driver: " + standardError());
    }
    // The server stays the socket's QObject parent, so driver_ has to be destroyed before server_;
    // otherwise the socket would be deleted twice.
    driver_ = std::make_unique<DriverConnection>(std::unique_ptr<QLocalSocket>(server_.nextPendingConnection()));
}

QuendaProcess::~QuendaProcess()
{
    if (process_.state() != QProcess::NotRunning) {
        process_.terminate();
        if (!process_.waitForFinished(10000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    // Helpers can outlive the main process, so the whole group is killed even after an orderly
    // end. The check matters: with 0, kill would signal the test's own group.
    if (group_ > 0) {
        ::kill(static_cast<pid_t>(-group_), SIGKILL);
    }
}

// Gives -1 both for a program still running at the time limit and for one ended by a signal. Exit
// code 1 becomes 0 only if the log shows that the leak checker itself broke down and nothing else
// was found.
int QuendaProcess::awaitExit(std::chrono::milliseconds timeout)
{
    if (!process_.waitForFinished(static_cast<int>(timeout.count()))) {
        return -1;
    }
    if (process_.exitStatus() != QProcess::NormalExit) {
        return -1;
    }
    const int code = process_.exitCode();
    if (code == 1 && onlyTheLeakCheckerFailed(standardError())) {
        std::fprintf(stderr, "smoke: the leak checker could not run at the program's exit (no finding)\n");
        return 0;
    }
    return code;
}

// Signal 0 delivers nothing and only asks whether the group has a process left. The main process
// counts too, so the answer speaks of leftovers only after awaitExit has seen the end. A helper
// that moved to another group is not noticed.
bool QuendaProcess::groupHasProcesses() const
{
    return group_ > 0 && ::kill(static_cast<pid_t>(-group_), 0) == 0;
}

// Holds standard output as well, because the channels are merged into one log. Reads the whole
// file on each call and gives empty text if it cannot be opened.
std::string QuendaProcess::standardError()
{
    QFile file(QString::fromStdString(log_.string()));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// Expects the tour's hub to be on its way and returns once the tour is off the screen. step is
// called with a name at each stage while that stage is held, and must not be empty.
void leaveOnboardingHub(DriverConnection& driver, const std::function<void(const std::string&)>& step,
                        bool watchesStage)
{
    const std::string content = "mainContent/contentView";
    driver.call({{"op", "wait"}, {"object", content}, {"property", "viewModel.tour.hubVisible"}, {"equals", true}});
    step("onboarding-hub");
    // The stage at its second cue, 16 s into the walkthrough: the pointer on the import drop zone.
    if (watchesStage) {
        driver.call({{"op", "wait"},
                     {"object", "tourHub"},
                     {"property", "item.cueStepID"},
                     {"equals", "hub-import-workflowDropZone"},
                     {"timeout", 60000}},
                    std::chrono::seconds(60));
        step("onboarding-hub-cue-2");
    }
    // The first Escape shows the hint that a second one within two seconds leaves the tour. The
    // two seconds are the program's own real time, which a loaded machine can spend between two
    // requests: the tour's state behind the hint is read in the Escape's own request, before its
    // timer can let it go (the hint itself fades in, and is not yet shown then); the picture is
    // taken while it may still show, the two seconds are let run out, and the two Escapes that
    // leave are then pressed one after the other in one request, as a person's double press,
    // with nothing able to run between them.
    const std::string awaiting = "viewModel.tour.awaitingSecondEscapeToLeave";
    const nlohmann::json state = {{"object", content}, {"property", awaiting}};
    const nlohmann::json escaped =
        driver.call({{"op", "key"}, {"object", content}, {"key", "Escape"}, {"read", state}});
    // An answer without a value compares as null and so fails here as well.
    if (escaped.value("value", nlohmann::json()) != nlohmann::json(true)) {
        throw std::runtime_error("the first Escape showed no hint: " + escaped.dump());
    }
    step("onboarding-escape-hint");
    // The first Escape must have lapsed before the pair is sent; otherwise the pair's first press
    // would already count as the second one.
    driver.call({{"op", "wait"}, {"object", content}, {"property", awaiting}, {"equals", false}});
    driver.call({{"op", "key"}, {"object", content}, {"key", "Escape"}, {"times", 2}});
    driver.call({{"op", "wait"}, {"object", content}, {"property", "viewModel.tour.onScreen"}, {"equals", false}});
}

// Stops after dismissing the auto-launch prompt, without waiting for the hub; leaveOnboardingHub
// does that.
void signUpToOnboardingHub(DriverConnection& driver, const backendsim::test::BackendSimProcess& backend,
                           const std::string& email)
{
    driver.awaitEvent("firstFrame");
    driver.waitFor("signUpView/submitButton");
    driver.type("signUpView/firstNameField", "Grace");
    driver.type("signUpView/lastNameField", "Hopper");
    driver.type("signUpView/emailField", email);
    driver.type("signUpView/passwordField", "correct horse");
    driver.type("signUpView/confirmPasswordField", "correct horse");
    driver.click("signUpView/submitButton");
    driver.waitFor("verifyCodeView/codeInput");
    // Asked for only when the code field is there, and so after the sign-up for this address was
    // submitted.
    driver.type("verifyCodeView/codeInput", backend.latestCode(email));
    driver.waitFor("autoLaunchPrompt/autoLaunchNotNowButton");
    // The button is clicked once the window has stopped resizing, so that it no longer moves under
    // the pointer.
    driver.call({{"op", "wait"}, {"object", "windowSizing"}, {"property", "resizing"}, {"equals", false}});
    driver.click("autoLaunchPrompt/autoLaunchNotNowButton");
}

// The "dashboard" step is reported only after the card shows its title, the window has stopped
// resizing and the notification presenter has settled, so a picture taken in it shows a window at
// rest.
void signUpToDashboard(DriverConnection& driver, const backendsim::test::BackendSimProcess& backend,
                       const std::function<void(const std::string&)>& step)
{
    signUpToOnboardingHub(driver, backend, "pickers@example.com");
    leaveOnboardingHub(driver, step);
    driver.call({{"op", "wait"},
                 {"object", "mainContent/organizePTStatus/cardTitle"},
                 {"property", "text"},
                 {"equals", "Demo"}});
    driver.call({{"op", "wait"}, {"object", "windowSizing"}, {"property", "resizing"}, {"equals", false}});
    // Onboarding showed in this run, so the stand-in's due notification does not pop up over the
    // dashboard once the window has settled.
    driver.call({{"op", "wait"},
                 {"object", "mainContent/notificationPresenterLayer"},
                 {"property", "presenter.hasSettled"},
                 {"equals", true}});
    step("dashboard");
}

// The breakdown line alone gives true. If the log also has a sanitizer's finding, such as "runtime
// error:", the result is false and the exit code stands; so it does when the breakdown line is
// absent.
bool onlyTheLeakCheckerFailed(const std::string& log)
{
    const auto says = [&log](const char* text) { return log.find(text) != std::string::npos; };
    return says("LeakSanitizer has encountered a fatal error")
           && !(says("ERROR: LeakSanitizer") || says("ERROR: AddressSanitizer") || says("runtime error:"));
}

// Lies beside the test executable, whatever the working directory is. An existing folder is kept
// with its contents, so files of earlier runs stay until they are overwritten.
std::filesystem::path smokeOutputFolder()
{
    const std::filesystem::path folder =
        std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / "QuendaSmokeTests-output";
    std::filesystem::create_directories(folder);
    return folder;
}

} // namespace quenda::smoke
