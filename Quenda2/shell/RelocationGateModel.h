#pragma once

// The screen shown when the program runs from a temporary, translocated copy: how to move it
// into Applications and start it again. Its one action quits the program. Main thread.

#include <QFont>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace quenda::shell {

class RelocationGateModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the root scene's view model.")
    Q_PROPERTY(QString symbolName READ symbolName CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString explanation READ explanation CONSTANT)
    Q_PROPERTY(QStringList steps READ steps CONSTANT)
    Q_PROPERTY(QString buttonTitle READ buttonTitle CONSTANT)
    Q_PROPERTY(QString bundlePath READ bundlePath CONSTANT)

public:
    // `terminate` ends the program (the application's quit in production).
    RelocationGateModel(QString bundlePath, std::function<void()> terminate, QObject* parent = nullptr);

    QString symbolName() const;
    QString title() const;
    QString explanation() const;
    QStringList steps() const;
    QString buttonTitle() const;
    // Shown verbatim in the footer.
    QString bundlePath() const { return bundlePath_; }

    // The path as the footer shows it in `font` on at most two lines of `width`: whole when it
    // fits, else with its middle elided.
    Q_INVOKABLE QString footerText(const QFont& font, double width) const;

    Q_INVOKABLE void quit();

private:
    QString bundlePath_;
    std::function<void()> terminate_;
};

} // namespace quenda::shell
