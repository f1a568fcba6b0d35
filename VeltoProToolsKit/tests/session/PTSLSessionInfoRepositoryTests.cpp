// The session-information repository over a scripted client: failure triage, the open-session
// test, the create mapping, the gate, the arrangement and the clip-import fallbacks.

#include "tests/fakes/FakePTSLClient.h"

#include <VeltoProToolsKit/session/PTSLSessionInfoRepository.h>
#include <VeltoProToolsKit/session/SessionFormatError.h>
#include <VeltoProToolsKit/session/internal/SessionFiles.h>

#include <SystemKit/concurrency/Cancellation.h>
#include <SystemKit/logging/Logger.h>

#include <TestSupport/Async.h>
#include <TestSupport/Fixtures.h>

#include <QTemporaryDir>

#include <SystemKit/errors/Describe.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using ptk::FakePTSLClient;
using ptk::PTSLError;
using ptk::PTSLSessionInfoRepository;
using ptk::SessionClipImport;
using ptk::SessionTrackImport;
using quenda::test::drainEvents;
using quenda::test::runTask;

constexpr std::string_view kit = "com.velto.VeltoProToolsKit";
const ptk::RegistrationIdentity identity{"Test Works", "Session Tests"};

std::vector<std::string> linesStartingWith(const sk::log::ScopedCapture& capture, std::string_view prefix)
{
    std::vector<std::string> kept;
    for (const auto& line : capture.lines(kit)) {
        if (line.starts_with(prefix)) {
            kept.push_back(line);
        }
    }
    return kept;
}

