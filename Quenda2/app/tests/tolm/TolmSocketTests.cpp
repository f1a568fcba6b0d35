/*
 * Exercises the host's Unix-domain socket in two ways. Some tests let it listen on a path and ask
 * through helpers that run this thread's event loop while they wait. Others hand one end of a
 * connected pair straight to serveConnection and read the raw bytes it leaves on the other. The
 * host runs inside the test process and shares its fixture registry and XDG_RUNTIME_DIR, so both
 * are set up anew for each test. Refusals are checked by their message text as well as by the
 * exception.
 */
#include "support/TolmTestSupport.h"

#include <app/tolm/TolmHost.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace quenda::app::tolm;
using namespace quenda::app::tolm::test;

class TolmSocketTest : public ::testing::Test {
protected:
    // The registry is shared by the whole process, and the "list" replies below expect an empty
    // array.
    void SetUp() override { TolmRegistry::shared().removeAll(); }

    TolmRuntimeFolder runtime;
};

// A path of exactly `bytes` UTF-8 bytes in the runtime folder's private folder "tolm".
std::string tolmPathOfLength(const TolmRuntimeFolder& runtime, std::size_t bytes)
{
    std::string path = runtime.socketPath("s");
    // Dropping the one-letter name keeps the trailing slash, so only the file name grows. With
    // "/tmp/tolm-run.abcdef/tolm/" (26 bytes), 103 bytes take 77 letters. A folder that is already
    // longer than `bytes` comes back unshortened, which is why the caller asserts the sizes.
    path.pop_back();
    while (path.size() < bytes) {
        path += 's';
    }
    return path;
}

