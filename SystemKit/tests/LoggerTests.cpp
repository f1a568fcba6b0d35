/*
 * Exercises logging from the call site to the sinks: compile-time checks on what a call accepts,
 * then run-time checks on composed text, redaction, sink registration, the bounded store,
 * concurrent use and console output. Most tests follow one path: a Logger call joins its pieces
 * into an entry, the process-wide registry hands it to the sinks, and the test reads it back from
 * a sink. Because the registry outlives a test, sinks added by hand are removed again before
 * results are read, while ScopedCapture does so through its own lifetime. The console tests also
 * depend on environment variables, which EnvVar sets and puts back.
 */
#include <SystemKit/logging/ConsoleSink.h>
#include <SystemKit/logging/LogStore.h>
#include <SystemKit/logging/Logger.h>

#include <TestSupport/Locale.h>

#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <limits>
#include <locale>
#include <map>
#include <stdexcept>
#include <thread>

// A type that prints itself, and an enum printed by a free function beside it.
namespace sample {
struct TrackRef {
    int index;
    std::string toLogText() const { return "track#" + std::to_string(index); }
};
// An enum can have no member functions, so its text comes from an overload in the same namespace,
// where argument-dependent lookup finds it from inside the logging templates.
enum class Transport { stopped, playing };
inline std::string toLogText(Transport t)
{
    return t == Transport::playing ? "playing" : "stopped";
}
// Has neither form of toLogText, so it stands for the types that Loggable must refuse.
struct Opaque {};
} // namespace sample

namespace {

using sk::log::Level;
using sk::log::Logger;
using sk::log::priv;
using sk::log::pub;

// What a call site may pass: literals and marked values compile; anything else does not.
template <class... Args>
concept CanLog = requires(const Logger& logger, const Args&... args) { logger.notice(args...); };
// The array types are those of literals such as "abc" and "]". The concept takes its arguments by
// const reference, so an array keeps its type here and does not decay to const char*.
static_assert(CanLog<char[4], sk::log::Marked, char[2]>);
static_assert(CanLog<>);
static_assert(!CanLog<std::string>);
// One unmarked value is enough to refuse the whole call, even behind a valid literal.
static_assert(!CanLog<char[4], int>);
// A pointer may lead to text made at run time, so it must be marked with pub or priv like any
// other value.
static_assert(!CanLog<const char*>);
static_assert(!CanLog<QString>);
// Loggable asks whether a value may be marked, CanLog whether a whole call compiles. QString shows
// the difference: it fails CanLog when passed bare but is Loggable.
static_assert(sk::log::Loggable<sample::TrackRef>);
static_assert(sk::log::Loggable<sample::Transport>);
static_assert(sk::log::Loggable<double> && sk::log::Loggable<std::string_view> && sk::log::Loggable<QString>);
static_assert(!sk::log::Loggable<sample::Opaque>);
// Pointers convert to bool implicitly, so without this rule an address could end up printed as a
// truth value.
static_assert(!sk::log::Loggable<const void*>);

// The way callers hold their loggers.
const Logger& ptslLog()
{
    // Built on the first call and shared by later ones; initialization of a local static is
    // thread-safe.
    static const Logger logger{"com.velto.VeltoProToolsKit", "ptsl"};
    return logger;
}

// Sets or unsets one environment variable for a scope and puts the earlier state back at its end.
// Objects for the same name may nest, because locals are destroyed in reverse order and each
// restores what it found. Changing the environment is not thread-safe, so use it only while no
// other thread reads variables.
class EnvVar {
public:
    // A null value means the variable is unset for the scope, which is not the same as setting it
    // to an empty string.
    EnvVar(const char* name, const char* value) : name_(name)
    {
        // The old text is copied before the change, since setenv or unsetenv may invalidate the
        // pointer getenv returned.
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        value ? setenv(name, value, 1) : unsetenv(name);
        // Makes the C library read TZ again, so local-time conversion follows the change at once.
        // For other variables it has no effect.
        tzset();
    }
    ~EnvVar()
    {
        // An empty optional means the variable did not exist before, so it is removed rather than
        // set to an empty string.
        old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_);
        tzset();
    }

private:
    // Not copied, so the name must outlive the object; the callers pass literals.
    const char* name_;
    std::optional<std::string> old_;
};

