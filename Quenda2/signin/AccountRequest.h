#pragma once

// One account request of a sign-in screen, run the way every screen runs it: the screen marked
// busy, the account call awaited, then its outcome, and last the busy mark taken off.
//   - A success shows only when no newer submission overtook the request (its stop); its steps
//     run even when the screen has gone meanwhile (a sign-in that ends after its screen was left
//     still signs in), so they check for the screen themselves.
//   - A failure other than a cancellation shows its sentence (failureSentence), also when the
//     request was overtaken; a cancellation shows nothing.
//   - Nothing starts without the screen and the manager, and nothing but the success steps
//     touches the screen once it has gone.
// Main thread.

#include <Quenda2/account/AuthManaging.h>

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>
#include <stop_token>
#include <type_traits>
#include <utility>

namespace quenda::signin {

// What a request does to its screen while the screen is there.
struct AccountRequestScreen {
    QPointer<QObject> screen;
    std::function<void(bool busy)> setBusy;
    std::function<void(const QString& sentence)> showFailure;
};

// The screen's parts for a request: `setBusy` a member taking the busy flag, `showFailure` a
// member or a callable taking (Screen&, sentence).
template <typename Screen, typename ShowFailure>
AccountRequestScreen accountRequestScreen(QPointer<Screen> screen, void (Screen::*setBusy)(bool),
                                          ShowFailure showFailure)
{
    return {
        QPointer<QObject>(screen.data()),
        [screen, setBusy](bool busy) { (screen->*setBusy)(busy); },
        [screen, showFailure](const QString& sentence) { std::invoke(showFailure, *screen, sentence); },
    };
}

namespace detail {
// Whether the request may start: the screen and the manager are there. Marks the screen busy.
bool beginAccountRequest(const AccountRequestScreen& screen, const AuthManaging* manager);
// A success not overtaken by a newer submission; else throws the cancellation.
void checkAccountRequestStillWanted(const std::stop_token& stop);
// The failure's sentence (none for a cancellation), then the busy mark off, if the screen is there.
void endAccountRequest(const AccountRequestScreen& screen, const std::exception_ptr& failure);
} // namespace detail

// `call(AuthManaging&)` starts the account call once the screen is busy and returns its task;
// `succeeded` takes the call's result (nothing for a void call).
template <typename Call, typename Succeeded>
QCoro::Task<void> runAccountRequest(AccountRequestScreen screen, QPointer<AuthManaging> manager, std::stop_token stop,
                                    Call call, Succeeded succeeded)
{
    if (!detail::beginAccountRequest(screen, manager.data())) {
        co_return;
    }
    using Result = typename std::invoke_result_t<Call&, AuthManaging&>::value_type;
    std::exception_ptr failure;
    try {
        if constexpr (std::is_void_v<Result>) {
            co_await call(*manager);
            detail::checkAccountRequestStillWanted(stop);
            succeeded();
        } else {
            Result result = co_await call(*manager);
            detail::checkAccountRequestStillWanted(stop);
            succeeded(std::move(result));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    detail::endAccountRequest(screen, failure);
}

} // namespace quenda::signin
