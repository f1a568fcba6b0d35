// The hosted form's view in a real web engine against backendsim's forms: the page fades in
// once loaded, a submit stays in the view, links that leave the form's origin or ask for a new
// window go to the browser, and a failed load offers Try again.
#include "support/QmlFixture.h"

#include <BackendSimulator/tests/support/BackendSimProcess.h>
#include <Quenda2/settingswindow/EmbeddedFormModel.h>
#include <Quenda2/signin/LinkOpener.h>

#include <gtest/gtest.h>

#include <QColor>
#include <QJSEngine>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>

#include <chrono>
#include <functional>
#include <vector>

// In a static build the plugins have to be imported by name, or the inline documents below could
// not resolve their import of the form's module.
Q_IMPORT_QML_PLUGIN(QuendaSettingsFormViewPlugin)
Q_IMPORT_QML_PLUGIN(QuendaSettingsWindowPlugin)

namespace {

using quenda::settingswindow::EmbeddedFormModel;
using quenda::ui::test::QmlFixture;

// A load in Chromium under the sanitizers takes a while: the deadline only guards against a hang.
constexpr std::chrono::milliseconds deadline{60000};

// Takes the browser's place: it notes the links in the order they are handed over and opens
// nothing.
struct RecordingLinks final : quenda::signin::LinkOpener {
    std::vector<QUrl> opened;
    void open(const QUrl& url) override { opened.push_back(url); }
};

// What a script run in the page answered.
class ScriptAnswer : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariant value MEMBER value NOTIFY answered)
public:
    QVariant value;
    // Called from JavaScript with the script's result. The value is set before the signal goes
    // out, so whoever waits for the signal finds it in place.
    Q_INVOKABLE void answer(const QVariant& result)
    {
        value = result;
        emit answered();
    }
signals:
    void answered();
};

// The order of the members matters. The model is given the address of links, so links comes first;
// qml comes after the model, so that it is destroyed before the model its items are bound to.
struct FormView {
    backendsim::test::BackendSimProcess& backend;
    RecordingLinks links;
    EmbeddedFormModel model;
    QmlFixture qml;
    QQuickItem* root = nullptr;

    // The form's page (HostedFormView), or its web view alone, made as the page makes it once the
    // model has started the web engine.
    enum class Document { page, webViewAlone };

    // root stays null when the web view alone is asked for and the model cannot start the engine,
    // so a test has to check it before use.
    FormView(backendsim::test::BackendSimProcess& server, const QString& path, Document document = Document::page)
        : backend(server)
        , model(QUrl(QString::fromStdString(server.baseUrl()) + path), QStringLiteral("#1e1e1e"), nullptr, &links)
    {
        // Initial properties reach an item as it is created, so they are set before loadInline.
        qml.setInitialProperties({{"model", QVariant::fromValue(&model)}});
        if (document == Document::page) {
            root = qml.loadInline("import Quenda.SettingsFormView\nHostedFormView { width: 560; height: 480 }");
        } else if (model.startWebView()) {
            root = qml.loadInline("import Quenda.SettingsFormView\nHostedFormWebEngineView { width: 560; height: 480 }");
        }
    }

    QObject* webView() const { return QmlFixture::findIn(root, "hostedFormWebView"); }

    // Waits for the model's changes until `done` holds.
    bool waitUntil(const std::function<bool()>& done)
    {
        QSignalSpy changes(&model, &EmbeddedFormModel::changed);
        const auto end = std::chrono::steady_clock::now() + deadline;
        while (!done()) {
            // The end is looked at only between waits and one wait may last the whole deadline, so
            // a hang ends after at most about two deadlines.
            if (std::chrono::steady_clock::now() > end || !changes.wait(int(deadline.count()))) {
                // Asked once more, since the condition may have come true without a change signal.
                return done();
            }
        }
        return true;
    }

    // Runs a script in the page and blocks in the event loop until its result is back. On a
    // timeout the test is marked as failed and an invalid QVariant is returned.
    QVariant run(const QString& script)
    {
        ScriptAnswer answer;
        QJSEngine& engine = qml.engine();
        QJSValue receiver = engine.newQObject(&answer);
        // newQObject gives the script engine ownership of an object without a parent. This one
        // lives on the stack, so the engine's garbage collector must not delete it.
        QQmlEngine::setObjectOwnership(&answer, QQmlEngine::CppOwnership);
        // The outer function binds the receiver, and the inner one it returns takes a single
        // argument, the result, as runJavaScript's callback does.
        QJSValue callback = engine.evaluate(QStringLiteral("(function (receiver) { return function (result) { "
                                                           "receiver.answer(result); }; })"))
                                .call({receiver});
        // The spy is in place before the script is started, so the answer cannot slip past it.
        QSignalSpy answered(&answer, &ScriptAnswer::answered);
        QMetaObject::invokeMethod(webView(), "runJavaScript", Q_ARG(QString, script), Q_ARG(QJSValue, callback));
        if (!answered.wait(int(deadline.count()))) {
            ADD_FAILURE() << "no answer to " << script.toStdString();
        }
        return answer.value;
    }

