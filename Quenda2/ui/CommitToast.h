#pragma once

// The commit toast's rules: it asks to be taken away 4.5 s after it came on screen, counting
// again from each new message, or at once when clicked; a toast that left the screen asks
// nothing more. The look (symbol, colour, paddings) is fixed here for the QML to read.

#include <SystemKit/concurrency/TaskHandle.h>
#include <SystemKit/time/Sleeper.h>

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>

namespace quenda::ui {

class CommitToastModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString message READ message WRITE setMessage NOTIFY messageChanged)
    // The host shows the toast: the timer runs while this is true.
    Q_PROPERTY(bool shown READ isShown WRITE setShown NOTIFY shownChanged)
    Q_PROPERTY(QString symbol READ symbol CONSTANT)
    Q_PROPERTY(QColor iconColor READ iconColor CONSTANT)
    Q_PROPERTY(double horizontalPadding READ horizontalPadding CONSTANT)
    Q_PROPERTY(double verticalPadding READ verticalPadding CONSTANT)
    Q_PROPERTY(double spacing READ spacing CONSTANT)
    Q_PROPERTY(double bottomSpace READ bottomSpace CONSTANT)
    // How far the toast travels from the bottom edge as it comes and goes (none with reduced motion).
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(double entranceOffset READ entranceOffset NOTIFY reduceMotionChanged)

public:
    static constexpr std::chrono::milliseconds displayDuration{4500};

    // Toasts made by QML sleep on the sleeper set with setSleeperForNewToasts (the real one unless
    // a test set another).
    explicit CommitToastModel(QObject* parent = nullptr);
    CommitToastModel(sk::Sleeper& sleeper, QObject* parent = nullptr);
    ~CommitToastModel() override;
    // Returns the sleeper it replaces; null restores the real one.
    static sk::Sleeper* setSleeperForNewToasts(sk::Sleeper* sleeper);

    QString message() const { return message_; }
    void setMessage(const QString& message);
    bool isShown() const { return shown_; }
    void setShown(bool shown);
    bool reduceMotion() const { return reduceMotion_; }
    void setReduceMotion(bool reduceMotion);

    static QString symbol() { return QStringLiteral("checkmark.circle.fill"); }
    static QColor iconColor();
    static double horizontalPadding() { return 16; }
    static double verticalPadding() { return 10; }
    static double spacing() { return 10; }
    static double bottomSpace() { return 120; }
    double entranceOffset() const { return reduceMotion_ ? 0 : 160; }

    // A click on the toast.
    Q_INVOKABLE void click();

Q_SIGNALS:
    void messageChanged();
    void shownChanged();
    void reduceMotionChanged();
    void dismissRequested();

private:
    void restartTimer();
    static QCoro::Task<void> runTimer(QPointer<CommitToastModel> self, sk::Sleeper& sleeper, std::stop_token stop);

    sk::Sleeper& sleeper_;
    QString message_;
    bool shown_ = false;
    bool reduceMotion_ = false;
    sk::TaskHandle<void> timer_;
};

} // namespace quenda::ui
