// The two links that come back into the application: the web sign-in link and the
// password-recovery link.
#include <Quenda2/account/AuthManager.h>

#include <Quenda2/account/internal/AccountLog.h>
#include <Quenda2/account/internal/LinkParts.h>

#include <QStringList>

namespace quenda {

using account::managerLog;
using sk::log::pub;

QCoro::Task<bool> AuthManager::handleSignInLink(QString link)
{
    const std::optional<account::LinkParts> parts = account::parseLink(link);
    const std::optional<QString> scheme = parts ? parts->scheme : std::nullopt;
    const std::optional<QString> host = parts ? parts->host : std::nullopt;
    if (scheme != QString::fromUtf8("quenda2") || host != QString::fromUtf8("signin")) {
        managerLog().info(
            "signin-link: rejected — not a signin link (scheme=", pub(scheme.value_or(QString::fromUtf8("nil"))),
            " host=", pub(host.value_or(QString::fromUtf8("nil"))), ")");
        co_return false;
    }
    std::optional<QString> token;
    if (parts->queryItems) {
        for (const auto& [name, value] : *parts->queryItems) {
            if (name == QString::fromUtf8("token")) {
                token = value;
                break;
            }
        }
    }
    if (!token || token->isEmpty()) {
        QString keys = QString::fromUtf8("none");
        if (parts->queryItems) {
            QStringList names;
            for (const auto& item : *parts->queryItems) {
                names.append(item.first);
            }
            keys = names.join(QLatin1Char(','));
        }
        managerLog().error("signin-link: rejected — no `token` query item (query keys: ", pub(keys), ")");
        co_return false;
    }
    // Only the page this run opened may sign the user in: a link that arrives without a pending
    // web sign-in could come from any page or program, with an account of its choosing.
    if (!isWebSignInPending()) {
        managerLog().notice("signin-link: ignored — no web sign-in started in this app is pending (token length ",
                            pub(static_cast<std::int64_t>(token->size())), ")");
        co_return false;
    }
    managerLog().info("signin-link: accepted, exchanging refresh token (length ",
                      pub(static_cast<std::int64_t>(token->size())), ")");
    BackendUserSession session;
    try {
        session = co_await services_.supabase.exchangeRefreshToken(token->toStdString());
    } catch (const std::exception& failure) {
        managerLog().error("signin-link: completeWebLogin FAILED → ", pub(failure.what()));
        co_return false;
    } catch (...) {
        managerLog().error("signin-link: completeWebLogin FAILED → ", pub("an unknown error"));
        co_return false;
    }
    managerLog().info("signin-link: completeWebLogin OK — signed in");
    webSignInDeadline_.reset();
    adopt(session);
    if (session.accountCreatedAt
        && services_.clock.now().secondsSince(*session.accountCreatedAt) <= newAccountSeconds) {
        reportSignup(analytics::AnalyticsEvent::SignupMethod::google);
    }
    co_return true;
}

const QString AuthManager::unusableRecoveryLinkNotice = QStringLiteral(
    "That password reset link can't be used. It may have expired or already been used; ask for a new one here.");

QCoro::Task<bool> AuthManager::handleRecoveryLink(QString link)
{
    const std::optional<account::LinkParts> parts = account::parseLink(link);
    if (!parts || parts->scheme != QString::fromUtf8("quenda2") || parts->host != QString::fromUtf8("reset-password")) {
        co_return false;
    }
    BackendUserSession session;
    try {
        session = co_await services_.supabase.sessionFromLink(QUrl(link));
    } catch (...) {
        managerLog().error("reset-link: the link could not be used");
        // Every unusable link is told, also a second one while the first one's notice stands: the
        // screens show the notice when it is announced, and the user may have moved on since.
        setRecoveryLinkNotice({});
        setRecoveryLinkNotice(unusableRecoveryLinkNotice);
        co_return false;
    }
    setRecoveryLinkNotice({});
    setProfile(profileFrom(session));
    co_return true;
}

} // namespace quenda