// One log call with the two texts its entry must give: message(false) shows private values,
// message(true) hides them. The call is stored as a function so that it runs inside the capture
// made for its case, not while the table is being built.
struct MessageCase {
    const char* name;
    std::function<void()> log;
    std::string unredacted;
    std::string redacted;
};

TEST(Logger, MessagesJoinLiteralsAndMarkedValues)
{
    const std::string label = "Pro Tools";
    const QString device = QStringLiteral("Interface Å");
    // Marking a null C string is allowed; it prints as "(null)".
    const char* nothing = nullptr;
    // Several cases sit on an edge. The largest unsigned 64-bit number would come out wrong if it
    // passed through a signed type, 1.0 must keep its ".0", and 0.1F must not show the digits it
    // gains when widened to double. An empty private value still prints as <private>, so redacted
    // text does not reveal that it was empty.
    const MessageCase cases[] = {
        {"public and private", [&] { ptslLog().notice("PTSL registered [", pub(label), "] id=", priv("c-42")); },
         "PTSL registered [Pro Tools] id=c-42", "PTSL registered [Pro Tools] id=<private>"},
        {"literal only", [] { ptslLog().notice("connected"); }, "connected", "connected"},
        {"integers", [] { ptslLog().notice("n=", pub(-3), " max=", pub(std::numeric_limits<std::uint64_t>::max())); },
         "n=-3 max=18446744073709551615", "n=-3 max=18446744073709551615"},
        {"floating point as Swift prints it", [] { ptslLog().notice(pub(1.0), " ", pub(0.1F), " ", priv(2.5e-7)); },
         "1.0 0.1 2.5e-07", "1.0 0.1 <private>"},
        {"bool and char", [] { ptslLog().notice(pub(true), "/", pub(false), "/", pub('x')); }, "true/false/x",
         "true/false/x"},
        {"Qt and null text", [&] { ptslLog().notice(pub(device), " ", pub(nothing)); }, "Interface Å (null)",
         "Interface Å (null)"},
        {"types that print themselves",
         [] { ptslLog().notice(pub(sample::TrackRef{3}), " is ", priv(sample::Transport::playing)); },
         "track#3 is playing", "track#3 is <private>"},
        {"empty private value", [] { ptslLog().notice("[", priv(std::string()), "]"); }, "[]", "[<private>]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case keeps earlier lines out, which is why exactly one entry is
        // expected.
        sk::log::ScopedCapture capture;
        c.log();
        const auto entries = capture.sink().entries();
        // Must be an ASSERT, because the lines below index entries[0].
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(capture.lines(), std::vector<std::string>{c.unredacted});
        EXPECT_EQ(entries[0].message(false), c.unredacted);
        EXPECT_EQ(entries[0].message(true), c.redacted);
    }
}

TEST(Logger, EntryCarriesWhatAFileSinkNeeds)
{
    // GIVEN a capture
    sk::log::ScopedCapture capture;
    // The clock is read on both sides of the call, so the entry's time can be checked against a
    // range without knowing it exactly.
    const auto before = sk::Date::fromSystemTime(std::chrono::system_clock::now());
    // WHEN a logger writes at error level
    ptslLog().error("lost ", pub("session"), " ", priv("/Users/me/a.ptx"));
    const auto after = sk::Date::fromSystemTime(std::chrono::system_clock::now());
    // THEN the entry has its time, level, subsystem, category and marked pieces
    const auto entries = capture.sink().entries();
    ASSERT_EQ(entries.size(), 1u);
    const auto& e = entries[0];
    EXPECT_GE(e.time, before);
    EXPECT_LE(e.time, after);
    EXPECT_EQ(e.level, Level::error);
    EXPECT_EQ(e.subsystem, "com.velto.VeltoProToolsKit");
    EXPECT_EQ(e.category, "ptsl");
    // Literals count as pieces too: "lost ", "session", " " and the path make four, which puts the
    // marked values at indexes 1 and 3. The private piece keeps its real text beside the flag, so
    // redaction is left to whoever prints the entry.
    ASSERT_EQ(e.pieces.size(), 4u);
    EXPECT_EQ(e.pieces[1].text, "session");
    EXPECT_FALSE(e.pieces[1].isPrivate);
    EXPECT_EQ(e.pieces[3].text, "/Users/me/a.ptx");
    EXPECT_TRUE(e.pieces[3].isPrivate);
}

TEST(Logger, EachLevelMethodWritesItsLevel)
{
    sk::log::ScopedCapture capture;
    const Logger logger{"levels", "test"};
    logger.debug("d");
    logger.info("i");
    logger.notice("n");
    logger.error("e");
    logger.fault("f");
    // Pairs of level and text compare order as well as content, so a swapped, missing or extra
    // level shows up.
    std::vector<std::pair<Level, std::string>> seen;
    for (const auto& e : capture.sink().entries()) {
        seen.emplace_back(e.level, e.message(false));
    }
    const std::vector<std::pair<Level, std::string>> expected{
        {Level::debug, "d"}, {Level::info, "i"}, {Level::notice, "n"}, {Level::error, "e"}, {Level::fault, "f"}};
    EXPECT_EQ(seen, expected);
}

TEST(Logger, LevelNamesReadBothWays)
{
    const std::pair<Level, const char*> names[] = {{Level::debug, "debug"},
                                                   {Level::info, "info"},
                                                   {Level::notice, "notice"},
                                                   {Level::error, "error"},
                                                   {Level::fault, "fault"}};
    for (const auto& [level, name] : names) {
        EXPECT_STREQ(sk::log::levelName(level), name);
        EXPECT_EQ(sk::log::levelNamed(name), level);
    }
    // The lookup ignores case, although levelName gives lower case. Unknown names and empty text
    // give no level instead of a default.
    EXPECT_EQ(sk::log::levelNamed("NOTICE"), Level::notice);
    EXPECT_EQ(sk::log::levelNamed("warning"), std::nullopt);
    EXPECT_EQ(sk::log::levelNamed(""), std::nullopt);
}

TEST(Logger, LinesFilterBySubsystem)
{
    sk::log::ScopedCapture capture;
    const Logger ptsl{"com.velto.VeltoProToolsKit", "ptsl"};
    const Logger app{"com.velto.Quenda2", "queue"};
    ptsl.info("one");
    app.info("two");
    ptsl.info("three");
    EXPECT_EQ(capture.lines("com.velto.VeltoProToolsKit"), (std::vector<std::string>{"one", "three"}));
    EXPECT_EQ(capture.lines("com.velto.Quenda2"), (std::vector<std::string>{"two"}));
    // Without an argument the lines of both subsystems come back in the order they were logged.
    EXPECT_EQ(capture.lines(), (std::vector<std::string>{"one", "two", "three"}));
    // Clearing empties the sink but does not end the capture.
    capture.sink().clear();
    EXPECT_TRUE(capture.lines().empty());
}

TEST(Logger, ScopedCaptureStopsReceivingWhenItEnds)
{
    // GIVEN a capture that is kept alive past its scope
    std::shared_ptr<sk::log::CapturingSink> kept;
    {
        sk::log::ScopedCapture capture;
        // Shares ownership of the sink, so it can still be read after the capture has gone.
        kept = capture.sharedSink();
        ptslLog().info("inside");
    }
    // WHEN logging continues after the scope
    ptslLog().info("after");
    // THEN the ended capture saw only what was logged during its life
    EXPECT_EQ(kept->lines(), std::vector<std::string>{"inside"});
}

TEST(Logger, SinkRegistryIgnoresDuplicatesAndUnknownsAndSurvivesAThrowingSink)
{
    // Stands for a sink that fails on each write. The failure must reach neither the caller nor
    // the other sink.
    struct Throwing : sk::log::Sink {
        void write(const sk::log::Entry&) override { throw std::runtime_error("disk full"); }
    };
    auto throwing = std::make_shared<Throwing>();
    auto sink = std::make_shared<sk::log::CapturingSink>();
    sk::log::addSink(throwing);
    sk::log::addSink(sink);
    // If the second registration counted, "once" would appear twice below.
    sk::log::addSink(sink);
    // This sink was never added. Removing it must leave the registered ones alone, though it is of
    // the same type as one of them.
    sk::log::removeSink(std::make_shared<sk::log::CapturingSink>());
    sk::log::addSink(nullptr);

    EXPECT_NO_THROW(ptslLog().info("once"));
    sk::log::removeSink(sink);
    sk::log::removeSink(throwing);
    // Logged after both removals, so it must not show up in the sink.
    ptslLog().info("gone");

    EXPECT_EQ(sink->lines(), std::vector<std::string>{"once"});
}

TEST(Logger, ASinkThatLogsFromInsideItsWriteGetsAnEntryOfItsOwn)
{
    // GIVEN a sink that logs a line of its own while it is handed one
    struct Echoing : sk::log::Sink {
        void write(const sk::log::Entry& entry) override
        {
            seen.push_back(entry.message(false));
            // Ends the recursion. The outer call makes the size 1 and logs the echo; the nested
            // write makes it 2 and logs nothing. Each write records its entry twice, which gives
            // outer, echo, echo, outer.
            if (seen.size() == 1) {
                ptslLog().notice("echo of ", pub(std::string(200, 'e')));
            }
            seen.push_back(entry.message(false)); // the outer entry, after the inner line went out
        }
        std::vector<std::string> seen;
    };
    auto echoing = std::make_shared<Echoing>();
    sk::log::addSink(echoing);
    // WHEN one line is logged, with a longer one before it on this thread
    ptslLog().notice("warm ", pub(std::string(300, 'w')));
    // The warm-up line also went through the sink and triggered an echo. Clearing resets the size
    // to 0, so that the next line triggers one again.
    echoing->seen.clear();
    ptslLog().notice("outer ", pub(1));
    sk::log::removeSink(echoing);
    // THEN the inner line did not overwrite the outer one, and no text of the earlier line shows
    const std::string echo = "echo of " + std::string(200, 'e');
    EXPECT_EQ(echoing->seen, (std::vector<std::string>{"outer 1", echo, echo, "outer 1"}));
}

TEST(LogStore, AFullStoreKeepsTheLatestEntriesInOrderAndComposesEachInItsSlot)
{
    // GIVEN a store of three slots
    auto store = std::make_shared<sk::log::LogStore>(3);
    sk::log::addSink(store);
    // One second early, so that the first line cannot fall before the starting point even if the
    // clock reads the same.
    const sk::Date before = sk::Date::fromSystemTime(std::chrono::system_clock::now()).addingSeconds(-1);
    // WHEN five lines of different lengths are logged, one with a private value
    ptslLog().notice("one ", pub(std::string(500, 'x')));
    ptslLog().notice("two");
    ptslLog().notice("three ", priv("secret"));
    ptslLog().error("four");
    ptslLog().notice("five ", pub(5));
    sk::log::removeSink(store);
    // THEN the oldest two gave their slots to the newest, the private value is redacted, and a
    // short message in a slot that held a long one is only itself
    const auto stored = store->entriesSince(before);
    std::vector<std::string> messages;
    for (const auto& entry : stored) {
        messages.push_back(entry.message);
    }
    // Lines one to three fill the store, "four" displaces the line with 500 characters and "five
    // 5" displaces "two". Reading starts at the oldest survivor, so the result is in logging
    // order.
    EXPECT_EQ(messages, (std::vector<std::string>{"three <private>", "four", "five 5"}));
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[1].level, Level::error);
    EXPECT_EQ(stored[0].subsystem, "com.velto.VeltoProToolsKit");
    EXPECT_EQ(stored[0].category, "ptsl");
    // The size stops at the capacity, however many entries were written.
    EXPECT_EQ(store->size(), 3u);
    EXPECT_TRUE(
        store->entriesSince(sk::Date::fromSystemTime(std::chrono::system_clock::now()).addingSeconds(60)).empty());
}

