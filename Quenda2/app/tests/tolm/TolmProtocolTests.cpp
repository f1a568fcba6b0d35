/*
 * Exercises the request protocol inside the test process, without a socket: requests enter as text
 * through tolmAsk() or handleRequest(), or as JSON through dispatch(), and the replies are
 * compared as JSON. Fixtures come from the shared registry, which the tests fill with builders
 * that count, fail or load QML, so they can tell whether a request was rejected before anything
 * was built. The registry and the pending quit request outlive a test, so the test class resets
 * both around each one.
 */
#include "support/TolmTestSupport.h"

#include <app/tolm/TolmHost.h>
#include <app/tolm/TolmRegistry.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <unistd.h>

namespace {

using namespace quenda::app::tolm;
using namespace quenda::app::tolm::test;

class TolmProtocolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TolmRegistry::shared().removeAll();
        // Without a folder no library can be loaded, so the "load" cases here depend on the
        // request alone.
        TolmHost::setFixturesFolder(std::nullopt);
        // Taking the request also clears it; one left by an earlier test would otherwise make the
        // quit test pass for the wrong reason.
        internal::takeQuitRequest();
    }
    void TearDown() override
    {
        TolmRegistry::shared().removeAll();
        internal::takeQuitRequest();
    }

    // A fixture whose builder counts its calls and builds a bare item.
    std::shared_ptr<int> registerCounting(const QString& name)
    {
        // The counter is shared by the test and the lambda in the registry. It stays valid
        // whichever goes first, and its lifetime also shows when the registry lets a builder go.
        auto calls = std::make_shared<int>(0);
        TolmRegistry::shared().registerFixture(name, [calls] {
            ++*calls;
            return new QQuickItem;
        });
        return calls;
    }
};

struct TolmFailedRequestCase {
    std::string request;
    std::string error;
};

TEST_F(TolmProtocolTest, EveryMalformedOrUnknownRequestIsAnsweredWithItsError)
{
    // A missing op, a number and null all read as "nil", while an unknown string is quoted as it
    // came; "PING" shows that names are case-sensitive. For "load" and "render", a member of the
    // wrong type gets the same answer as a missing one.
    const std::vector<TolmFailedRequestCase> cases{
        {"{}\n", "unknown op nil"},
        {"{\"op\":5}\n", "unknown op nil"},
        {"{\"op\":null}\n", "unknown op nil"},
        {"{\"op\":\"dance\"}\n", "unknown op dance"},
        {"{\"op\":\"PING\"}\n", "unknown op PING"},
        {"[{\"op\":\"ping\"}]\n", "request is not a JSON object"},
        {"\"ping\"\n", "request is not a JSON object"},
        {"not json\n", "request is not a JSON object"},
        // Everything received up to the newline is parsed: two objects are not one object.
        {"{\"op\":\"ping\"}\n{\"op\":\"list\"}\n", "request is not a JSON object"},
        {"{\"op\":\"load\"}\n", "load needs a path"},
        {"{\"op\":\"load\",\"path\":3}\n", "load needs a path"},
        {"{\"op\":\"render\"}\n", "render needs a fixture"},
        {"{\"op\":\"render\",\"fixture\":[\"a\"]}\n", "render needs a fixture"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.request);
        EXPECT_EQ(tolmAsk(testCase.request), (json{{"ok", false}, {"error", testCase.error}}));
    }
}

TEST_F(TolmProtocolTest, PingAnswersWithTheProcessIdOnOneCompactLine)
{
    // Calls handleRequest() directly to compare the exact text: no spaces, members in this order,
    // and no newline at the end.
    const auto reply = TolmHost::handleRequest("{\"op\":\"ping\"}\n");

    EXPECT_EQ(reply.toStdString(), "{\"ok\":true,\"pid\":" + std::to_string(::getpid()) + "}");
}

