// What the program users run holds, and how the tests' build's driver takes its socket.

#include <TestSupport/Fixtures.h>

#if defined(QUENDA_TEST_DRIVER)
#include <app/driver/TestDriver.h>
#endif

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QTemporaryDir>

#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(DeveloperTools, TheProgramUsersRunHoldsNeitherTheTestDriverNorTheFixtureHarness)
{
    QFile file(QString::fromStdString(quenda::test::besideExecutable(QUENDA_PROGRAM_RELATIVE).string()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_FALSE(bytes.isEmpty());
    const std::string_view program(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    EXPECT_EQ(program.find("TestDriver"), std::string_view::npos);
    EXPECT_EQ(program.find("TolmHost"), std::string_view::npos);
    EXPECT_EQ(program.find("TolmRegistry"), std::string_view::npos);
}

#if defined(QUENDA_TEST_DRIVER)
TEST(DeveloperTools, TheTestDriverRefusesARelativeSocketPath)
{
    // A relative name would reach a socket under the shared temporary folder, whoever made it,
    // even from a private working folder.
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    ::chmod(work.path().toLocal8Bit().constData(), 0700);
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(work.path()));
    const QString name = QStringLiteral("quenda-driver-test-%1.sock").arg(QCoreApplication::applicationPid());
    QLocalServer shared;
    ASSERT_TRUE(shared.listen(name));
    EXPECT_EQ(quenda::app::TestDriver::connect(name), nullptr);
    EXPECT_EQ(quenda::app::TestDriver::connect(QStringLiteral("./") + name), nullptr);
    QDir::setCurrent(previous);
}
#endif

} // namespace