std::string fixtureReport()
{
    std::ifstream in(quenda::test::fixturesFolder() / "session" / "arrangement-report.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void touch(const fs::path& file)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "x";
}

// --- failure triage ---

struct Failure {
    const char* name;
    std::function<std::exception_ptr()> make;
    const char* klass; // "unreachable", "no session", "protocol"
};

std::vector<Failure> failures()
{
    const auto ptsl = [](PTSLError e) { return [e] { return std::make_exception_ptr(e); }; };
    return {
        {"connectionFailed", ptsl(PTSLError::connectionFailed("refused")), "unreachable"},
        {"timeout", ptsl(PTSLError::timeout("slow")), "unreachable"},
        {"notConnected", ptsl(PTSLError::notConnected()), "unreachable"},
        {"noOpenSession", ptsl(PTSLError::noOpenSession(std::string(PTSLError::noOpenSessionMessage))), "no session"},
        {"commandFailedNoSessionText", ptsl(PTSLError::commandFailed(std::string(PTSLError::noOpenSessionMessage))),
         "no session"},
        {"commandFailedOther", ptsl(PTSLError::commandFailed("Empty PTSL response body")), "protocol"},
        {"protocolVersionMismatch", ptsl(PTSLError::protocolVersionMismatch("v")), "protocol"},
        {"notAPTSLError", [] { return std::make_exception_ptr(std::runtime_error("boom")); }, "protocol"},
    };
}

struct Operation {
    const char* name;
    const char* query;                        // the PTSL step after the registration
    const char* prefix;                       // its log lines begin so
    std::map<std::string, std::string> lines; // class -> expected line ("%s" is the description)
    bool failsUnlessUnreachable;
    std::function<QCoro::Task<std::string>(PTSLSessionInfoRepository&)> run; // what the caller sees
};

std::vector<Operation> operations()
{
    return {
        {"currentSessionInfo",
         "sessionInfo",
         "currentSessionInfo",
         {{"unreachable", "currentSessionInfo → nil: %s"},
          {"no session", "currentSessionInfo → nil: Pro Tools is running with no session open"},
          {"protocol", "currentSessionInfo → nil (protocol failure, not a closed PT): %s"}},
         false,
         [](PTSLSessionInfoRepository& r) -> QCoro::Task<std::string> {
             const auto info = co_await r.currentSessionInfo();
             co_return info ? "info" : "absent";
         }},
        {"hasOpenSession",
         "sessionName",
         "hasOpenSession",
         {{"unreachable", "hasOpenSession → false: %s"},
          {"no session", "hasOpenSession → false: Pro Tools is running with no session open"},
          {"protocol", "hasOpenSession → false (protocol failure, not a closed PT): %s"}},
         false,
         [](PTSLSessionInfoRepository& r) -> QCoro::Task<std::string> {
             const bool open = co_await r.hasOpenSession();
             co_return open ? "true" : "false";
         }},
        {"sessionArrangement",
         "sessionInfo",
         "sessionArrangement",
         {{"unreachable", "sessionArrangement → []: %s"},
          {"no session", "sessionArrangement failed: Pro Tools is running with no session open"},
          {"protocol", "sessionArrangement failed (protocol failure, not a closed PT): %s"}},
         true,
         [](PTSLSessionInfoRepository& r) -> QCoro::Task<std::string> {
             const auto tracks = co_await r.sessionArrangement();
             co_return tracks.empty() ? "empty" : "tracks";
         }},
    };
}

TEST(PTSLSessionInfoRepository, FailureTriagePerOperationAndStep)
{
    for (const Operation& op : operations()) {
        for (const Failure& failure : failures()) {
            for (const std::string step : {"connect", op.query}) {
                SCOPED_TRACE(std::string(op.name) + " / " + failure.name + " at " + step);
                // GIVEN a client whose step fails
                FakePTSLClient client;
                const std::exception_ptr error = failure.make();
                client.fail(step, error);
                PTSLSessionInfoRepository repository(client, identity);
                sk::log::ScopedCapture capture;

                // WHEN the operation runs
                std::string seen;
                try {
                    seen = runTask(op.run(repository));
                } catch (...) {
                    seen = "failed: " + sk::describe(std::current_exception());
                }

                // THEN it logs the line of the failure's class and answers or fails as specified
                std::string expectedLine = op.lines.at(failure.klass);
                if (const auto at = expectedLine.find("%s"); at != std::string::npos) {
                    expectedLine.replace(at, 2, sk::describe(error));
                }
                EXPECT_EQ(linesStartingWith(capture, op.prefix), std::vector<std::string>{expectedLine});
                const bool unreachable = std::string(failure.klass) == "unreachable";
                const std::string empty = op.name == std::string("currentSessionInfo") ? "absent"
                                          : op.name == std::string("hasOpenSession")   ? "false"
                                                                                       : "empty";
                EXPECT_EQ(seen, op.failsUnlessUnreachable && !unreachable ? "failed: " + sk::describe(error) : empty);
                if (step == "connect") {
                    EXPECT_EQ(client.calls, std::vector<std::string>{"connect"})
                        << "no query after a failed registration";
                }
                // and the gate is free again
                client.succeed(step);
                EXPECT_EQ(runTask(repository.hasOpenSession()), true);
            }
        }
    }
}

TEST(PTSLSessionInfoRepository, TheReadingsCarryTheFailureBehindTheirEmptyAnswer)
{
    for (const Failure& failure : failures()) {
        for (const std::string step : {"connect", "sessionName", "sessionInfo"}) {
            SCOPED_TRACE(std::string(failure.name) + " at " + step);
            // GIVEN a client whose step fails
            FakePTSLClient client;
            const std::exception_ptr error = failure.make();
            client.fail(step, error);
            PTSLSessionInfoRepository repository(client, identity);

            // WHEN both readings are taken
            const ptk::SessionRead<bool> check = runTask(repository.checkOpenSession());
            const ptk::SessionRead<std::optional<ptk::SessionInfo>> read = runTask(repository.readCurrentSession());

            // THEN each answers as its plain operation does, with the failure of the step it met
            const bool checkMeetsIt = step != "sessionInfo";
            const bool readMeetsIt = step != "sessionName";
            EXPECT_EQ(check.value, !checkMeetsIt);
            EXPECT_EQ(check.failure ? sk::describe(check.failure) : "none",
                      checkMeetsIt ? sk::describe(error) : "none");
            EXPECT_EQ(read.value.has_value(), !readMeetsIt);
            EXPECT_EQ(read.failure ? sk::describe(read.failure) : "none", readMeetsIt ? sk::describe(error) : "none");
        }
    }
}

TEST(PTSLSessionInfoRepository, AnswersWithoutLogLinesForTheEmptyNameAndLogsAMissingPath)
{
    FakePTSLClient client;
    client.sessionNameResult = "";
    client.sessionInfoResult.path.reset();
    PTSLSessionInfoRepository repository(client, identity);
    sk::log::ScopedCapture capture;

    EXPECT_FALSE(runTask(repository.hasOpenSession()));
    const auto info = runTask(repository.currentSessionInfo());

    ASSERT_TRUE(info.has_value());
    EXPECT_FALSE(info->path.has_value());
    EXPECT_EQ(capture.lines(kit), std::vector<std::string>{"currentSessionInfo → Song [no path]"});
    EXPECT_EQ(client.calls, (std::vector<std::string>{"connect", "sessionName", "connect", "sessionInfo"}));
}

// --- openSession ---

TEST(PTSLSessionInfoRepository, OpenSessionSendsNothingForTheSessionAlreadyOpen)
{
    QTemporaryDir temp;
    const fs::path root = fs::path(temp.path().toStdString());
    touch(root / "S" / "Song.ptx");
    touch(root / "S" / "Other.ptx");
    fs::create_directory_symlink(root / "S", root / "link");

    struct Case {
        const char* what;
        fs::path given;
        bool sent;
    };
    const std::vector<Case> cases{
        {"same path", root / "S" / "Song.ptx", false},
        {"dot segment", root / "S" / "." / "Song.ptx", false},
        {"dot-dot segment", root / "S" / ".." / "S" / "Song.ptx", false},
        {"through a symbolic link", root / "link" / "Song.ptx", false},
        {"letter case differs", root / "S" / "song.ptx", true},
        {"another session", root / "S" / "Other.ptx", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakePTSLClient client;
        client.sessionInfoResult.path = root / "S" / "Song.ptx";
        PTSLSessionInfoRepository repository(client, identity);

        runTask(repository.openSession(c.given));

        std::vector<std::string> expected{"connect", "sessionInfo"};
        if (c.sent) {
            expected.push_back("openSession " + c.given.string());
        }
        EXPECT_EQ(client.calls, expected);
    }
}

TEST(PTSLSessionInfoRepository, OpenSessionTreatsAFailedQueryAsNoSessionAndPassesOtherFailuresOn)
{
    {
        FakePTSLClient client;
        client.fail("sessionInfo", PTSLError::commandFailed("garbled"));
        PTSLSessionInfoRepository repository(client, identity);
        runTask(repository.openSession("/Sessions/Song/Song.ptx"));
        EXPECT_EQ(client.calls.back(), "openSession /Sessions/Song/Song.ptx");
    }
    for (const std::string step : {"connect", "openSession"}) {
        SCOPED_TRACE(step);
        FakePTSLClient client;
        client.sessionInfoResult.path.reset();
        client.fail(step, PTSLError::timeout("late"));
        PTSLSessionInfoRepository repository(client, identity);
        EXPECT_THROW(runTask(repository.openSession("/x/y.ptx")), PTSLError);
        client.succeed(step);
        EXPECT_TRUE(runTask(repository.hasOpenSession())) << "the gate was released";
    }
}

// --- createSession ---

TEST(PTSLSessionInfoRepository, CreateSessionMapsRateAndDepth)
{
    struct Case {
        std::int64_t rate;
        std::int64_t bits;
        const char* sent;
    };
    const std::vector<Case> cases{
        {48000, 24, "sr48000 bit24"}, {176400, 32, "sr176400 bit32Float"}, {96000, 16, "sr96000 bit16"},
        {44100, 24, "sr44100 bit24"}, {88200, 24, "sr88200 bit24"},        {192000, 24, "sr192000 bit24"},
    };
    for (const Case& c : cases) {
        FakePTSLClient client;
        PTSLSessionInfoRepository repository(client, identity);
        runTask(repository.createSession("Song", "/Sessions", c.rate, c.bits, std::nullopt));
        EXPECT_EQ(client.calls,
                  (std::vector<std::string>{"connect", "createSession Song /Sessions " + std::string(c.sent) + " -"}))
            << c.rate << " Hz " << c.bits << " bits";
    }
    FakePTSLClient client;
    PTSLSessionInfoRepository repository(client, identity);
    runTask(repository.createSession("Song", "/S", 48000, 24, ptk::PTSLSessionTemplate{"Music", "Band"}));
    EXPECT_EQ(client.calls.back(), "createSession Song /S sr48000 bit24 Music/Band");
}

// --- the gate ---

TEST(PTSLSessionInfoRepository, OperationsRunOneAfterAnotherAndACancelledWaiterLeaves)
{
    // GIVEN an operation holding the gate, with two more waiting behind it
    FakePTSLClient client;
    const auto hold = client.hold("sessionName");
    PTSLSessionInfoRepository repository(client, identity);
    std::optional<bool> first;
    std::optional<std::string> cancelled;
    std::optional<bool> third;
    std::stop_source stop;
    // (named lambdas: a coroutine lambda must outlive its coroutine)
    const auto runFirst = [&]() -> QCoro::Task<void> { first = co_await repository.hasOpenSession(); };
    const auto runSecond = [&]() -> QCoro::Task<void> {
        try {
            co_await repository.createSession("X", "/S", 48000, 24, std::nullopt, stop.get_token());
            cancelled = "created";
        } catch (const sk::CancellationError&) {
            cancelled = "cancelled";
        }
    };
    const auto runThird = [&]() -> QCoro::Task<void> { third = co_await repository.hasOpenSession(); };
    auto a = runFirst();
    auto b = runSecond();
    auto c = runThird();
    drainEvents();
    EXPECT_EQ(client.calls, (std::vector<std::string>{"connect", "sessionName"}));

    // WHEN the second is cancelled while it waits
    stop.request_stop();
    drainEvents();
    EXPECT_EQ(cancelled, "cancelled");
    EXPECT_EQ(client.calls.size(), 2u) << "the third does not overtake the holder";

    // THEN releasing the first lets the third run, and only then
    hold->open();
    drainEvents();
    EXPECT_EQ(first, true);
    EXPECT_EQ(third, true);
    EXPECT_EQ(client.calls, (std::vector<std::string>{"connect", "sessionName", "connect", "sessionName"}));
}

TEST(PTSLSessionInfoRepository, CancelledWaitGivesTheEmptyAnswers)
{
    FakePTSLClient client;
    const auto hold = client.hold("sessionName");
    PTSLSessionInfoRepository repository(client, identity);
    auto holder = repository.hasOpenSession();
    std::stop_source stop;
    stop.request_stop();
    EXPECT_EQ(runTask(repository.currentSessionInfo(stop.get_token())), std::nullopt);
    EXPECT_FALSE(runTask(repository.hasOpenSession(stop.get_token())));
    EXPECT_THROW(runTask(repository.openSession("/a.ptx", stop.get_token())), sk::CancellationError);
    EXPECT_THROW(runTask(repository.sessionArrangement(stop.get_token())), sk::CancellationError);
    hold->open();
    drainEvents();
}

// --- the arrangement ---

const fs::path audio = "/Sessions/Song/Audio Files";

std::vector<SessionTrackImport> fixtureTracks()
{
    return {{"Drums",
             {SessionClipImport{audio / "Kick.wav", 1.0004, 2.5, 2.0, "Kick"},
              SessionClipImport{audio / "Snare.wav", 5.5, 1.0, 0.0, "Snare"}}},
            {"Bass", {SessionClipImport{audio / "Kick.wav", 1.0001, 2.5, 2.0, "Kick"}}}};
}

TEST(PTSLSessionInfoRepository, ArrangementParsesTheReportAndRefinesItWithTheClipList)
{
    // GIVEN a session with a report of two tracks and a clip list that knows the kick's offset
    FakePTSLClient client;
    client.reportResult = fixtureReport();
    client.clipListResult = {ptk::PTSLClip{"1", "Kick", 1.0, 2.0, 4.5}};
    PTSLSessionInfoRepository repository(client, identity);
    sk::log::ScopedCapture capture;

    // WHEN the arrangement is read
    const auto tracks = runTask(repository.sessionArrangement());

    // THEN the tracks carry the offsets and the counts are logged
    EXPECT_EQ(tracks, fixtureTracks());
    EXPECT_EQ(client.calls,
              (std::vector<std::string>{"connect", "sessionInfo", "exportSessionInfoAsText", "clipList"}));
    EXPECT_EQ(linesStartingWith(capture, "sessionArrangement"),
              (std::vector<std::string>{
                  "sessionArrangement: parsed 2 tracks, 3 clips total",
                  "sessionArrangement: clip list 1 entries → 2 clip(s) with a source offset, 3 with a length",
                  "sessionArrangement → 2 tracks, 3 clips, 2 distinct starts, range 1.000100…5.500000s"}));
}

TEST(PTSLSessionInfoRepository, ArrangementWithoutClipListLoadsWithoutOffsets)
{
    FakePTSLClient client;
    client.reportResult = fixtureReport();
    client.fail("clipList", PTSLError::commandFailed("nope"));
    PTSLSessionInfoRepository repository(client, identity);
    sk::log::ScopedCapture capture;

    const auto tracks = runTask(repository.sessionArrangement());

    ASSERT_EQ(tracks.size(), 2u);
    EXPECT_EQ(tracks[0].clips[0].sourceStart, 0.0);
    EXPECT_EQ(tracks[0].clips[0].duration, std::optional<double>(2.0));
    EXPECT_EQ(linesStartingWith(capture, "sessionArrangement: clip list read FAILED"),
              std::vector<std::string>{"sessionArrangement: clip list read FAILED ("
                                       + std::string(PTSLError::commandFailed("nope").what())
                                       + ") — clips load without source offsets"});
}

TEST(PTSLSessionInfoRepository, ArrangementOfASessionWithoutPathIsEmptyAndSilent)
{
    FakePTSLClient client;
    client.reportResult = fixtureReport();
    client.sessionInfoResult.path.reset();
    PTSLSessionInfoRepository repository(client, identity);
    sk::log::ScopedCapture capture;
    EXPECT_TRUE(runTask(repository.sessionArrangement()).empty());
    EXPECT_TRUE(capture.lines(kit).empty());
}

TEST(PTSLSessionInfoRepository, ArrangementRefusesAAFMediaOnlyWhenThereAreTracks)
{
    std::string aafReport = fixtureReport();
    aafReport.replace(aafReport.find("Snare.wav"), 9, "Snare.aaf");

    FakePTSLClient client;
    client.reportResult = aafReport;
    PTSLSessionInfoRepository repository(client, identity);
    sk::log::ScopedCapture capture;
    EXPECT_THROW(runTask(repository.sessionArrangement()), ptk::SessionContentError);
    EXPECT_EQ(
        linesStartingWith(capture, "sessionArrangement: 2"),
        std::vector<std::string>{"sessionArrangement: 2 tracks, 3 clips, .aaf media referenced → AAF not supported"});
    EXPECT_EQ(linesStartingWith(capture, "sessionArrangement failed"),
              std::vector<std::string>{"sessionArrangement failed (protocol failure, not a closed PT): "
                                       + std::string(ptk::SessionContentError().what())});

    client.reportResult = aafReport.substr(0, aafReport.find("T R A C K"));
    EXPECT_TRUE(runTask(repository.sessionArrangement()).empty());
}

TEST(PTSLSessionInfoRepository, ArrangementOfAReportWithoutTracksLogsZeroes)
{
    FakePTSLClient client;
    client.reportResult = "";
    PTSLSessionInfoRepository repository(client, identity);
    sk::log::ScopedCapture capture;
    EXPECT_TRUE(runTask(repository.sessionArrangement()).empty());
    EXPECT_EQ(linesStartingWith(capture, "sessionArrangement →"),
              std::vector<std::string>{
                  "sessionArrangement → 0 tracks, 0 clips, 0 distinct starts, range 0.000000…0.000000s"});
}

// --- clip imports ---

TEST(PTSLSessionInfoRepository, ClipImportsListEachFileOnceInArrangementOrder)
{
    FakePTSLClient client;
    client.reportResult = fixtureReport();
    PTSLSessionInfoRepository repository(client, identity);
    EXPECT_EQ(runTask(repository.sessionClipImports()),
              (std::vector<fs::path>{audio / "Kick.wav", audio / "Snare.wav"}));
    EXPECT_EQ(std::count(client.calls.begin(), client.calls.end(), "fileLocations"), 0);
}

TEST(PTSLSessionInfoRepository, ClipImportsFallBackToExistingAudioFileLocations)
{
    QTemporaryDir temp;
    const fs::path root = fs::path(temp.path().toStdString());
    touch(root / "A.WAV");
    touch(root / "notes.txt");
    FakePTSLClient client;
    client.reportResult = "";
    client.fileLocationsResult = {root / "A.WAV", root / "gone.aif", root / "notes.txt", root / "A.WAV"};
    PTSLSessionInfoRepository repository(client, identity);
    EXPECT_EQ(runTask(repository.sessionClipImports()), (std::vector<fs::path>{root / "A.WAV", root / "A.WAV"}));
}

TEST(PTSLSessionInfoRepository, ClipImportsFallBackToTheAudioFolderInFileBrowserOrder)
{
    QTemporaryDir temp;
    const fs::path root = fs::path(temp.path().toStdString());
    const fs::path folder = root / "Audio Files";
    for (const char* name : {"Take 10.wav", "Take 2.wav", "take 3.WAV", "Read Me.rtf", "Zebra.wav", "Ébauche.wav"}) {
        touch(folder / name);
    }
    struct Case {
        const char* what;
        std::function<void(FakePTSLClient&)> script;
        std::vector<fs::path> expected;
    };
    const std::vector<Case> cases{
        {"no track, no location",
         [](FakePTSLClient&) {},
         {folder / "Ébauche.wav", folder / "Take 2.wav", folder / "take 3.WAV", folder / "Take 10.wav",
          folder / "Zebra.wav"}},
        {"no session open",
         [](FakePTSLClient& c) {
             c.fail("exportSessionInfoAsText", PTSLError::noOpenSession("n"));
             c.fail("fileLocations", PTSLError::commandFailed("x"));
         },
         {folder / "Ébauche.wav", folder / "Take 2.wav", folder / "take 3.WAV", folder / "Take 10.wav",
          folder / "Zebra.wav"}},
        {"Pro Tools not running",
         [](FakePTSLClient& c) { c.fail("connect", PTSLError::connectionFailed("down")); },
         {}},
        {"session without path", [](FakePTSLClient& c) { c.sessionInfoResult.path.reset(); }, {}},
        {"missing folder", [&](FakePTSLClient& c) { c.sessionInfoResult.path = root / "Elsewhere" / "S.PTX"; }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakePTSLClient client;
        client.reportResult = "";
        client.sessionInfoResult.path = root / "Song.ptx";
        c.script(client);
        PTSLSessionInfoRepository repository(client, identity);
        EXPECT_EQ(runTask(repository.sessionClipImports()), c.expected);
    }
}

TEST(PTSLSessionInfoRepository, SessionFolderIsTheFileFolderOnlyForPtx)
{
    EXPECT_EQ(ptk::detail::sessionAudioFolder("/S/Song.PTX"), fs::path("/S/Audio Files"));
    EXPECT_EQ(ptk::detail::sessionAudioFolder("/S/Song.ptf"), fs::path("/S/Song.ptf/Audio Files"));
    EXPECT_EQ(ptk::detail::sessionAudioFolder("/S/Song"), fs::path("/S/Song/Audio Files"));
}

// --- refused formats ---

TEST(PTSLSessionInfoRepository, CreateSessionRefusesAnUnlistedRateOrDepthNamingItAndSendsNothing)
{
    struct Case {
        std::int64_t rate;
        std::int64_t bits;
        ptk::SessionFormatError::Case kind;
        std::int64_t value;
        const char* message;
    };
    using Kind = ptk::SessionFormatError::Case;
    const std::vector<Case> cases{
        {22050, 24, Kind::unsupportedSampleRate, 22050, "Unsupported sample rate: 22050 Hz."},
        {12345, 24, Kind::unsupportedSampleRate, 12345, "Unsupported sample rate: 12345 Hz."},
        {0, 24, Kind::unsupportedSampleRate, 0, "Unsupported sample rate: 0 Hz."},
        {-48000, 24, Kind::unsupportedSampleRate, -48000, "Unsupported sample rate: -48000 Hz."},
        {48000, 20, Kind::unsupportedBitDepth, 20, "Unsupported bit depth: 20-bit."},
        {48000, 8, Kind::unsupportedBitDepth, 8, "Unsupported bit depth: 8-bit."},
        {96000, 0, Kind::unsupportedBitDepth, 0, "Unsupported bit depth: 0-bit."},
        {22050, 8, Kind::unsupportedSampleRate, 22050, "Unsupported sample rate: 22050 Hz."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.bits) + " bits");
        // GIVEN a reachable Pro Tools
        FakePTSLClient client;
        PTSLSessionInfoRepository repository(client, identity);

        // WHEN a session in an unlisted format is asked for
        std::optional<ptk::SessionFormatError> refused;
        try {
            runTask(repository.createSession("Song", "/Sessions", c.rate, c.bits, std::nullopt));
        } catch (const ptk::SessionFormatError& error) {
            refused = error;
        }

        // THEN it is refused with a sentence naming the value, and nothing reaches Pro Tools
        ASSERT_TRUE(refused.has_value());
        EXPECT_EQ(refused->kind(), c.kind);
        EXPECT_EQ(refused->value(), c.value);
        EXPECT_EQ(refused->message(), c.message);
        EXPECT_TRUE(client.calls.empty());
        EXPECT_TRUE(runTask(repository.hasOpenSession())) << "the gate is free";
    }
}

// --- registration ---

TEST(PTSLSessionInfoRepository, EveryOperationRegistersUnderTheGivenIdentity)
{
    // GIVEN a repository made with the application's identity
    FakePTSLClient client;
    client.reportResult = fixtureReport();
    PTSLSessionInfoRepository repository(client, ptk::RegistrationIdentity{"Acme Audio", "Print Desk"});

    // WHEN every operation runs
    runTask(repository.currentSessionInfo());
    runTask(repository.hasOpenSession());
    runTask(repository.openSession("/Other/Other.ptx"));
    runTask(repository.createSession("New", "/Sessions", 48000, 24, std::nullopt));
    runTask(repository.sessionArrangement());
    runTask(repository.sessionClipImports());

    // THEN each registered under that identity and no other
    EXPECT_EQ(client.registrations, std::vector<std::string>(6, "Acme Audio / Print Desk"));
}

// --- what the callers see of each operation ---

struct Call {
    const char* name;
    std::function<QCoro::Task<std::string>(PTSLSessionInfoRepository&, std::stop_token)> run;
};

std::vector<Call> everyCall()
{
    return {
        {"currentSessionInfo",
         [](PTSLSessionInfoRepository& r, std::stop_token stop) -> QCoro::Task<std::string> {
             const auto info = co_await r.currentSessionInfo(std::move(stop));
             co_return info ? "info" : "absent";
         }},
        {"hasOpenSession",
         [](PTSLSessionInfoRepository& r, std::stop_token stop) -> QCoro::Task<std::string> {
             const bool open = co_await r.hasOpenSession(std::move(stop));
             co_return open ? "true" : "false";
         }},
        {"openSession",
         [](PTSLSessionInfoRepository& r, std::stop_token stop) -> QCoro::Task<std::string> {
             co_await r.openSession("/Other/Other.ptx", std::move(stop));
             co_return "done";
         }},
        {"createSession",
         [](PTSLSessionInfoRepository& r, std::stop_token stop) -> QCoro::Task<std::string> {
             co_await r.createSession("New", "/Sessions", 48000, 24, std::nullopt, std::move(stop));
             co_return "done";
         }},
        {"sessionArrangement",
         [](PTSLSessionInfoRepository& r, std::stop_token stop) -> QCoro::Task<std::string> {
             const auto tracks = co_await r.sessionArrangement(std::move(stop));
             co_return std::to_string(tracks.size()) + " tracks";
         }},
        {"sessionClipImports",
         [](PTSLSessionInfoRepository& r, std::stop_token stop) -> QCoro::Task<std::string> {
             const auto files = co_await r.sessionClipImports(std::move(stop));
             co_return std::to_string(files.size()) + " files";
         }},
    };
}

const Call& callNamed(const std::vector<Call>& calls, std::string_view name)
{
    return *std::find_if(calls.begin(), calls.end(), [name](const Call& c) { return c.name == name; });
}

// Runs a call to its end and notes how it ended: its answer, "cancelled" or "failed: ...".
QCoro::Task<void> noteOutcome(QCoro::Task<std::string> call, std::shared_ptr<std::optional<std::string>> outcome)
{
    try {
        std::string answer = co_await call;
        *outcome = std::move(answer);
    } catch (const sk::CancellationError&) {
        *outcome = "cancelled";
    } catch (...) {
        *outcome = "failed: " + sk::describe(std::current_exception());
    }
}

std::string outcomeOf(QCoro::Task<std::string> call)
{
    auto outcome = std::make_shared<std::optional<std::string>>();
    runTask(noteOutcome(std::move(call), outcome));
    return outcome->value_or("unfinished");
}

// --- cancellation is never swallowed ---

TEST(PTSLSessionInfoRepository, ACancelledClientStepCancelsTheCallInsteadOfCountingAsAFailure)
{
    // Each row is a step whose ordinary failures the call absorbs (an empty answer, an
    // opened file, a clip list left out, a weaker source).
    struct Case {
        const char* call;
        const char* step;
    };
    const std::vector<Case> cases{
        {"currentSessionInfo", "sessionInfo"},
        {"hasOpenSession", "sessionName"},
        {"openSession", "sessionInfo"},
        {"sessionArrangement", "clipList"},
        {"sessionClipImports", "exportSessionInfoAsText"},
        {"sessionClipImports", "fileLocations"},
        {"sessionClipImports", "clipList"},
    };
    const std::vector<Call> calls = everyCall();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.call) + " at " + c.step);
        // GIVEN a client whose step is cancelled
        FakePTSLClient client;
        client.fail(c.step, sk::CancellationError());
        PTSLSessionInfoRepository repository(client, identity);

        // WHEN the call runs
        const std::string outcome = outcomeOf(callNamed(calls, c.call).run(repository, {}));

        // THEN the caller sees the cancellation, nothing is sent after the step, and the
        // gate is free again
        EXPECT_EQ(outcome, "cancelled");
        ASSERT_FALSE(client.calls.empty());
        EXPECT_EQ(client.calls.back(), c.step);
        client.succeed(c.step);
        EXPECT_TRUE(runTask(repository.hasOpenSession()));
    }
}

