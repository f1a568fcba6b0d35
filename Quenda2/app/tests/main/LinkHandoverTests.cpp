// The single-instance hand-over of "quenda2" links: between two real processes, and the checks of
// the folder, the peer and the link.

#include <app/main/LinkHandover.h>
#include <app/main/LinkInbox.h>

#include <TestSupport/Fixtures.h>

#include <gtest/gtest.h>

#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using quenda::app::LinkHandover;
using quenda::app::LinkInbox;

// Runs the link hand-over between real processes: a helper program serves or sends on a socket
// inside a temporary folder, and the tests judge it by its exit code and the lines it prints. A
// serving helper first prints one status line, which the start helper consumes, so a later read of
// its output holds just what arrived afterwards. In these tests it then exits after taking one
// link or a request to come to the front. The last tests call the folder, peer and inbox checks
// directly in this process.
QString linkPeerProgram()
{
    return QString::fromStdString(quenda::test::besideExecutable(QUENDA_LINK_PEER_RELATIVE).string());
}

// A hand-over folder inside a fresh private temporary folder.
struct HandoverFolder {
    HandoverFolder() { ::chmod(dir.path().toLocal8Bit().constData(), 0700); }
    // The subfolder is not created here: in most tests it first appears when a helper process
    // serves from it, so its permissions are the program's own doing.
    fs::path path() const { return fs::path(dir.path().toStdString()) / "quenda2"; }
    QTemporaryDir dir;
};