TEST_F(TolmProtocolTest, ListNamesTheFixturesOnceEachInAscendingOrder)
{
    EXPECT_EQ(tolmAsk("{\"op\":\"list\"}\n"), (json{{"ok", true}, {"fixtures", json::array()}}));

    // Chosen to pin down the order: "beta" comes twice but is listed once, "Zeta" precedes "alpha"
    // because capitals have lower codes, and the name starting with a non-ASCII letter comes last.
    // A locale-aware sort would give a different list.
    for (const auto* name : {"beta", "\xC3\x84rger", "Zeta", "alpha", "beta"}) {
        registerCounting(QString::fromUtf8(name));
    }

    EXPECT_EQ(tolmAsk("{\"op\":\"list\"}\n"),
              (json{{"ok", true}, {"fixtures", {"Zeta", "alpha", "beta", "\xC3\x84rger"}}}));
}

TEST_F(TolmProtocolTest, RegisteringBuildsNothingAndTheLastBuilderUnderANameWins)
{
    auto& registry = TolmRegistry::shared();
    auto first = registerCounting("same");
    auto second = registerCounting("same");
    std::weak_ptr<int> firstHeld = first;
    // Drops the test's own reference, so from here on only a builder still held by the registry
    // could keep the first counter alive.
    first.reset();

    EXPECT_EQ(*second, 0);
    EXPECT_TRUE(firstHeld.expired()) << "the replaced builder is released";
    ASSERT_NE(registry.factory("same"), nullptr);
    // Both views are kept until the end of the test; if the first were freed, the second could get
    // the same address and the comparison below would mean nothing.
    auto view = (*registry.factory("same"))(TolmHost::engine());
    auto again = (*registry.factory("same"))(TolmHost::engine());
    EXPECT_EQ(*second, 2);
    EXPECT_NE(view.get(), again.get()) << "every call builds a fresh view";
}

TEST_F(TolmProtocolTest, RenderOfAnUnknownFixtureNamesTheRegisteredOnesSorted)
{
    // This request has no sizes, appearances or out either, yet the answer is about the name, so
    // the fixture is looked up before the other members are checked. With nothing registered the
    // list after the colon is empty.
    EXPECT_EQ(tolmAsk("{\"op\":\"render\",\"fixture\":\"nope\"}\n")["error"], "no fixture named nope; registered: ");

    registerCounting("b");
    registerCounting("a");
    registerCounting("c");

    EXPECT_EQ(tolmAsk(tolmRenderRequest("nope", "[[1,1]]", "[]", "/tmp").dump() + "\n"),
              (json{{"ok", false}, {"error", "no fixture named nope; registered: a, b, c"}}));
}

TEST_F(TolmProtocolTest, RenderWithoutWellFormedSizesAppearancesOrOutBuildsNothing)
{
    QTemporaryDir temporary;
    const auto out = (fs::path(temporary.path().toStdString()) / "out").string();
    // Each entry spoils one member and keeps the others valid. A size must be a pair of whole
    // numbers, so 100.5, "80" and true are refused, and one bad pair is enough to refuse the
    // request even when a good one precedes it.
    const auto calls = registerCounting("a");
    // Each request's members besides "op" and "fixture"; OUT stands for the out folder.
    const std::vector<std::string> cases{
        R"({"appearances":["dark"],"out":OUT})",
        R"({"sizes":"100x100","appearances":["dark"],"out":OUT})",
        R"({"sizes":[100,100],"appearances":["dark"],"out":OUT})",
        R"({"sizes":[[100]],"appearances":["dark"],"out":OUT})",
        R"({"sizes":[[100,"80"]],"appearances":["dark"],"out":OUT})",
        R"({"sizes":[[100.5,80]],"appearances":["dark"],"out":OUT})",
        R"({"sizes":[[true,80]],"appearances":["dark"],"out":OUT})",
        R"({"sizes":[[100,80],[]],"appearances":["dark"],"out":OUT})",
        R"({"sizes":[[100,80]],"out":OUT})",
        R"({"sizes":[[100,80]],"appearances":"dark","out":OUT})",
        R"({"sizes":[[100,80]],"appearances":[1],"out":OUT})",
        R"({"sizes":[[100,80]],"appearances":["dark"]})",
        R"({"sizes":[[100,80]],"appearances":["dark"],"out":5})",
    };
    for (const auto& members : cases) {
        SCOPED_TRACE(members);
        auto text = members;
        // The search is case-sensitive, so it finds the placeholder and not the "out" key. The
        // entries that have no placeholder are used unchanged.
        if (const auto at = text.find("OUT"); at != std::string::npos) {
            // dump() adds the quotes and escapes the path, which keeps the text valid JSON for the
            // parse below.
            text.replace(at, 3, json(out).dump());
        }
        auto request = json::parse(text);
        request["op"] = "render";
        request["fixture"] = "a";
        EXPECT_EQ(tolmAsk(request.dump() + "\n"),
                  (json{{"ok", false}, {"error", "render needs sizes, appearances and out"}}));
    }
    // The error alone would not show that the checks come first; the counter and the absent folder
    // do.
    EXPECT_EQ(*calls, 0);
    EXPECT_FALSE(fs::exists(out));
}