TEST(PTSLSessionInfoRepository, ClipImportsStoppedWhileWaitingForTheirTurnFailWithCancellation)
{
    // GIVEN a query holding the gate, and clip imports waiting behind it
    FakePTSLClient client;
    const auto hold = client.hold("sessionName");
    PTSLSessionInfoRepository repository(client, identity);
    const std::vector<Call> calls = everyCall();
    const auto holderEnd = std::make_shared<std::optional<std::string>>();
    const auto importsEnd = std::make_shared<std::optional<std::string>>();
    std::stop_source stop;
    auto holder = noteOutcome(callNamed(calls, "hasOpenSession").run(repository, {}), holderEnd);
    auto imports = noteOutcome(callNamed(calls, "sessionClipImports").run(repository, stop.get_token()), importsEnd);
    drainEvents();

    // WHEN the clip imports are stopped
    stop.request_stop();
    drainEvents();

    // THEN they fail with the cancellation, not with an empty list, and never reach Pro Tools
    EXPECT_EQ(*importsEnd, "cancelled");
    hold->open();
    drainEvents();
    EXPECT_EQ(*holderEnd, "true");
    EXPECT_EQ(client.calls, (std::vector<std::string>{"connect", "sessionName"}));
}

// --- lifetime ---

TEST(PTSLSessionInfoRepository, DestroyedMidCallEndsTheCallInsideTheGateAndItsWaiterWithCancellation)
{
    struct Case {
        const char* call;
        const char* heldStep; // where the call is when the repository goes
    };
    const std::vector<Case> cases{
        {"currentSessionInfo", "connect"},
        {"currentSessionInfo", "sessionInfo"},
        {"hasOpenSession", "sessionName"},
        {"openSession", "sessionInfo"},
        {"openSession", "openSession"},
        {"createSession", "createSession"},
        {"sessionArrangement", "exportSessionInfoAsText"},
        {"sessionArrangement", "clipList"},
        {"sessionClipImports", "sessionInfo"},
        {"sessionClipImports", "fileLocations"},
    };
    const std::vector<Call> calls = everyCall();
    for (const Case& c : cases) {
        for (const bool stepFails : {false, true}) {
            SCOPED_TRACE(std::string(c.call) + " held in " + c.heldStep + (stepFails ? ", which fails" : ""));
            // GIVEN a call held inside the gate by the client, and a second call waiting at the gate
            FakePTSLClient client;
            client.reportResult = ""; // clip imports go on to the file locations
            const auto hold = client.hold(c.heldStep);
            if (stepFails) {
                client.fail(c.heldStep, PTSLError::connectionFailed("gone"));
            }
            auto repository = std::make_unique<PTSLSessionInfoRepository>(client, identity);
            const auto insideEnd = std::make_shared<std::optional<std::string>>();
            const auto waiterEnd = std::make_shared<std::optional<std::string>>();
            auto inside = noteOutcome(callNamed(calls, c.call).run(*repository, {}), insideEnd);
            auto waiter = noteOutcome(callNamed(calls, "hasOpenSession").run(*repository, {}), waiterEnd);
            drainEvents();
            ASSERT_FALSE(client.calls.empty());
            ASSERT_TRUE(client.calls.back().starts_with(c.heldStep));
            const std::vector<std::string> sent = client.calls;

            // WHEN the repository is destroyed
            repository.reset();
            drainEvents();

            // THEN the waiter ends with the cancellation at once, and the held call when the
            // client's step ends; neither sends anything more
            EXPECT_EQ(*waiterEnd, "cancelled");
            EXPECT_FALSE(insideEnd->has_value()) << "ended before its client step did";
            hold->open();
            drainEvents();
            EXPECT_EQ(*insideEnd, "cancelled");
            EXPECT_EQ(client.calls, sent);
        }
    }
}

} // namespace