    // The page's title once a navigation has ended on it.
    bool waitForTitle(const QString& title)
    {
        const auto end = std::chrono::steady_clock::now() + deadline;
        while (webView()->property("title").toString() != title) {
            // No events run between reading the title and making the spy, so a change of title is
            // not lost in between.
            QSignalSpy titles(webView(), SIGNAL(titleChanged()));
            if (std::chrono::steady_clock::now() > end || !titles.wait(int(deadline.count()))) {
                return webView()->property("title").toString() == title;
            }
        }
        return true;
    }
};

// The simulator starts on first use and is then shared by the tests that call this, so a test that
// alters how it answers has to set it back.
backendsim::test::BackendSimProcess& sharedBackend()
{
    static backendsim::test::BackendSimProcess backend;
    return backend;
}

TEST(HostedFormViewWebTests, theFormFadesInInTheWindowsColoursAndItsSubmitStaysInTheView)
{
    FormView view(sharedBackend(), QStringLiteral("/embed/dUdU0V?alignLeft=1&transparentBackground=1"));
    ASSERT_NE(view.webView(), nullptr);
    EXPECT_EQ(view.webView()->property("opacity").toDouble(), 0.0);
    ASSERT_TRUE(view.waitUntil([&] { return view.model.hasLoaded(); }));
    EXPECT_TRUE(view.model.failure().isEmpty());
    EXPECT_FALSE(QmlFixture::findIn(view.root, "hostedFormSpinner")->isVisible());
    // The model was given #1e1e1e, and hexadecimal 1e is 30: the colour has reached the page's own
    // body, not just the view around it.
    EXPECT_EQ(view.run(QStringLiteral("getComputedStyle(document.body).backgroundColor")).toString(),
              "rgb(30, 30, 30)");

    // The closing `true` gives the script a plain value to answer with. The submit then navigates
    // on its own, which is why the title is waited for next.
    view.run(QStringLiteral("document.getElementById('message').value = 'It broke'; "
                            "document.getElementById('submit').click(); true"));
    ASSERT_TRUE(view.waitForTitle(QStringLiteral("Thank you")));
    EXPECT_TRUE(view.links.opened.empty());
}

TEST(HostedFormViewWebTests, theWebViewAloneLoadsTheModelsFormOnItsBackgroundAndShowsItOnceLoaded)
{
    FormView view(sharedBackend(), QStringLiteral("/embed/d9IRUv"), FormView::Document::webViewAlone);
    ASSERT_NE(view.root, nullptr);
    QObject* webView = view.webView();
    ASSERT_NE(webView, nullptr);
    EXPECT_EQ(webView->property("opacity").toDouble(), 0.0) << "hidden until the form has loaded";
    // The view itself paints the window's colour, apart from whatever the page draws.
    EXPECT_EQ(webView->property("backgroundColor").value<QColor>(), QColor(QStringLiteral("#1e1e1e")));
    ASSERT_TRUE(view.waitUntil([&] { return view.model.hasLoaded(); }));
    EXPECT_TRUE(view.waitForTitle(QStringLiteral("Form d9IRUv")));
    EXPECT_EQ(webView->property("url").toUrl(), view.model.url());
    // The opacity rises in steps after the load, so each pass waits for one more change. The loop
    // also ends when no step comes within the deadline, and the check after it then fails.
    QSignalSpy faded(webView, SIGNAL(opacityChanged()));
    while (webView->property("opacity").toDouble() < 1.0 && faded.wait(int(deadline.count()))) {
    }
    EXPECT_EQ(webView->property("opacity").toDouble(), 1.0);
}