TEST(Logger, ManyThreadsLogWhileSinksComeAndGo)
{
    constexpr int threads = 8;
    constexpr int perThread = 2000;
    // Registered before any thread starts and kept until all have ended, so it must receive all 8
    // × 2000 = 16000 entries.
    sk::log::ScopedCapture all;
    std::atomic<bool> stop{false};

    // GIVEN sinks being added and removed on two threads, one through ScopedCapture
    std::vector<std::shared_ptr<sk::log::CapturingSink>> toggled;
    // Only this thread touches the toggled list while it runs. The test reads it after the join,
    // so it needs no lock.
    std::thread toggler([&] {
        while (!stop.load()) {
            auto sink = std::make_shared<sk::log::CapturingSink>();
            sk::log::addSink(sink);
            std::this_thread::yield();
            sk::log::removeSink(sink);
            // Kept after removal so that what it caught can be checked at the end.
            toggled.push_back(sink);
        }
    });
    std::thread scoper([&] {
        while (!stop.load()) {
            sk::log::ScopedCapture brief;
            std::this_thread::yield();
        }
    });

    // WHEN many threads log at once
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t) {
        // The thread number is captured by value, because the loop changes it while the threads
        // run.
        writers.emplace_back([t] {
            const Logger logger{"stress", "t" + std::to_string(t)};
            for (int i = 0; i < perThread; ++i) {
                logger.debug(pub(i));
            }
        });
    }
    for (auto& w : writers) {
        w.join();
    }
    // Set only once the writers are done, so sinks keep coming and going during the whole of the
    // writing.
    stop = true;
    toggler.join();
    scoper.join();

    // THEN the steady sink has every entry, each thread's in its own order
    std::map<std::string, std::vector<std::string>> byThread;
    for (const auto& e : all.sink().entries()) {
        if (e.subsystem == "stress") {
            byThread[e.category].push_back(e.message(false));
        }
    }
    ASSERT_EQ(byThread.size(), std::size_t(threads));
    for (const auto& [category, messages] : byThread) {
        ASSERT_EQ(messages.size(), std::size_t(perThread)) << category;
        // Finding number i at position i, with the count already checked, rules out lost, repeated
        // and reordered entries together.
        for (int i = 0; i < perThread; ++i) {
            ASSERT_EQ(messages[i], std::to_string(i)) << category;
        }
    }
    // AND each sink that came and went saw each thread's entries in order, none twice
    ASSERT_FALSE(toggled.empty());
    // These sinks were registered only for a moment, so gaps are allowed; only the order within
    // each category is checked.
    for (const auto& sink : toggled) {
        std::map<std::string, int> last;
        for (const auto& e : sink->entries()) {
            if (e.subsystem != "stress") {
                continue;
            }
            const int value = std::stoi(e.message(false));
            // try_emplace leaves an existing value alone and reports whether it inserted. The
            // first number of a category is just stored; a later one must be strictly greater, so
            // 5 then 9 passes while 9 then 9 fails as a duplicate.
            auto [it, fresh] = last.try_emplace(e.category, value);
            if (!fresh) {
                ASSERT_GT(value, it->second) << e.category;
                it->second = value;
            }
        }
    }
}

