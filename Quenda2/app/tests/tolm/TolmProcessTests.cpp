/*
 * Starts the host as a separate process and checks what can be seen only from outside: its answers
 * over the socket, its error output and its exit code. Zero means it was told to quit, one that it
 * could not listen, and three that the program went on past the host.
 */
#include "support/TolmTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace quenda::app::tolm::test;

class TolmProcessTest : public ::testing::Test {
protected:
    TolmRuntimeFolder runtime;
};

TEST_F(TolmProcessTest, QuitAnswersOkThenTheProcessExitsWithZero)
{
    const auto path = runtime.socketPath();
    TolmHostProcess host({"--tolm-socket", QString::fromStdString(path)});
    ASSERT_TRUE(host.waitUntilReady()) << host.process.readAllStandardError().toStdString();

    EXPECT_EQ(tolmAskOverSocket(path, {{"op", "ping"}})["pid"], host.process.processId());
    EXPECT_EQ(tolmAskOverSocket(path, {{"op", "list"}})["fixtures"], json::array({"centred", "solid"}));
    // Compared as raw text, because over the socket the reply must end with a newline.
    EXPECT_EQ(tolmExchange(path, "{\"op\":\"quit\"}\n"), "{\"ok\":true}\n");

    ASSERT_TRUE(host.waitUntilFinished());
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    EXPECT_EQ(host.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(host.process.exitCode(), 0);
    EXPECT_TRUE(fs::exists(path)) << "the socket file stays until the next start";
}

TEST_F(TolmProcessTest, AHostThatCannotListenSaysWhyAndExitsWithOne)
{
    std::string tooLong = runtime.socketPath("s");
    tooLong.pop_back();
    // Pads the path to exactly 104 characters: one of 40 gets 64 more. It must not be longer than
    // that beforehand, as the subtraction is unsigned.
    tooLong.append(104 - tooLong.size(), 'l');
    // A sibling whose name starts with the runtime folder's whole path, so a plain prefix
    // comparison would take it for inside.
    const auto outside = (fs::path(runtime.path().string() + "-outside") / "tolm.sock").string();
    const struct {
        std::string path;
        std::string message;
    } cases[]{
        {tooLong, "tolm host: socket path too long: " + tooLong + "\n"},
        {outside, "tolm host: refusing the socket path " + outside + ": its folder "},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.path);
        TolmHostProcess host({"--tolm-socket", QString::fromStdString(testCase.path)});

        EXPECT_FALSE(host.waitUntilReady());
        ASSERT_TRUE(host.waitUntilFinished());
        EXPECT_EQ(host.process.exitCode(), 1);
        EXPECT_TRUE(host.process.readAllStandardError().toStdString().starts_with(testCase.message));
    }
}

TEST_F(TolmProcessTest, WithoutItsSocketArgumentTheProgramGoesOn)
{
    TolmHostProcess host({"--tolm-socket"});

    ASSERT_TRUE(host.waitUntilFinished());
    EXPECT_EQ(host.process.exitCode(), 3);
}

} // namespace
