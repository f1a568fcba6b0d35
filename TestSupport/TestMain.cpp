#include <SystemKit/platform/AppIdentity.h>

#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#ifdef QUENDA_TEST_GUI
#include <QGuiApplication>
#endif

#include <cstdlib>

namespace {

// Work a test queued on the main thread runs before the next test starts, as it would in a
// program that goes on: a coroutine resumed by a posted continuation finishes and frees its
// frame instead of being dropped with the queue at exit.
class DrainAfterEachTest : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { quenda::test::drainEvents(); }
};

} // namespace

int main(int argc, char** argv)
{
    // The tests' own identity; its log prefix keeps QUENDA_LOG_LEVEL and QUENDA_LOG_STDERR
    // working for test runs as they do for the application.
    sk::AppIdentity::install({"Velto!", "Quenda Tests", "QuendaTests", "QUENDA", ""});
    ::testing::InitGoogleTest(&argc, argv);
#ifdef QUENDA_TEST_GUI
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QGuiApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    ::testing::UnitTest::GetInstance()->listeners().Append(new DrainAfterEachTest);
    return RUN_ALL_TESTS();
}