// --- The stderr sink -------------------------------------------------------------------

std::string readAll(std::FILE* file)
{
    // C requires a flush or a reposition between writing to a stream and reading from it.
    std::fflush(file);
    std::rewind(file);
    std::string out;
    char buf[512];
    // fread gives 0 at the end of the file, which ends the loop. The last block is usually shorter
    // than the buffer, so only n bytes are appended.
    while (std::size_t n = std::fread(buf, 1, sizeof buf, file)) {
        out.append(buf, n);
    }
    return out;
}

TEST(ConsoleSink, PrintsOneRedactedLinePerEntryInLocalTime)
{
    EnvVar tz("TZ", "UTC");
    const sk::log::Entry entry{sk::Date::fromUnixSeconds(1797415200.123),
                               Level::notice,
                               "com.velto.VeltoProToolsKit",
                               "ptsl",
                               {{"PTSL registered id=", false}, {"c-42", true}}};
    EXPECT_EQ(sk::log::ConsoleSink::formatLine(entry),
              "2026-12-16 10:00:00.123 notice [com.velto.VeltoProToolsKit:ptsl] PTSL registered id=<private>");

    // In a POSIX TZ value the sign counts westward, so CET-1 is one hour ahead of UTC and 10:00
    // becomes 11:00. The rule is complete in itself and names no daylight saving time.
    EnvVar berlin("TZ", "CET-1");
    // The date and time with milliseconds take 23 characters: 10 for the date, a space and 12 for
    // the time.
    EXPECT_EQ(sk::log::ConsoleSink::formatLine(entry).substr(0, 23), "2026-12-16 11:00:00.123");
}

