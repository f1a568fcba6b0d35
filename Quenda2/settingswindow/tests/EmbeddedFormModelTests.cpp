#include <Quenda2/settingswindow/EmbeddedFormModel.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace quenda::settingswindow {
namespace {

using Navigation = EmbeddedFormModel::Navigation;

TEST(EmbeddedFormModel, onlyTheFormsOriginStaysInTheViewAndOnlyWebAddressesLeaveIt)
{
    EmbeddedFormModel form(QUrl(QStringLiteral("http://127.0.0.1:8123/embed/dUdU0V?alignLeft=1")));
    struct Case {
        const char* target;
        bool newWindow;
        Navigation expected;
    };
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
    form.loadFailed(QStringLiteral("cancelled"), true);
    EXPECT_TRUE(form.isLoading());
    EXPECT_TRUE(form.failure().isEmpty());
    form.loadFailed(QStringLiteral("Connection refused"), false);
    EXPECT_FALSE(form.isLoading());
    EXPECT_EQ(form.failure(), "Connection refused");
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
        EXPECT_EQ(form.decide(QUrl(QStringLiteral("https://example.com/")), false), Navigation::openInBrowser);
    }
    EmbeddedFormModel form(QUrl(QStringLiteral("https://forms.example.com/embed/a")), QStringLiteral("#202020"));
    EXPECT_NE(form.documentStartScript().indexOf("background: #202020 !important; color-scheme: dark;"), -1);
}

} // namespace
} // namespace quenda::settingswindow
