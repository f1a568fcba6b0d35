/*
 * Checks the "render" operation by reading back the PNG files it writes and comparing sizes and
 * single pixels with the JSON reply. Most tests register a small QML fixture in the shared
 * registry and dispatch the request inside this process, while the scaled-display test starts a
 * separate host and asks over its socket. Output goes to a temporary folder that lasts as long as
 * the test.
 */
#include "support/TolmTestSupport.h"

#include <app/tolm/TolmHost.h>
#include <app/tolm/TolmRegistry.h>

#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace quenda::app::tolm;
using namespace quenda::app::tolm::test;

const QColor tolmRed(0xff, 0x00, 0x00);
const QColor tolmGreen(0x00, 0xff, 0x00);
// The two backgrounds expected around a fixture that does not fill its frame.
const QColor tolmDarkBackground(0x32, 0x32, 0x32);
const QColor tolmLightBackground(0xEC, 0xEC, 0xEC);

// The created item outlives the local component. The cast gives null when the QML fails to build
// or its root is not a QQuickItem.
TolmView tolmQmlItem(QQmlEngine& engine, const QByteArray& source)
{
    QQmlComponent component(&engine);
    component.setData("import QtQuick\n" + source, QUrl(QStringLiteral("qrc:/tolm-render-case.qml")));
    return TolmView(qobject_cast<QQuickItem*>(component.create()));
}

class TolmRenderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temporary.isValid());
        // This subfolder is not created here, so a render has to make it before it can write.
        out = (fs::path(temporary.path().toStdString()) / "renders").string();
        // By default Qt quits the application when its last window closes, which could disturb
        // later renders in the same process.
        QGuiApplication::setQuitOnLastWindowClosed(false);
        TolmRegistry::shared().removeAll();
        // A rectangle without a size of its own fills the frame; one with a size is centred in it.
        TolmRegistry::shared().registerFixture(QStringLiteral("solid"), [](QQmlEngine& engine) {
            return tolmQmlItem(engine, "Rectangle { color: \"#ff0000\" }");
        });
    }
    // The registry outlives the test, so the factories and the counters they hold are dropped
    // here.
    void TearDown() override { TolmRegistry::shared().removeAll(); }

    // `sizes` and `appearances` are JSON text, such as [[320,200]] and ["dark"]. The request skips
    // the socket and goes straight to the dispatcher.
    json render(const std::string& fixture, const std::string& sizes, const std::string& appearances)
    {
        return TolmHost::dispatch(tolmRenderRequest(fixture, sizes, appearances, out));
    }

    QTemporaryDir temporary;
    std::string out;
};

TEST_F(TolmRenderTest, AFixtureIsWrittenAtTheRequestedSizeAndReported)
{
    const auto reply = render("solid", "[[320,200]]", R"(["dark"])");

    ASSERT_EQ(reply["ok"], true) << reply.dump();
    ASSERT_EQ(reply["renders"].size(), 1u);
    // A copy, because the elapsed time differs from run to run and is erased before the exact
    // comparison.
    auto entry = reply["renders"][0];
    EXPECT_TRUE(entry["ms"].is_number_integer());
    EXPECT_GE(entry["ms"].get<long long>(), 0);
    entry.erase("ms");
    EXPECT_EQ(entry, (json{{"path", out + "/320x200-dark.png"},
                           {"width", 320},
                           {"height", 200},
                           {"appearance", "dark"},
                           {"scale", 1}}));
    const QImage image(QString::fromStdString(out + "/320x200-dark.png"));
    ASSERT_EQ(image.size(), QSize(320, 200));
    EXPECT_EQ(image.pixelColor(160, 100), tolmRed);
    EXPECT_EQ(image.pixelColor(0, 0), tolmRed);
    // The last pixel of a 320 by 200 image. Together with the first one it shows that the unsized
    // rectangle was stretched over the whole frame.
    EXPECT_EQ(image.pixelColor(319, 199), tolmRed);
}