// Both ends of a connected pair; the test writes to `client`, the host serves `server`.
struct TolmSocketPair {
    int client = -1;
    int server = -1;
    TolmSocketPair()
    {
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) {
            throw std::runtime_error("socketpair failed");
        }
        client = ends[0];
        server = ends[1];
    }
    // The server end is left to serveConnection: receiveAll returns only once that end is closed.
    ~TolmSocketPair() { ::close(client); }
    void send(const std::string& bytes) const
    {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a SIGPIPE
        // that would end the test process. The call blocks while the socket buffer is full.
        ASSERT_EQ(::send(client, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    }
    // Everything until the host closed its end.
    std::string receiveAll() const
    {
        std::string received;
        char buffer[4096];
        ssize_t count = 0;
        while ((count = ::read(client, buffer, sizeof buffer)) > 0) {
            received.append(buffer, static_cast<std::size_t>(count));
        }
        return received;
    }
};

TEST_F(TolmSocketTest, AnswersOverItsSocketInAPrivateFolderOfTheRuntimeFolder)
{
    const auto path = runtime.socketPath();

    TolmHost::listen(path);

    struct stat folder {};
    ASSERT_EQ(::stat((runtime.path() / "tolm").c_str(), &folder), 0);
    // The mask drops the file type but keeps the setuid, setgid and sticky bits, so the mode must
    // be exactly 0700.
    EXPECT_EQ(folder.st_mode & 07777, 0700u);
    EXPECT_EQ(tolmAskOverSocket(path, {{"op", "ping"}}), (json{{"ok", true}, {"pid", ::getpid()}}));
    EXPECT_EQ(tolmAskOverSocket(path, {{"op", "list"}}), (json{{"ok", true}, {"fixtures", json::array()}}));
}

TEST_F(TolmSocketTest, APathOf103BytesIsTakenAndOneOf104IsTooLong)
{
    const auto accepted = tolmPathOfLength(runtime, 103);
    const auto refused = tolmPathOfLength(runtime, 104);
    ASSERT_EQ(accepted.size(), 103u);
    ASSERT_EQ(refused.size(), 104u);

    TolmHost::listen(accepted);
    EXPECT_EQ(tolmAskOverSocket(accepted, {{"op", "ping"}})["ok"], true);
    try {
        TolmHost::listen(refused);
        ADD_FAILURE() << "a 104-byte path is refused";
    } catch (const TolmHostError& error) {
        EXPECT_EQ(error.description(), "socket path too long: " + refused);
    }
}

TEST_F(TolmSocketTest, ASocketOutsideAPrivateFolderOfTheRuntimeFolderIsRefused)
{
    // A sibling whose name starts with the runtime folder's whole path: a plain string-prefix
    // check would wrongly count it as inside. Its mode is 0700, so only its place can be the
    // reason for refusal.
    const auto elsewhere = fs::path(runtime.path().string() + "-elsewhere");
    fs::create_directories(elsewhere);
    ::chmod(elsewhere.c_str(), 0700);
    fs::create_directories(runtime.path() / "open");
    ::chmod((runtime.path() / "open").c_str(), 0755);
    // By its text this path lies inside the runtime folder, but it resolves to the sibling, so the
    // expected refusal depends on following the link.
    fs::create_directory_symlink(elsewhere, runtime.path() / "link");
    const struct {
        std::string path;
        bool withRuntime;
        std::string why;
    } cases[]{
        {(elsewhere / "tolm.sock").string(), true, "its folder is not inside the runtime folder "},
        {(runtime.path() / "link" / "tolm.sock").string(), true, "its folder is not inside the runtime folder "},
        {(runtime.path() / "open" / "tolm.sock").string(), true,
         "its folder must be owned by this user with mode 0700"},
        {(runtime.path() / "missing" / "deeper" / "tolm.sock").string(), true, "its folder "},
        {runtime.socketPath(), false, "XDG_RUNTIME_DIR is not set"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.path);
        if (!testCase.withRuntime) {
            ::unsetenv("XDG_RUNTIME_DIR");
        }
        try {
            TolmHost::listen(testCase.path);
            ADD_FAILURE() << "the path is refused";
        } catch (const TolmHostError& error) {
            // Only the start is compared, because some messages go on with details such as a
            // folder path.
            EXPECT_TRUE(
                error.description().starts_with("refusing the socket path " + testCase.path + ": " + testCase.why))
                << error.description();
        }
        // A refused path must not leave a socket file behind. For the link case this looks through
        // the link into the sibling folder.
        EXPECT_FALSE(fs::exists(testCase.path));
        ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    }
    // The fixture removes only its own root, and this folder lies beside it.
    fs::remove_all(elsewhere);
}

TEST_F(TolmSocketTest, OnlyAStaleSocketAtThePathIsReplaced)
{
    const auto stale = runtime.socketPath("stale.sock");
    TolmHost::listen(stale); // leaves its socket file, as an earlier run would
    // Binding to a path that exists fails, so this call succeeds only if the leftover socket file
    // is cleared first.
    TolmHost::listen(stale);
    EXPECT_EQ(tolmAskOverSocket(stale, {{"op", "ping"}})["ok"], true);

    const auto file = runtime.socketPath("notes.txt");
    // The folder already exists thanks to the listen calls above. The temporary stream closes at
    // the end of the statement, so the text is on disk before the host sees the file.
    std::ofstream(file) << "keep me";
    try {
        TolmHost::listen(file);
        ADD_FAILURE() << "a file that is no socket stays";
    } catch (const TolmHostError& error) {
        EXPECT_TRUE(error.description().starts_with("cannot listen on " + file + ": ")) << error.description();
    }
    std::ifstream kept(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep me");
}

TEST_F(TolmSocketTest, ARequestInManyPiecesIsAnsweredOnceItsNewlineArrives)
{
    // Longer than one read of the host, so that it arrives in pieces.
    const json request{{"op", "ping"}, {"padding", std::string(150000, 'x')}};
    const auto text = request.dump();
    const TolmSocketPair pair;
    // Writing needs its own thread: send blocks once the buffer is full, and nothing would drain
    // it before serveConnection runs. The first piece, {"op":"pin, stops in the middle of a word.
    // The lambda borrows `text` and `pair`, so the join must come before they go.
    std::thread writer([&] {
        pair.send(text.substr(0, 10));
        pair.send(text.substr(10) + "\n");
    });

    TolmHost::serveConnection(pair.server);
    writer.join();

    // Object keys are written in sorted order, so the reply can be compared as exact text.
    EXPECT_EQ(pair.receiveAll(), "{\"ok\":true,\"pid\":" + std::to_string(::getpid()) + "}\n");
}

TEST_F(TolmSocketTest, AClientThatClosesBeforeItsNewlineGetsNothingAndTheNextIsServed)
{
    {
        const TolmSocketPair pair;
        // This is complete JSON without the newline, so it shows that the newline, not parsable
        // text, completes a request. Shutting down only the writing side gives the host an end of
        // stream while the client could still read a reply.
        pair.send("{\"op\":\"ping\"}");
        ::shutdown(pair.client, SHUT_WR);
        TolmHost::serveConnection(pair.server);
        EXPECT_EQ(pair.receiveAll(), "");
    }
    const TolmSocketPair next;
    next.send("{\"op\":\"list\"}\n");
    TolmHost::serveConnection(next.server);
    EXPECT_EQ(next.receiveAll(), "{\"fixtures\":[],\"ok\":true}\n");
}

TEST_F(TolmSocketTest, APeerOfAnotherUserIsHungUpOnWithoutAReply)
{
    const TolmSocketPair own;
    EXPECT_TRUE(TolmHost::peerMaySpeak(own.server));
    if (::geteuid() != 0) {
        GTEST_SKIP() << "connecting as another user needs root";
    }
    // A listening socket in a folder anyone may enter, for a child that connects as "nobody".
    const auto open = runtime.path() / "open";
    // Connecting needs search permission on the folders along the path and write permission on the
    // socket, and the runtime folder starts out as 0700. Hence the wider modes here.
    fs::create_directories(open);
    ::chmod(runtime.path().c_str(), 0755);
    ::chmod(open.c_str(), 0777);
    const auto path = (open / "peer.sock").string();
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address is zeroed and the copy stops one byte short, so the path stays terminated.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::chmod(path.c_str(), 0777);
    ASSERT_EQ(::listen(listening, 1), 0);

    // The socket already listens, so the child's connect can queue before accept is called. The
    // child gives up its group before its user, since setgid would fail without root, and leaves
    // by _exit so that it runs none of the parent's exit handlers or remaining tests.
    const pid_t child = ::fork();
    if (child == 0) {
        // Exit status: 0 when the host hung up without a word (an end of stream, or a reset as the
        // request went unread), 1 when it answered, 2 on a failure here.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) {
            ::_exit(2);
        }
        const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::_exit(2);
        }
        // The host may hang up before the request is out; that is its answer too.
        const char request[] = "{\"op\":\"ping\"}\n";
        (void)::send(socket, request, sizeof request - 1, MSG_NOSIGNAL);
        char reply[64];
        ::_exit(::read(socket, reply, sizeof reply) <= 0 ? 0 : 1);
    }
    const int connection = ::accept(listening, nullptr, nullptr);
    ASSERT_GE(connection, 0);
    EXPECT_FALSE(TolmHost::peerMaySpeak(connection));
    // This must come before waitpid: the child blocks in read until the connection is closed.
    TolmHost::serveConnection(connection);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(listening);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the host answered another user; 2: the child could not connect";
}

} // namespace
