#pragma once

// The tour's closing card: "bravo <name>." greeting the signed-in user by the first word of their
// name in lower case, else the part of their e-mail before the at sign, else "maestro"; "Start
// working" (also Return) finishes the tour. Main thread.

#include <Quenda2/onboarding/OnboardingState.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <string>

namespace quenda::onboarding {


struct FinaleProfile {
    std::optional<std::string> name;
    std::string email;
};

QString onboardingGreetingName(const std::optional<FinaleProfile>& profile);

class OnboardingFinaleModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The tour (an OnboardingState; QObject for QML).
    Q_PROPERTY(QObject* state READ stateObject WRITE setStateObject NOTIFY changed)
    Q_PROPERTY(bool visible READ visible NOTIFY changed)
    Q_PROPERTY(QString greetingName READ greetingName NOTIFY changed)

public:
    using QObject::QObject;

    QObject* stateObject() const;
    void setStateObject(QObject* state);
    void setState(OnboardingState* state);
    void setProfile(std::optional<FinaleProfile> profile);

    bool visible() const;
    QString greetingName() const { return onboardingGreetingName(profile_); }

    Q_INVOKABLE void startWorking();

Q_SIGNALS:
    void changed();

private:
    QPointer<OnboardingState> state_;
    QMetaObject::Connection watch_;
    std::optional<FinaleProfile> profile_;
};

} // namespace quenda::onboarding
