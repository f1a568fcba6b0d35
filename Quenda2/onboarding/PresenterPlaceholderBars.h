#pragma once

// The placeholder's row of bars, breathing in a travelling sine while the clip is missing:
// redrawn at most twelve times a second. Main thread.

#include <QList>
#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace quenda::onboarding {

// Bar i at time t seconds: 8 to 32 points high.
double presenterPlaceholderBarHeight(int i, double t);

class PresenterPlaceholderBars : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QList<qreal> heights READ heights NOTIFY heightsChanged)
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)

public:
    static constexpr int count = 11;
    explicit PresenterPlaceholderBars(QObject* parent = nullptr);

    QList<qreal> heights() const { return heights_; }
    bool running() const { return timer_.isActive(); }
    void setRunning(bool running);
    // Seconds on the animation's clock; the gallery fixes it to show one still.
    void setClock(std::function<double()> clock);

signals:
    void heightsChanged();
    void runningChanged();

private:
    void redraw();

    QTimer timer_;
    std::function<double()> clock_;
    QList<qreal> heights_;
};

} // namespace quenda::onboarding
