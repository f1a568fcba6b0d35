/*
 * Keeps the entered code as filtered digits and derives the boxes, the active box and the moment
 * of submission from it. Text enters through setCode, which stores and announces the digits and
 * calls submit once six are there; submit starts a task that sends the code with the flow's
 * pending address and ends either in the flow's signedIn or in showFailedCode. Resending runs as a
 * task of its own, with justResent_ as its cool-down flag. The tasks hold the model, the flow and
 * the manager as QPointers, which turn null when the object is destroyed.
 */
#include <Quenda2/signin/VerificationCodeModel.h>

#include <Quenda2/signin/AccountRequest.h>
#include <Quenda2/signin/SignInRules.h>

#include <SystemKit/time/Sleeper.h>

namespace quenda::signin {

VerificationCodeModel::VerificationCodeModel(QObject* parent) : QObject(parent) {}

// Stops at the sixth digit, so "12a-34 567" gives "123456" and the 7 is never looked at. Text
// without digits gives an empty string.
QString VerificationCodeModel::filteredCode(const QString& text)
{
    // Only the digits a code is made of: a pasted text keeps its digits in order and loses the
    // rest, and no other script's numerals or fractions slip in.
    QString digits;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digits.append(c);
            if (digits.size() == codeLength) {
                break;
            }
        }
    }
    return digits;
}

void VerificationCodeModel::setFlow(SignInFlowModel* flow)
{
    // Setting the same flow again must not reach the connect below: a second connection would emit
    // flowChanged twice for one change of address.
    if (flow == flow_) {
        return;
    }
    // Without this the former flow would still announce its address changes through this model.
    if (flow_) {
        disconnect(flow_, nullptr, this, nullptr);
    }
    flow_ = flow;
    if (flow_) {
        // The address arrives with the code; the header follows it.
        connect(flow_, &SignInFlowModel::pendingSignUpEmailChanged, this, &VerificationCodeModel::flowChanged);
    }
    emit flowChanged();
}

QString VerificationCodeModel::subtitle() const
{
    return tr("We sent a 6-digit code to %1").arg(email());
}

void VerificationCodeModel::setCode(const QString& text)
{
    // Any text other than the code is an edit, also one whose digits leave the code as it was
    // (a letter typed, a seventh digit).
    const bool edited = text != code_;
    const QString filtered = filteredCode(text);
    // With code_ at "123456", the text "1234567" is edited but not changed: the field is told to
    // show the code again, the active box stays as it is, and the full code is submitted once
    // more.
    const bool changed = filtered != code_;
    // Stored before any signal goes out, so that slots reading the code, the boxes or the active
    // box see the new value.
    code_ = filtered;
    if (edited) {
        // Also when only the field's text differs: the field shows the filtered code again.
        emit codeChanged();
    }
    if (changed) {
        emit activeBoxChanged();
    }
    // When the field writes the filtered code back, the text equals code_ and the call ends here;
    // that echo neither clears a message nor submits again.
    if (!edited) {
        return;
    }
    if (errorMessage_ && !emptyingAfterFailure_) {
        setError(std::nullopt);
    }
    if (code_.size() == codeLength) {
        submit();
    }
}

QStringList VerificationCodeModel::boxes() const
{
    // Always six entries: the code "12" gives "1", "2" and four empty strings.
    QStringList boxes;
    for (int position = 0; position < codeLength; ++position) {
        boxes.append(position < code_.size() ? QString(code_.at(position)) : QString());
    }
    return boxes;
}

void VerificationCodeModel::setCodeFieldIsFocused(bool value)
{
    if (value != codeFieldIsFocused_) {
        codeFieldIsFocused_ = value;
        emit activeBoxChanged();
    }
}

int VerificationCodeModel::activeBox() const
{
    // The index equals the number of digits entered: "123" makes box 3, the fourth, active. A full
    // code has no next box and gives -1.
    return codeFieldIsFocused_ && code_.size() < codeLength ? static_cast<int>(code_.size()) : -1;
}

QString VerificationCodeModel::resendTitle() const
{
    return justResent_ ? tr("Code resent!") : tr("Resend code");
}

QVariantMap VerificationCodeModel::texts() const
{
    return {
        {QStringLiteral("title"), tr("Verify your email")},
        {QStringLiteral("verify"), tr("Verify")},
        {QStringLiteral("back"), tr("Back to Sign Up")},
        {QStringLiteral("accessibleName"), tr("Verification code")},
    };
}