TEST_F(TolmProtocolTest, RenderMakesTheOutFolderWithItsParentsAndPassesOnAFailureToMakeIt)
{
    QTemporaryDir temporary;
    const fs::path root = temporary.path().toStdString();
    const auto calls = registerCounting("a");
    const auto nested = (root / "a" / "b" / "c").string();

    // An empty list of sizes is well formed: the request succeeds with no renders, but the folder
    // is still made.
    EXPECT_EQ(tolmAsk(tolmRenderRequest("a", "[]", R"(["dark"])", nested).dump() + "\n"),
              (json{{"ok", true}, {"renders", json::array()}}));
    EXPECT_TRUE(fs::is_directory(nested));

    // A regular file where a parent folder is needed makes creating the folder fail for every
    // user, root included, unlike a folder without write permission.
    std::ofstream(root / "file") << "not a folder";
    const auto reply =
        tolmAsk(tolmRenderRequest("a", "[[10,10]]", R"(["dark"])", (root / "file" / "out").string()).dump() + "\n");
    EXPECT_EQ(reply["ok"], false);
    // The message comes from the system or the library, so the test asks only that there is one.
    EXPECT_FALSE(reply["error"].get<std::string>().empty());
    // Covers both requests: the first had no size to build for, and the second failed over its
    // folder before the builder was called.
    EXPECT_EQ(*calls, 0);
}

TEST_F(TolmProtocolTest, AFailingBuilderEndsTheRenderWithItsError)
{
    QTemporaryDir temporary;
    auto& registry = TolmRegistry::shared();
    registry.registerFixture(QStringLiteral("throws"),
                             []() -> QQuickItem* { throw TolmHostError("the builder broke"); });
    registry.registerFixture(QStringLiteral("empty"), []() -> QQuickItem* { return nullptr; });
    // An exception that is not derived from std::exception has no message to pass on, and it must
    // still become a reply instead of ending the process.
    registry.registerFixture(QStringLiteral("odd"), []() -> QQuickItem* { throw 42; });
    const struct {
        const char* fixture;
        const char* error;
    } cases[]{{"throws", "the builder broke"}, {"empty", "the fixture empty built no view"}, {"odd", "unknown error"}};
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.fixture);
        // Two sizes are requested, but the reply carries a single error and no list of partial
        // renders.
        EXPECT_EQ(tolmAsk(tolmRenderRequest(testCase.fixture, "[[10,10],[20,20]]", R"(["dark"])",
                                            temporary.path().toStdString())
                              .dump()
                          + "\n"),
                  (json{{"ok", false}, {"error", testCase.error}}));
    }
}

TEST_F(TolmProtocolTest, ASizeNoCanvasCanHoldIsRefusedBeforeAWindowIsMade)
{
    QTemporaryDir temporary;
    registerCounting("solid");
    const struct {
        const char* sizes;
        const char* error;
    } cases[]{
        {"[[0,10]]", "cannot allocate a 0x10 px canvas"},
        {"[[-5,10]]", "cannot allocate a -5x10 px canvas"},
        {"[[20000,10]]", "cannot allocate a 20000x10 px canvas"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.sizes);
        // Uses dispatch(), which takes and returns JSON, so no text is parsed on the way. Zero,
        // negative and oversized widths are whole numbers and pass the check for well-formed
        // sizes; they are refused later, with the size named in the error.
        EXPECT_EQ(TolmHost::dispatch(
                      tolmRenderRequest("solid", testCase.sizes, R"(["dark"])", temporary.path().toStdString())),
                  (json{{"ok", false}, {"error", testCase.error}}));
    }
}