TEST(HostedFormViewWebTests, linksToANewWindowOrAnotherOriginOpenInTheBrowserAndTheFormStays)
{
    FormView view(sharedBackend(), QStringLiteral("/embed/d9IRUv"));
    ASSERT_NE(view.webView(), nullptr);
    ASSERT_TRUE(view.waitUntil([&] { return view.model.hasLoaded(); }));
    const QUrl form = view.webView()->property("url").toUrl();

    QSignalSpy handedOver(&view.model, &EmbeddedFormModel::openInBrowserRequested);
    view.run(QStringLiteral("document.getElementById('newWindow').click(); true"));
    view.run(QStringLiteral("document.getElementById('elsewhere').click(); true"));
    // A script's answer can arrive before the navigation its click started, so the test waits for
    // both hand-overs before comparing.
    while (handedOver.size() < 2 && handedOver.wait(int(deadline.count()))) {
    }
    // The first link stays on the form's own origin and leaves only because it asks for a new
    // window; the second leaves because its origin differs. The order is that of the clicks.
    EXPECT_EQ(view.links.opened, (std::vector<QUrl>{QUrl(QString::fromStdString(sharedBackend().baseUrl()) +
                                                         QStringLiteral("/manual/")),
                                                    QUrl(QStringLiteral("https://example.com/"))}));
    EXPECT_EQ(view.webView()->property("url").toUrl(), form);
    EXPECT_EQ(view.webView()->property("title").toString(), "Form d9IRUv");
    EXPECT_TRUE(view.model.failure().isEmpty());
}

TEST(HostedFormViewWebTests, aFailedLoadShowsItsReasonAndTryAgainLoadsTheForm)
{
    backendsim::test::BackendSimProcess& backend = sharedBackend();
    // Refused before the view is made, because the view starts loading as soon as it exists.
    backend.refuseConnections();
    FormView view(backend, QStringLiteral("/embed/dUdU0V"));
    ASSERT_NE(view.webView(), nullptr);
    ASSERT_TRUE(view.waitUntil([&] { return !view.model.failure().isEmpty(); }));
    // Accepted again before the retry, which would otherwise fail the same way.
    backend.acceptConnections();
    EXPECT_TRUE(QmlFixture::findIn(view.root, "hostedFormFailure")->isVisible());
    EXPECT_FALSE(QmlFixture::findIn(view.root, "hostedFormSpinner")->isVisible());
    EXPECT_FALSE(view.model.hasLoaded());

    view.qml.click(QmlFixture::findIn(view.root, "hostedFormRetry"));
    // The click alone takes the failure away, before the new load has finished.
    EXPECT_FALSE(QmlFixture::findIn(view.root, "hostedFormFailure")->isVisible());
    ASSERT_TRUE(view.waitUntil([&] { return view.model.hasLoaded(); }));
    EXPECT_TRUE(view.model.failure().isEmpty());
    EXPECT_TRUE(view.waitForTitle(QStringLiteral("Form dUdU0V")));
}

TEST(HostedFormViewWebTests, aWebEngineThatCannotStartShowsTheFailureAndMakesNoWebView)
{
    // As root with the engine's sandbox on: the engine refuses to start.
    RecordingLinks links;
    // The last argument answers whether the engine started; false plays the refusal without
    // needing such a machine.
    EmbeddedFormModel model(QUrl(QStringLiteral("http://127.0.0.1:9/embed/dUdU0V")), QStringLiteral("#1e1e1e"),
                            nullptr, &links, [] { return false; });
    QmlFixture qml;
    qml.setInitialProperties({{"model", QVariant::fromValue(&model)}});
    QQuickItem* root = qml.loadInline("import Quenda.SettingsFormView\nHostedFormView { width: 560; height: 480 }");
    ASSERT_NE(root, nullptr);
    // Unlike after a failed load, there is no web view at all here, only the failure and its
    // button.
    EXPECT_EQ(QmlFixture::findIn(root, "hostedFormWebView"), nullptr);
    EXPECT_TRUE(QmlFixture::findIn(root, "hostedFormFailure")->isVisible());
    EXPECT_EQ(QmlFixture::findIn(root, "hostedFormFailureText")->property("text").toString(),
              EmbeddedFormModel::webEngineFailure);
    EXPECT_FALSE(QmlFixture::findIn(root, "hostedFormSpinner")->isVisible());

    // Trying again asks for the engine once more. The answer is still false, so the failure has to
    // come back rather than leave an empty page.
    qml.click(QmlFixture::findIn(root, "hostedFormRetry"));
    EXPECT_EQ(QmlFixture::findIn(root, "hostedFormWebView"), nullptr);
    EXPECT_TRUE(QmlFixture::findIn(root, "hostedFormFailure")->isVisible());
}

} // namespace

#include "HostedFormViewWebTests.moc"
