#pragma once

// Whether the user's edits reach the disk. While the settings file cannot be written (a folder
// that refuses writes, a full disk) the edits stay in memory and are written again later; the
// screens that save edits show this sentence meanwhile, with a way to try at once. Main thread.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace sk {
class UserDefaults;
struct DefaultsWriteFailure;
} // namespace sk

namespace quenda::ui {

class SettingsSaveStatus : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the screens that save edits")
    Q_PROPERTY(bool isFailing READ isFailing NOTIFY changed)
    // The sentence while writes fail; empty otherwise.
    Q_PROPERTY(QString message READ message NOTIFY changed)
    // The sentence as a banner's lines: none, or the one.
    Q_PROPERTY(QStringList messages READ messages NOTIFY changed)
    Q_PROPERTY(QString tryAgainTitle READ tryAgainTitle CONSTANT)
    Q_PROPERTY(QString tryAgainHelp READ tryAgainHelp CONSTANT)

public:
    // Null: a store that never fails (nothing is stored).
    explicit SettingsSaveStatus(sk::UserDefaults* defaults, QObject* parent = nullptr);

    bool isFailing() const;
    QString message() const;
    QStringList messages() const;
    static QString tryAgainTitle() { return QStringLiteral("Try Again"); }
    static QString tryAgainHelp() { return QStringLiteral("Save your settings now."); }

    // What the user is told for a failed write: a full disk and a folder that refuses writes in
    // words of their own, anything else with the system's reason.
    static QString messageFor(const sk::DefaultsWriteFailure& failure);

    // Writes the kept edits now; the sentence goes when that succeeds.
    Q_INVOKABLE void tryAgain();

signals:
    void changed();

private:
    QPointer<sk::UserDefaults> defaults_;
};

} // namespace quenda::ui