TEST_F(TolmRenderTest, EachSizeAndAppearanceIsRenderedInOrderFromAFreshView)
{
    // Shared ownership keeps the counter valid for the factory stored in the registry as well as
    // for the test.
    auto builds = std::make_shared<int>(0);
    TolmRegistry::shared().registerFixture(QStringLiteral("square"), [builds](QQmlEngine& engine) {
        ++*builds;
        return tolmQmlItem(engine, "Rectangle { width: 20; height: 20; color: \"#00ff00\" }");
    });

    const auto reply = render("square", "[[100,80],[60,40]]", R"(["Dark","dark"])");

    ASSERT_EQ(reply["ok"], true) << reply.dump();
    // Two sizes times two appearances: a view reused for a second image would give a lower count.
    EXPECT_EQ(*builds, 4);
    // The order matters, since entries are matched by index: sizes change slowest, and appearances
    // follow the request within each size.
    const struct {
        const char* file;
        int width;
        int height;
        const char* appearance;
        QColor background;
    } expected[]{
        {"/100x80-Dark.png", 100, 80, "Dark", tolmLightBackground},
        {"/100x80-dark.png", 100, 80, "dark", tolmDarkBackground},
        {"/60x40-Dark.png", 60, 40, "Dark", tolmLightBackground},
        {"/60x40-dark.png", 60, 40, "dark", tolmDarkBackground},
    };
    ASSERT_EQ(reply["renders"].size(), std::size(expected));
    for (std::size_t index = 0; index < std::size(expected); ++index) {
        const auto& want = expected[index];
        const auto& entry = reply["renders"][index];
        SCOPED_TRACE(want.file);
        EXPECT_EQ(entry["path"], out + want.file);
        EXPECT_EQ(entry["width"], want.width);
        EXPECT_EQ(entry["height"], want.height);
        EXPECT_EQ(entry["appearance"], want.appearance);
        const QImage image(QString::fromStdString(out + want.file));
        ASSERT_EQ(image.size(), QSize(want.width, want.height));
        EXPECT_EQ(image.pixelColor(want.width / 2, want.height / 2), tolmGreen);
        EXPECT_EQ(image.pixelColor(1, 1), want.background) << "only the exact \"dark\" renders dark";
        // In the 100 by 80 frame the 20-pixel square covers columns 40 to 59, so 50 - 11 = 39 is
        // the last background column before it. In the 60 by 40 frame it covers 20 to 39 and the
        // probe is 19.
        EXPECT_EQ(image.pixelColor(want.width / 2 - 11, want.height / 2), want.background) << "the square is centred";
    }
}

TEST_F(TolmRenderTest, AViewLargerThanTheScreenIsWrittenWhole)
{
    // The size is derived from the actual screen so that both sides exceed it: 800 by 600 would
    // give 1100 by 800. Output clipped to the screen would miss the corners probed below.
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    const int width = screen.width() + 300;
    const int height = screen.height() + 200;

    const auto reply =
        render("solid", "[[" + std::to_string(width) + "," + std::to_string(height) + "]]", R"(["dark"])");

    ASSERT_EQ(reply["ok"], true) << reply.dump();
    const QImage image(QString::fromStdString(reply["renders"][0]["path"].get<std::string>()));
    ASSERT_EQ(image.size(), QSize(width, height));
    EXPECT_EQ(image.pixelColor(width - 1, height - 1), tolmRed);
    EXPECT_EQ(image.pixelColor(width - 1, 0), tolmRed);
    EXPECT_EQ(image.pixelColor(0, height - 1), tolmRed);
}

TEST_F(TolmRenderTest, TheFirstFailureEndsTheRenderAndKeepsWhatWasWritten)
{
    auto builds = std::make_shared<int>(0);
    TolmRegistry::shared().registerFixture(QStringLiteral("fragile"), [builds](QQmlEngine& engine) {
        // The first build makes the 50 by 50 image, the second throws for 60 by 60, and a third
        // would show up in the count. The error reply does not list the image already written.
        if (++*builds == 2) {
            throw TolmHostError("the second build failed");
        }
        return tolmQmlItem(engine, "Rectangle { color: \"#ff0000\" }");
    });

    const auto reply = render("fragile", "[[50,50],[60,60],[70,70]]", R"(["dark"])");

    EXPECT_EQ(reply, (json{{"ok", false}, {"error", "the second build failed"}}));
    EXPECT_EQ(*builds, 2);
    EXPECT_TRUE(fs::exists(out + "/50x50-dark.png"));
    EXPECT_FALSE(fs::exists(out + "/60x60-dark.png"));
}

TEST_F(TolmRenderTest, OnADisplayScaledByTwoTheImageHasTwiceThePixels)
{
    TolmRuntimeFolder runtime;
    // Taken after the runtime folder is made, so the child inherits the temporary XDG_RUNTIME_DIR
    // and accepts the socket path. Qt reads the scale factor at application start, hence a
    // separate process.
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
    const auto path = runtime.socketPath();
    // Declared after `runtime`, so the process is stopped before its folder is removed.
    TolmHostProcess host({"--tolm-socket", QString::fromStdString(path)}, environment);
    ASSERT_TRUE(host.waitUntilReady()) << host.process.readAllStandardError().toStdString();

    // "solid" here is the fixture the test host registers itself, not the one from SetUp.
    const auto reply = tolmAskOverSocket(path, tolmRenderRequest("solid", "[[600,400]]", R"(["dark"])", out));
    // Sent before the assertions, so the host is asked to quit even if one of them ends the test.
    tolmExchange(path, "{\"op\":\"quit\"}\n");

    ASSERT_EQ(reply["ok"], true) << reply.dump();
    EXPECT_EQ(reply["renders"][0]["scale"], 2);
    EXPECT_EQ(reply["renders"][0]["width"], 600);
    const QImage image(QString::fromStdString(out + "/600x400-dark.png"));
    // The reply keeps the requested 600 by 400, while the file holds 600 * 2 by 400 * 2 pixels,
    // with 1199, 799 as its last one.
    ASSERT_EQ(image.size(), QSize(1200, 800));
    EXPECT_EQ(image.pixelColor(1199, 799), tolmRed);
    EXPECT_TRUE(host.waitUntilFinished());
}

} // namespace