TEST(ConsoleSink, WritesOnlyEntriesAtOrAboveItsLevel)
{
    // GIVEN a console sink at notice, writing to a file, added to the registry
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    auto sink = std::make_shared<sk::log::ConsoleSink>(file, Level::notice);
    sk::log::addSink(sink);
    // WHEN entries of several levels are logged
    const Logger logger{"console", "test"};
    logger.info("hidden");
    logger.notice("shown ", priv("secret"));
    logger.fault("also shown");
    // Must come before the file is closed, or a later log call could still write to it.
    sk::log::removeSink(sink);
    // THEN two lines were written, the private value redacted
    const std::string text = readAll(file);
    std::fclose(file);
    EXPECT_EQ(text.find("hidden"), std::string::npos);
    EXPECT_NE(text.find(" notice [console:test] shown <private>\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" fault [console:test] also shown\n"), std::string::npos) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
}

TEST(ConsoleSink, EnvironmentChoosesLevelAndWhetherToInstall)
{
    // Null means unset. An unknown name such as "loud" falls back to the same level as an unset
    // variable, and the case of the name does not matter.
    const std::pair<const char*, Level> levels[] = {{nullptr, Level::info},
                                                    {"debug", Level::debug},
                                                    {"ERROR", Level::error},
                                                    {"fault", Level::fault},
                                                    {"loud", Level::info}};
    for (const auto& [value, expected] : levels) {
        EnvVar level("QUENDA_LOG_LEVEL", value);
        // Streaming a null char pointer is not allowed, hence the substitute text.
        EXPECT_EQ(sk::log::ConsoleSink::minimumLevelFromEnvironment(), expected) << (value ? value : "unset");
    }
    {
        EnvVar off("QUENDA_LOG_STDERR", "0");
        EXPECT_EQ(sk::log::ConsoleSink::stderrFromEnvironment(), nullptr);
    }
    {
        // Unset on purpose, so that a value inherited from the shell running the tests cannot
        // change the result.
        EnvVar on("QUENDA_LOG_STDERR", nullptr);
        EnvVar level("QUENDA_LOG_LEVEL", "error");
        const auto sink = sk::log::ConsoleSink::stderrFromEnvironment();
        ASSERT_NE(sink, nullptr);
        EXPECT_EQ(sink->minimumLevel(), Level::error);
    }
}

TEST(ConsoleSink, TheVariablesAreNamedAfterTheGivenPrefix)
{
    // GIVEN variables for one program's prefix and for another's
    EnvVar ownLevel("SKTEST_LOG_LEVEL", "fault");
    EnvVar ownStderr("SKTEST_LOG_STDERR", nullptr);
    EnvVar otherStderr("SKOTHER_LOG_STDERR", "0");
    EnvVar otherLevel("SKOTHER_LOG_LEVEL", "debug");
    // THEN each prefix reads only its own
    EXPECT_EQ(sk::log::ConsoleSink::minimumLevelFromEnvironment("SKTEST"), Level::fault);
    const auto sink = sk::log::ConsoleSink::stderrFromEnvironment("SKTEST");
    ASSERT_NE(sink, nullptr);
    EXPECT_EQ(sink->minimumLevel(), Level::fault);
    EXPECT_EQ(sk::log::ConsoleSink::stderrFromEnvironment("SKOTHER"), nullptr);
    // AND no prefix reads no variable at all: the defaults hold
    EnvVar bare("_LOG_STDERR", "0");
    EXPECT_EQ(sk::log::ConsoleSink::minimumLevelFromEnvironment(""), Level::info);
    // _LOG_STDERR is "0" at this point, which would give null if an empty prefix were simply
    // joined to the rest of the name.
    EXPECT_NE(sk::log::ConsoleSink::stderrFromEnvironment(""), nullptr);
}

// --- Values print the same in any process locale ---------------------------------------

class LoggerInLocale : public quenda::test::ForeignLocaleTest {};

TEST_P(LoggerInLocale, NumbersAndBoolsPrintInTheCLocale)
{
    sk::log::ScopedCapture capture;
    // Formatting by a German locale would give a decimal comma and grouped digits, as in "1,5" and
    // "1.234.567".
    ptslLog().info(pub(1.5), " ", pub(0.25F), " ", pub(1234567), " ", pub(true));
    EXPECT_EQ(capture.lines(), std::vector<std::string>{"1.5 0.25 1234567 true"});
}

// GoogleTest allows only letters, digits and underscores in these names, so the locale's own name
// cannot be used. The null parameter is tested first because a std::string cannot be made from it.
INSTANTIATE_TEST_SUITE_P(Locales, LoggerInLocale, ::testing::Values(nullptr, "de_DE.UTF-8"), [](const auto& info) {
    return info.param == nullptr ? std::string("CppFacet") : std::string("de_DE");
});

} // namespace