// Starts `quenda-link-peer serve` and waits for its first line.
QString startServing(QProcess& server, const fs::path& folder, const QStringList& options = {})
{
    server.start(linkPeerProgram(), QStringList{QStringLiteral("serve"), QString::fromStdString(folder.string())} + options);
    EXPECT_TRUE(server.waitForStarted());
    if (!server.waitForReadyRead(10'000)) {
        return {};
    }
    return QString::fromUtf8(server.readLine()).trimmed();
}

// Returns the sender's exit code, or -1 if it crashed. The tests expect 0 when the link was taken,
// 2 when no instance was there and 3 when the instance refused it.
int sendFromAnotherProcess(const fs::path& folder, const QString& link, const char* how = "send")
{
    QProcess sender;
    QStringList arguments{QString::fromLatin1(how), QString::fromStdString(folder.string())};
    // An empty link is left out altogether, not passed as an empty argument; this is how a start
    // without a link is played.
    if (!link.isEmpty()) {
        arguments.append(link);
    }
    sender.start(linkPeerProgram(), arguments);
    EXPECT_TRUE(sender.waitForFinished(30'000));
    return sender.exitStatus() == QProcess::NormalExit ? sender.exitCode() : -1;
}

// A connection of this test's own to the instance's socket.
std::unique_ptr<QLocalSocket> connectTo(const fs::path& folder)
{
    auto socket = std::make_unique<QLocalSocket>();
    socket->connectToServer(QString::fromStdString(LinkHandover::socketPathIn(folder).string()));
    EXPECT_TRUE(socket->waitForConnected(5000));
    return socket;
}

TEST(LinkHandover, ASecondProcessHandsItsLinkToTheRunningOneAndExits)
{
    HandoverFolder folder;
    // Declared after the folder so that it is destroyed first: a helper still running when an
    // assertion fails is killed before its folder is removed.
    QProcess server;
    ASSERT_EQ(startServing(server, folder.path()), QStringLiteral("ready"));

    EXPECT_EQ(sendFromAnotherProcess(folder.path(), QStringLiteral("quenda2://reset-password?code=abc")), 0);

    ASSERT_TRUE(server.waitForFinished(10'000));
    EXPECT_EQ(server.exitCode(), 0);
    // The whole remaining output is compared, so a second link or a stray message would fail the
    // test too.
    EXPECT_EQ(QString::fromUtf8(server.readAll()).trimmed(), QStringLiteral("link quenda2://reset-password?code=abc"));
    // The private folder is the user's alone.
    struct stat info {};
    ASSERT_EQ(::stat(folder.path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700U);
}

TEST(LinkHandover, ALinkOfAnotherSchemeIsRefusedAndTheInstanceWaitsOn)
{
    HandoverFolder folder;
    QProcess server;
    ASSERT_EQ(startServing(server, folder.path()), QStringLiteral("ready"));

    EXPECT_EQ(sendFromAnotherProcess(folder.path(), QStringLiteral("https://example.com/")), 3);
    // The refused link must not have used up the server's single delivery: this one still gets
    // through, and the output below names it alone.
    EXPECT_EQ(sendFromAnotherProcess(folder.path(), QStringLiteral("quenda2://login-callback#x")), 0);

    ASSERT_TRUE(server.waitForFinished(10'000));
    EXPECT_EQ(QString::fromUtf8(server.readAll()).trimmed(), QStringLiteral("link quenda2://login-callback#x"));
}

TEST(LinkHandover, WithNoInstanceRunningTheLinkStaysWithTheNewProcess)
{
    HandoverFolder folder;
    // The folder does not even exist yet. The code 2 differs from the 3 of a refusal, so a sender
    // can tell that nobody is there from being turned down.
    EXPECT_EQ(sendFromAnotherProcess(folder.path(), QStringLiteral("quenda2://x")), 2);
}

TEST(LinkHandover, ASecondInstanceDoesNotTakeTheSocketOfTheFirst)
{
    HandoverFolder folder;
    QProcess first;
    ASSERT_EQ(startServing(first, folder.path()), QStringLiteral("ready"));
    QProcess second;
    EXPECT_EQ(startServing(second, folder.path()), QStringLiteral("other instance"));
    ASSERT_TRUE(second.waitForFinished(10'000));

    // Had the second process replaced the socket file before giving up, this link would no longer
    // reach the first.
    EXPECT_EQ(sendFromAnotherProcess(folder.path(), QStringLiteral("quenda2://still-first")), 0);
    ASSERT_TRUE(first.waitForFinished(10'000));
    EXPECT_EQ(QString::fromUtf8(first.readAll()).trimmed(), QStringLiteral("link quenda2://still-first"));
}

TEST(LinkHandover, AStaleSocketOfARunThatDiedIsReplaced)
{
    HandoverFolder folder;
    {
        QProcess crashed;
        ASSERT_EQ(startServing(crashed, folder.path()), QStringLiteral("ready"));
        crashed.kill(); // leaves its socket file behind
        crashed.waitForFinished();
    }
    // Guards the test itself: without a leftover file the restart below would prove nothing about
    // replacing one.
    ASSERT_TRUE(fs::exists(LinkHandover::socketPathIn(folder.path())));
    QProcess server;
    ASSERT_EQ(startServing(server, folder.path()), QStringLiteral("ready"));
    EXPECT_EQ(sendFromAnotherProcess(folder.path(), QStringLiteral("quenda2://after")), 0);
    server.waitForFinished(10'000);
}

TEST(LinkHandover, OfTwoStartedAtOnceOneRunsAndTheOtherHandsItsLinkOverAndExits)
{
    // Which process wins is a race, so it is run five times, each in a new folder with no socket
    // left from the round before.
    for (int round = 0; round < 5; ++round) {
        HandoverFolder folder;
        QProcess a;
        QProcess b;
        const QString where = QString::fromStdString(folder.path().string());
        a.start(linkPeerProgram(), {QStringLiteral("launch"), where, QStringLiteral("quenda2://from-a")});
        b.start(linkPeerProgram(), {QStringLiteral("launch"), where, QStringLiteral("quenda2://from-b")});
        ASSERT_TRUE(a.waitForFinished(30'000));
        ASSERT_TRUE(b.waitForFinished(30'000));
        const QString aSaid = QString::fromUtf8(a.readAll()).trimmed();
        const QString bSaid = QString::fromUtf8(b.readAll()).trimmed();
        // Exit code 10 marks the process that handed its link over, 0 the one that served. The
        // server's output is read from its start here, so it holds "ready" as well, followed by
        // the other's link and not its own.
        if (a.exitCode() == 10) {
            EXPECT_EQ(b.exitCode(), 0) << round;
            EXPECT_EQ(bSaid, QStringLiteral("ready\nlink quenda2://from-a")) << round;
        } else {
            EXPECT_EQ(a.exitCode(), 0) << round;
            EXPECT_EQ(b.exitCode(), 10) << round;
            EXPECT_EQ(aSaid, QStringLiteral("ready\nlink quenda2://from-b")) << round;
        }
    }
}

TEST(LinkHandover, ABusyInstanceStillGetsTheLinkAndASecondStartWithoutOneBringsItToTheFront)
{
    HandoverFolder folder;
    {
        // Busy for longer than one try waits: the second process keeps trying instead of
        // starting a second program on the same link.
        QProcess busy;
        ASSERT_EQ(startServing(busy, folder.path(), {QStringLiteral("--busy-ms"), QStringLiteral("3000")}),
                  QStringLiteral("ready"));
        EXPECT_EQ(sendFromAnotherProcess(folder.path(), QStringLiteral("quenda2://late"), "hand-over"), 0);
        ASSERT_TRUE(busy.waitForFinished(10'000));
        EXPECT_EQ(QString::fromUtf8(busy.readAll()).trimmed(), QStringLiteral("link quenda2://late"));
    }
    QProcess server;
    ASSERT_EQ(startServing(server, folder.path()), QStringLiteral("ready"));
    EXPECT_EQ(sendFromAnotherProcess(folder.path(), QString(), "hand-over"), 0);
    ASSERT_TRUE(server.waitForFinished(10'000));
    EXPECT_EQ(QString::fromUtf8(server.readAll()).trimmed(), QStringLiteral("front"));
}

TEST(LinkHandover, ALinePastTheLimitWithoutANewlineIsRefusedAndTheInstanceServesOn)
{
    HandoverFolder folder;
    QProcess server;
    ASSERT_EQ(startServing(server, folder.path()), QStringLiteral("ready"));
    auto flood = connectTo(folder.path());
    // With no newline the server never sees a complete line, so it has to refuse on length alone,
    // here 100 bytes past the limit.
    flood->write(QByteArray(LinkInbox::maximumLength + 100, 'a'));
    ASSERT_TRUE(flood->waitForBytesWritten(5000));
    // Ends once a whole line has arrived, or when the connection closes or stays silent for five
    // seconds.
    while (!flood->canReadLine() && flood->waitForReadyRead(5000)) {
    }
    EXPECT_EQ(flood->readLine(), QByteArray("refused\n"));
    EXPECT_EQ(sendFromAnotherProcess(folder.path(), QStringLiteral("quenda2://next")), 0);
    ASSERT_TRUE(server.waitForFinished(10'000));
}

TEST(LinkHandover, IdleConnectionsTimeOutAndPeersPastTheCapAreClosedAtOnce)
{
    HandoverFolder folder;
    QProcess server;
    ASSERT_EQ(startServing(server, folder.path(), {QStringLiteral("--timeout-ms"), QStringLiteral("3000")}),
              QStringLiteral("ready"));
    std::vector<std::unique_ptr<QLocalSocket>> idle;
    for (int i = 0; i < LinkHandover::maximumPeers; ++i) {
        idle.push_back(connectTo(folder.path()));
    }
    // Past the cap: closed without an answer, long before the idle ones time out.
    auto extra = connectTo(folder.path());
    // The wait of 2000 ms is shorter than the 3000 ms idle timeout, so a disconnection within it
    // comes from the cap and not from the timeout.
    EXPECT_TRUE(extra->waitForDisconnected(2000));
    EXPECT_EQ(idle.front()->state(), QLocalSocket::ConnectedState);
    // The idle ones are dropped in their time; then a link gets through.
    for (auto& socket : idle) {
        // The state is tested first because waiting on a socket that is already disconnected
        // returns false, which would read as a failure.
        EXPECT_TRUE(socket->state() == QLocalSocket::UnconnectedState || socket->waitForDisconnected(10'000));
    }
    EXPECT_EQ(sendFromAnotherProcess(folder.path(), QStringLiteral("quenda2://after-idle")), 0);
    ASSERT_TRUE(server.waitForFinished(10'000));
    EXPECT_EQ(QString::fromUtf8(server.readAll()).trimmed(), QStringLiteral("link quenda2://after-idle"));
}

TEST(LinkHandover, AnInstanceOfAnotherUserIsNotHandedAnything)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "serving as another user needs root";
    }
    HandoverFolder folder;
    const uid_t nobody = 65534;
    // Made by the test instead of the helper so that it can be given to the other user before
    // serving starts. The outer folder is then opened to 0755, since that user must pass through
    // it to reach this one.
    fs::create_directory(folder.path());
    ::chmod(folder.path().c_str(), 0700);
    ASSERT_EQ(::chown(folder.path().c_str(), nobody, nobody), 0);
    ::chmod(folder.dir.path().toLocal8Bit().constData(), 0755);
    QProcess other;
    ASSERT_EQ(startServing(other, folder.path(), {QStringLiteral("--as-user"), QString::number(nobody)}),
              QStringLiteral("ready"));
    // Root may enter the folder, but it and the instance there are not ours: nothing is handed over.
    EXPECT_NE(sendFromAnotherProcess(folder.path(), QStringLiteral("quenda2://secret"), "send"), 0);
    // The status line was already consumed, so any output within this half second would mean the
    // link had arrived.
    EXPECT_FALSE(other.waitForReadyRead(500));
    other.kill();
    other.waitForFinished();
}

TEST(LinkHandover, OnlyAPrivateFolderOfOurOwnIsUsed)
{
    QTemporaryDir dir;
    const fs::path root(dir.path().toStdString());

    // An empty result means the folder may be used; any value is a refusal.
    EXPECT_EQ(LinkHandover::preparePrivateFolder(root / "fresh"), std::nullopt);

    fs::create_directory(root / "open");
    ::chmod((root / "open").c_str(), 0755);
    EXPECT_NE(LinkHandover::preparePrivateFolder(root / "open"), std::nullopt);

    fs::create_directory(root / "target");
    ::chmod((root / "target").c_str(), 0700);
    // The target alone would pass, being our own with mode 0700, so the refusal below is due to
    // the symbolic link.
    fs::create_directory_symlink(root / "target", root / "link");
    EXPECT_NE(LinkHandover::preparePrivateFolder(root / "link"), std::nullopt);

    std::ofstream(root / "file") << "x";
    EXPECT_NE(LinkHandover::preparePrivateFolder(root / "file"), std::nullopt);

    // An unsafe folder is never served from.
    LinkInbox inbox;
    LinkHandover handover(root / "open", inbox);
    EXPECT_FALSE(handover.listen());
}

TEST(LinkHandover, OnlyPeersOfTheSameUserAreAccepted)
{
    EXPECT_TRUE(LinkHandover::acceptsPeer(1000, 1000));
    EXPECT_FALSE(LinkHandover::acceptsPeer(1001, 1000));
    // Root gets no exception: the two user ids must be equal.
    EXPECT_FALSE(LinkHandover::acceptsPeer(0, 1000));

    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    // Both ends of the pair were made by this process, so the peer's user is our own.
    EXPECT_EQ(LinkHandover::peerUser(pair[0]), ::geteuid());
    ::close(pair[0]);
    ::close(pair[1]);
    // An invalid descriptor gives no user at all, so a failed lookup cannot be mistaken for a user
    // id.
    EXPECT_EQ(LinkHandover::peerUser(-1), std::nullopt);
}

TEST(LinkInbox, PassesOnOnlyLinksOfTheScheme)
{
    struct Case {
        QString text;
        bool passed;
    };
    const std::vector<Case> cases{
        {QStringLiteral("quenda2://login-callback?code=1"), true},
        {QStringLiteral("QUENDA2://reset-password"), true},
        {QStringLiteral("https://example.com"), false},
        {QStringLiteral("quenda2"), false},
        {QString(), false},
        {QStringLiteral("quenda2://") + QString(LinkInbox::maximumLength, QLatin1Char('a')), false},
    };
    for (const Case& c : cases) {
        LinkInbox inbox;
        // A new inbox and spy for each case keep the count at 0 or 1, and the return value must
        // agree with whether the signal was sent.
        QSignalSpy opened(&inbox, &LinkInbox::openURL);
        EXPECT_EQ(inbox.deliver(QUrl(c.text)), c.passed) << c.text.left(40).toStdString();
        EXPECT_EQ(opened.count(), c.passed ? 1 : 0) << c.text.left(40).toStdString();
    }
}

} // namespace
