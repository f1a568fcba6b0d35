// The single-instance hand-over of "quenda2" links: between two real processes, and the checks of
// the folder, the peer and the link.

#include <app/main/LinkHandover.h>
#include <app/main/LinkInbox.h>

#include <TestSupport/Fixtures.h>

#include <gtest/gtest.h>

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using quenda::app::LinkHandover;
using quenda::app::LinkInbox;

QString linkPeerProgram()
{
    return QString::fromStdString(quenda::test::besideExecutable(QUENDA_LINK_PEER_RELATIVE).string());
}

// A hand-over folder inside a fresh private temporary folder.
struct HandoverFolder {
    HandoverFolder() { ::chmod(dir.path().toLocal8Bit().constData(), 0700); }
    fs::path path() const { return fs::path(dir.path().toStdString()) / "quenda2"; }
    QTemporaryDir dir;
};

// Starts `quenda-link-peer serve` and waits for its first line.
QString startServing(QProcess& server, const fs::path& folder)
{
    server.start(linkPeerProgram(), {QStringLiteral("serve"), QString::fromStdString(folder.string())});
    EXPECT_TRUE(server.waitForStarted());
    if (!server.waitForReadyRead(10'000)) {
        return {};
    }
    return QString::fromUtf8(server.readLine()).trimmed();
}

int sendFromAnotherProcess(const fs::path& folder, const QString& link)
{
    QProcess sender;
    sender.start(linkPeerProgram(), {QStringLiteral("send"), QString::fromStdString(folder.string()), link});
    EXPECT_TRUE(sender.waitForFinished(10'000));
    return sender.exitStatus() == QProcess::NormalExit ? sender.exitCode() : -1;
}

TEST(LinkHandover, ASecondProcessHandsItsLinkToTheRunningOneAndExits)
{
    HandoverFolder folder;
    QProcess server;
    ASSERT_EQ(startServing(server, folder.path()), QStringLiteral("ready"));

    EXPECT_EQ(sendFromAnotherProcess(folder.path(), QStringLiteral("quenda2://reset-password?code=abc")), 0);

    ASSERT_TRUE(server.waitForFinished(10'000));
    EXPECT_EQ(server.exitCode(), 0);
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
    EXPECT_EQ(sendFromAnotherProcess(folder.path(), QStringLiteral("quenda2://login-callback#x")), 0);

    ASSERT_TRUE(server.waitForFinished(10'000));
    EXPECT_EQ(QString::fromUtf8(server.readAll()).trimmed(), QStringLiteral("link quenda2://login-callback#x"));
}

TEST(LinkHandover, WithNoInstanceRunningTheLinkStaysWithTheNewProcess)
{
    HandoverFolder folder;
    EXPECT_EQ(sendFromAnotherProcess(folder.path(), QStringLiteral("quenda2://x")), 2);
}

TEST(LinkHandover, ASecondInstanceDoesNotTakeTheSocketOfTheFirst)
{
    HandoverFolder folder;
    QProcess first;
    ASSERT_EQ(startServing(first, folder.path()), QStringLiteral("ready"));
    QProcess second;
    EXPECT_EQ(startServing(second, folder.path()), QStringLiteral("not serving"));
    ASSERT_TRUE(second.waitForFinished(10'000));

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
    ASSERT_TRUE(fs::exists(folder.path() / LinkHandover::socketName));
    QProcess server;
    ASSERT_EQ(startServing(server, folder.path()), QStringLiteral("ready"));
    EXPECT_EQ(sendFromAnotherProcess(folder.path(), QStringLiteral("quenda2://after")), 0);
    server.waitForFinished(10'000);
}

TEST(LinkHandover, OnlyAPrivateFolderOfOurOwnIsUsed)
{
    QTemporaryDir dir;
    const fs::path root(dir.path().toStdString());

    EXPECT_EQ(LinkHandover::preparePrivateFolder(root / "fresh"), std::nullopt);

    fs::create_directory(root / "open");
    ::chmod((root / "open").c_str(), 0755);
    EXPECT_NE(LinkHandover::preparePrivateFolder(root / "open"), std::nullopt);

    fs::create_directory(root / "target");
    ::chmod((root / "target").c_str(), 0700);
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
    EXPECT_FALSE(LinkHandover::acceptsPeer(0, 1000));

    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    EXPECT_EQ(LinkHandover::peerUser(pair[0]), ::geteuid());
    ::close(pair[0]);
    ::close(pair[1]);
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
        QSignalSpy opened(&inbox, &LinkInbox::openURL);
        EXPECT_EQ(inbox.deliver(QUrl(c.text)), c.passed) << c.text.left(40).toStdString();
        EXPECT_EQ(opened.count(), c.passed ? 1 : 0) << c.text.left(40).toStdString();
    }
}

} // namespace