void VerificationCodeModel::setVerifying(bool value)
{
    if (value != isVerifying_) {
        isVerifying_ = value;
        emit isVerifyingChanged();
    }
}

void VerificationCodeModel::setJustResent(bool value)
{
    if (value != justResent_) {
        justResent_ = value;
        emit justResentChanged();
    }
}

void VerificationCodeModel::setError(std::optional<QString> message)
{
    errorMessage_ = std::move(message);
    emit errorChanged();
}

void VerificationCodeModel::submit()
{
    if (isVerifying_) {
        return;
    }
    if (code_.size() != codeLength) {
        setError(tr("Please enter the full 6-digit code."));
        return;
    }
    if (!flow_ || !flow_->authManager()) {
        return;
    }
    // This function does not raise isVerifying_ itself; setVerifying is handed to the request. A
    // submit that comes before the flag is up passes the check above, and the earlier task is
    // cancelled here before its handle is replaced.
    verifyTask_.cancel();
    // The address is read now, so a later change of the flow's pending address does not alter this
    // request.
    verifyTask_ = sk::TaskHandle<void>::start(
        [self = QPointer(this), flow = flow_, manager = QPointer(flow_->authManager()), email = email()](
            std::stop_token stop) { return runVerification(self, flow, manager, email, std::move(stop)); });
}

QCoro::Task<void> VerificationCodeModel::runVerification(QPointer<VerificationCodeModel> self,
                                                         QPointer<SignInFlowModel> flow, QPointer<AuthManaging> manager,
                                                         QString email, std::stop_token stop)
{
    return runAccountRequest(
        accountRequestScreen(self, &VerificationCodeModel::setVerifying, &VerificationCodeModel::showFailedCode),
        std::move(manager), std::move(stop),
        [self, email](AuthManaging& account) {
            return account.verifyCode(email.toStdString(), self->code_.toStdString());
        },
        [flow] {
            // Success depends on the flow alone and not on the model, which may be gone by then.
            if (flow) {
                flow->signedIn();
            }
        });
}

void VerificationCodeModel::showFailedCode(const QString& sentence)
{
    setError(sentence);
    // Emptying a code that has digits counts as an edit, and setCode would clear the sentence set
    // just above. The flag holds only for this one call, so the user's next edit clears the
    // message as usual.
    emptyingAfterFailure_ = true;
    setCode(QString());
    emptyingAfterFailure_ = false;
}

void VerificationCodeModel::resend()
{
    if (justResent_ || !flow_ || !flow_->authManager()) {
        return;
    }
    // Not kept: nothing cancels a resend but the screen's going, which only ends its cool-down.
    sk::TaskHandle<void>::start(this, [self = QPointer(this), manager = QPointer(flow_->authManager()),
                                       sleeper = &flow_->sleeper(), email = email()](std::stop_token stop) {
        return runResend(self, manager, sleeper, email, std::move(stop));
    });
}

QCoro::Task<void> VerificationCodeModel::runResend(QPointer<VerificationCodeModel> self, QPointer<AuthManaging> manager,
                                                   sk::Sleeper* sleeper, QString email, std::stop_token stop)
{
    if (!manager) {
        co_return;
    }
    try {
        co_await manager->resendVerificationCode(email.toStdString());
    } catch (...) {
        // The model may have been destroyed while the request was awaited. A failure leaves
        // justResent_ false, so another resend is possible without a cool-down.
        if (self) {
            self->setError(failureSentence(std::current_exception()));
        }
        co_return;
    }
    if (!self) {
        co_return;
    }
    // Raised only after the request succeeded; from here until the cool-down ends, resend returns
    // at once and the title reads as resent.
    self->setJustResent(true);
    if (self->errorMessage_) {
        self->setError(std::nullopt);
    }
    const sk::SleepResult slept = co_await sleeper->sleep(resendCoolDown, stop);
    // The model can also go during the sleep, so it is checked again before the flag is lowered.
    if (slept == sk::SleepResult::cancelled || !self) {
        co_return;
    }
    self->setJustResent(false);
}

void VerificationCodeModel::back()
{
    if (flow_) {
        flow_->showScreen(AuthScreen::signup);
    }
}

} // namespace quenda::signin
