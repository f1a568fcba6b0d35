// What the program's start loads: the heavy decoding and inference libraries, the web engine of
// the notification pages and the PTSL transport's gRPC, wait for their first use, in modules of
// their own.

#include <TestSupport/Fixtures.h>

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>

namespace {

TEST(StartupScope, TheProgramsStartLoadsNeitherFFmpegNorOpenCVNorTheWebEngineNorGRPC)
{
    const QString program = QString::fromStdString(quenda::test::besideExecutable(QUENDA_PROGRAM_RELATIVE).string());
    // The loader lists the libraries the start maps without running the program.
    QProcess loader;
    loader.setProcessEnvironment([] {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LD_TRACE_LOADED_OBJECTS"), QStringLiteral("1"));
        return environment;
    }());
    loader.start(program, {});
    ASSERT_TRUE(loader.waitForFinished(30000));
    const QString libraries = QString::fromLocal8Bit(loader.readAllStandardOutput());
    ASSERT_TRUE(libraries.contains(QStringLiteral("libQt6Quick.so"))) << libraries.toStdString();
    for (const char* heavy :
         {"libavformat", "libavcodec", "libavutil", "libopencv_", "libQt6WebEngineCore", "libnss3", "libgrpc",
          "libgpr", "libabsl_", "libcares", "libssl", "libPTSLSchema"}) {
        EXPECT_FALSE(libraries.contains(QLatin1String(heavy))) << heavy << " in\n" << libraries.toStdString();
    }
}

} // namespace
