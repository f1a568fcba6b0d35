/*
 * Checks the state behind an embedded web form: where a link may open, how loading moves between
 * started, failed and finished, and when a web view is made. The form's address is judged on
 * construction, and a bad one sets a failure at once. Loading events and reload then change the
 * flags, the failure text and the reload token. Starting the web engine is a callback, so the
 * tests can make it fail and count the calls.
 */
#include <Quenda2/settingswindow/EmbeddedFormModel.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace quenda::settingswindow {
namespace {

using Navigation = EmbeddedFormModel::Navigation;

TEST(EmbeddedFormModel, onlyTheFormsOriginStaysInTheViewAndOnlyWebAddressesLeaveIt)
{
    // The origin is scheme, host and port together, so port 9999 on the same host counts as
    // outside.
    EmbeddedFormModel form(QUrl(QStringLiteral("http://127.0.0.1:8123/embed/dUdU0V?alignLeft=1")));
    struct Case {
        const char* target;
        bool newWindow;
        Navigation expected;
    };
    // The manual page shares the form's origin but asks for a new window, and that alone sends it
    // to the browser. Schemes other than http and https are refused with or without a new window.
    const std::vector<Case> cases{
        {"http://127.0.0.1:8123/embed/dUdU0V/submit", false, Navigation::loadInView},
        {"http://127.0.0.1:8123/manual/", true, Navigation::openInBrowser},
        {"https://example.com/", false, Navigation::openInBrowser},
        {"http://127.0.0.1:9999/embed/x", false, Navigation::openInBrowser},
        {"file:///etc/passwd", false, Navigation::refuse},
        {"javascript:alert(1)", true, Navigation::refuse},
        {"mailto:someone@example.com", true, Navigation::refuse},
        {"quenda2://reset-password", false, Navigation::refuse},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(form.decide(QUrl(QString::fromUtf8(c.target)), c.newWindow), c.expected);
    }
}

TEST(EmbeddedFormModel, loadingFailingAndTryingAgain)
{
    EmbeddedFormModel form(QUrl(QStringLiteral("https://forms.example.com/embed/d9IRUv")));
    form.loadStarted();
    EXPECT_TRUE(form.isLoading());
    // The second argument marks a cancelled load. It is not a failure, so the form goes on loading
    // and shows no message.
    form.loadFailed(QStringLiteral("cancelled"), true);
    EXPECT_TRUE(form.isLoading());
    EXPECT_TRUE(form.failure().isEmpty());
    form.loadFailed(QStringLiteral("Connection refused"), false);
    EXPECT_FALSE(form.isLoading());
    EXPECT_EQ(form.failure(), "Connection refused");
    // Reload clears the message and raises the token from 0 to 1, but hasLoaded stays false until
    // a later loadFinished.
    form.reload();
    EXPECT_TRUE(form.failure().isEmpty());
    EXPECT_FALSE(form.hasLoaded());
    EXPECT_EQ(form.reloadToken(), 1);
    form.loadStarted();
    form.loadFinished();
    EXPECT_TRUE(form.hasLoaded());
    EXPECT_FALSE(form.isLoading());
}

TEST(EmbeddedFormModel, anAddressThatIsNoWebAddressFailsAtOnce)
{
    for (const char* address : {"", "not a url", "file:///tmp/form.html"}) {
        SCOPED_TRACE(address);
        EmbeddedFormModel form{QUrl(QString::fromUtf8(address))};
        EXPECT_TRUE(form.url().isEmpty());
        EXPECT_EQ(form.failure(), "The form address is not valid.");
        // With an empty form address there is no origin to match, so even a plain https page goes
        // to the browser.
        EXPECT_EQ(form.decide(QUrl(QStringLiteral("https://example.com/")), false), Navigation::openInBrowser);
    }
    EmbeddedFormModel form(QUrl(QStringLiteral("https://forms.example.com/embed/a")), QStringLiteral("#202020"));
    EXPECT_NE(form.documentStartScript().indexOf("background: #202020 !important; color-scheme: dark;"), -1);
}

TEST(EmbeddedFormModel, theWebViewIsMadeOnlyForAnAddressOnceTheWebEngineRuns)
{
    // The starts field is the number of engine starts expected after the first startWebView.
    struct Case {
        const char* name;
        const char* address;
        bool engineRuns;
        bool madeView;
        int starts;
        const char* failure;
    };
    const std::vector<Case> cases{
        {"a form on a running engine", "https://forms.example.com/embed/a", true, true, 1, ""},
        {"an engine that cannot start", "https://forms.example.com/embed/a", false, false, 1,
         EmbeddedFormModel::webEngineFailure},
        {"no valid address", "not a url", true, false, 0, "The form address is not valid."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The callback holds this counter by reference, so it is declared before the form and
        // outlives it.
        int starts = 0;
        EmbeddedFormModel form(QUrl(QString::fromUtf8(c.address)), QStringLiteral("#1e1e1e"), nullptr, nullptr,
                               [&] {
                                   ++starts;
                                   return c.engineRuns;
                               });
        EXPECT_EQ(form.startWebView(), c.madeView);
        EXPECT_EQ(form.failure(), QString::fromUtf8(c.failure));
        // Try again cannot bring an engine that did not start, and asks it no more.
        form.reload();
        EXPECT_EQ(form.startWebView(), c.madeView);
        // For "not a url" the reload clears the message and the second startWebView sets none, so
        // the expected text is empty although no view is made.
        EXPECT_EQ(form.failure(), c.engineRuns ? QString() : QString::fromUtf8(c.failure));
        // A running engine is asked on each startWebView, giving 2. The failed one stays at 1, and
        // an invalid address never reaches the callback, giving 0.
        EXPECT_EQ(starts, c.madeView ? 2 : c.starts);
        EXPECT_FALSE(form.isLoading());
    }
}

} // namespace
} // namespace quenda::settingswindow