TEST_F(TolmProtocolTest, QuitAnswersOkAndLeavesTheExitToTheConnection)
{
    EXPECT_EQ(tolmAsk("{\"op\":\"quit\"}\n"), (json{{"ok", true}}));
    // The first call finds the request and clears it, so the second finds none. Answering "quit"
    // only records the wish, which is why this test process is still running here.
    EXPECT_TRUE(internal::takeQuitRequest());
    EXPECT_FALSE(internal::takeQuitRequest());
}

TEST_F(TolmProtocolTest, QmlFixturesBuildTheirRootItemOrSayWhyNot)
{
    QTemporaryDir temporary;
    const fs::path root = temporary.path().toStdString();
    // The file sets level to 1 and the registration passes 4, so reading 4 below shows that the
    // given properties override the file's own values.
    std::ofstream(root / "Good.qml") << "import QtQuick\nItem { objectName: \"good\"; property int level: 1 }\n";
    std::ofstream(root / "Broken.qml") << "import QtQuick\nItem { width: }\n";
    // Compiles and creates an object, but one that is not a visual item, so it fails at a later
    // step than Broken.qml.
    std::ofstream(root / "NotAnItem.qml") << "import QtQml\nQtObject {}\n";
    auto& registry = TolmRegistry::shared();
    const auto url = [&](const char* file) {
        return QUrl::fromLocalFile(QString::fromStdString((root / file).string()));
    };
    registry.registerQml(QStringLiteral("good"), url("Good.qml"), {{QStringLiteral("level"), 4}});
    registry.registerQml(QStringLiteral("broken"), url("Broken.qml"));
    // Registering the two bad files raises no error; their problems appear only when the factory
    // is called.
    registry.registerQml(QStringLiteral("plain"), url("NotAnItem.qml"));

    const auto view = (*registry.factory("good"))(TolmHost::engine());
    EXPECT_EQ(view->objectName(), "good");
    EXPECT_EQ(view->property("level").toInt(), 4);
    // A try block instead of EXPECT_THROW, because the description is checked too. ADD_FAILURE
    // reports the case in which nothing was thrown.
    try {
        (*registry.factory("broken"))(TolmHost::engine());
        ADD_FAILURE() << "a broken file builds nothing";
    } catch (const TolmHostError& error) {
        EXPECT_TRUE(error.description().starts_with("cannot build the fixture broken: ")) << error.description();
        // The text after the prefix is the QML engine's, so the test looks only for the file name
        // a reader needs to find the mistake.
        EXPECT_NE(error.description().find("Broken.qml"), std::string::npos) << error.description();
    }
    try {
        (*registry.factory("plain"))(TolmHost::engine());
        ADD_FAILURE() << "a root that is no item builds nothing";
    } catch (const TolmHostError& error) {
        EXPECT_EQ(error.description(), "the fixture plain is not a Qt Quick item");
    }
}

TEST_F(TolmProtocolTest, TheEntryReturnsWithoutASocketArgument)
{
    // Near misses that must not start the host: no arguments at all, a different option, the
    // option without its value, and the option in capitals with a value.
    const std::vector<QStringList> cases{
        {},
        {"quenda"},
        {"quenda", "--other", "x"},
        {"quenda", "--tolm-socket"},
        {"quenda", "x", "--TOLM-SOCKET", "/tmp/s"},
    };
    int registrations = 0;
    for (const auto& arguments : cases) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        // The callback would fill the registry for a host about to run, so a count of zero shows
        // that each call returned before getting that far.
        TolmHost::runIfRequested(arguments, [&](TolmRegistry&) { ++registrations; });
    }
    EXPECT_EQ(registrations, 0);
}

TEST_F(TolmProtocolTest, OnlyTheSameUserMaySpeak)
{
    // The user ids must be equal, and root gets no exception: peer 0 is refused by a host running
    // as 1000. A peer whose id could not be determined is refused as well.
    const struct {
        std::optional<uid_t> peer;
        uid_t own;
        bool allowed;
    } cases[]{{1000, 1000, true}, {0, 0, true}, {1001, 1000, false}, {0, 1000, false}, {std::nullopt, 1000, false}};
    for (const auto& testCase : cases) {
        EXPECT_EQ(TolmHost::peerAllowed(testCase.peer, testCase.own), testCase.allowed);
    }
}

} // namespace
