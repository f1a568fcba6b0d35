#pragma once

// The session load status view's model: it follows the session manager's load phase and the
// recognition batch through a SessionLoadStatusSource and says whether the progress pill, the
// failure card or nothing shows, with their texts; its commands are the view's buttons. The
// QML component (qml/SessionLoadStatusView.qml) lays it over the screen. Main thread.

#include "SessionLoadStatus.h"
#include "SessionLoadStatusSource.h"

#include <SystemKit/concurrency/TaskHandle.h>

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace quenda::ui {

class SessionLoadStatusModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // A SessionLoadStatusSource; without one the view shows nothing.
    Q_PROPERTY(QObject* source READ sourceObject WRITE setSourceObject NOTIFY sourceChanged)
    Q_PROPERTY(double bottomInset READ bottomInset WRITE setBottomInset NOTIFY bottomInsetChanged)
    Q_PROPERTY(double pillBottomPadding READ pillBottomPadding NOTIFY bottomInsetChanged)

    Q_PROPERTY(int status READ statusValue NOTIFY changed) // a Kind
    Q_PROPERTY(bool showsPill READ showsPill NOTIFY changed)
    Q_PROPERTY(bool showsCard READ showsCard NOTIFY changed)
    Q_PROPERTY(QString phase READ phase NOTIFY changed)
    Q_PROPERTY(QVariant fraction READ fraction NOTIFY changed)
    Q_PROPERTY(QString elaboration READ elaboration NOTIFY changed)
    Q_PROPERTY(bool showsCancel READ showsCancel NOTIFY changed)
    Q_PROPERTY(QString cancelTitle READ cancelTitle CONSTANT)
    Q_PROPERTY(QString failureSymbol READ failureSymbol NOTIFY changed)
    Q_PROPERTY(QString failureTitle READ failureTitle NOTIFY changed)
    Q_PROPERTY(QString failureMessage READ failureMessage NOTIFY changed)
    Q_PROPERTY(QString reassurance READ reassurance NOTIFY changed)
    Q_PROPERTY(bool isRecoverable READ isRecoverable NOTIFY changed)
    Q_PROPERTY(QString backTitle READ backTitle NOTIFY changed)
    // The fill of the pill and the card: the stand-in for the ultra-thick material.
    Q_PROPERTY(QColor materialFill READ materialFill CONSTANT)

    // Layout constants of the pill and the card, and the ease of status changes (seconds).
    Q_PROPERTY(double pillSpacing READ pillSpacing CONSTANT)
    Q_PROPERTY(double pillMaximumWidth READ pillMaximumWidth CONSTANT)
    Q_PROPERTY(double pillHorizontalPadding READ pillHorizontalPadding CONSTANT)
    Q_PROPERTY(double pillVerticalPadding READ pillVerticalPadding CONSTANT)
    Q_PROPERTY(double cardSpacing READ cardSpacing CONSTANT)
    Q_PROPERTY(double cardPadding READ cardPadding CONSTANT)
    Q_PROPERTY(double cardMaximumWidth READ cardMaximumWidth CONSTANT)
    Q_PROPERTY(double cardCornerRadius READ cardCornerRadius CONSTANT)
    Q_PROPERTY(double transitionSeconds READ transitionSeconds CONSTANT)
    // The sweep over the pill: blur radius, line width, span and offset.
    Q_PROPERTY(double sweepBlurRadius READ sweepBlurRadius CONSTANT)
    Q_PROPERTY(double sweepLineWidth READ sweepLineWidth CONSTANT)
    Q_PROPERTY(double sweepSpan READ sweepSpan CONSTANT)
    Q_PROPERTY(double sweepOffset READ sweepOffset CONSTANT)

public:
    enum Kind { Analyzing, Failed, Hidden, Opening };
    Q_ENUM(Kind)

    explicit SessionLoadStatusModel(QObject* parent = nullptr);
    ~SessionLoadStatusModel() override;

    SessionLoadStatusSource* source() const { return source_; }
    void setSource(SessionLoadStatusSource* source);
    QObject* sourceObject() const { return source_; }
    void setSourceObject(QObject* source);
    double bottomInset() const { return bottomInset_; }
    void setBottomInset(double inset);
    double pillBottomPadding() const { return ui::pillBottomPadding(bottomInset_); }

    const SessionLoadStatus& status() const { return status_; }
    // The pill's and the card's texts stay those last shown while they fade out.
    Kind kind() const;
    int statusValue() const { return kind(); }
    bool showsPill() const;
    bool showsCard() const { return kind() == Failed; }
    QString phase() const;
    QVariant fraction() const;
    QString elaboration() const;
    bool showsCancel() const { return shownCancel_; }
    static QString cancelTitle() { return QStringLiteral("Cancel"); }
    QString failureSymbol() const;
    QString failureTitle() const;
    QString failureMessage() const;
    QString reassurance() const;
    bool isRecoverable() const;
    QString backTitle() const;
    static QColor materialFill();

    // Cancel: cancels the open, then leaves.
    Q_INVOKABLE void cancel();
    // Try Again: when the manager hands back the failed session, opens it again in a task of
    // its own (the open publishes its phases); otherwise nothing.
    Q_INVOKABLE void retry();
    // Back to Home: dismisses the failure, then leaves.
    Q_INVOKABLE void back();

    // The last retry's open (empty before one); it runs on when the view goes away.
    const sk::TaskHandle<void>& retryTask() const { return retryTask_; }

    static double pillSpacing() { return 14; }
    static double pillMaximumWidth() { return 360; }
    static double pillHorizontalPadding() { return 16; }
    static double pillVerticalPadding() { return 10; }
    static double cardSpacing() { return 14; }
    static double cardPadding() { return 24; }
    static double cardMaximumWidth() { return 380; }
    static double cardCornerRadius() { return 16; }
    static double transitionSeconds() { return 0.2; }
    static double sweepBlurRadius() { return 18; }
    static double sweepLineWidth() { return 0.7; }
    static double sweepSpan() { return 130; }
    static double sweepOffset() { return 140; }

Q_SIGNALS:
    void sourceChanged();
    void bottomInsetChanged();
    void changed();
    // The screen should go (after Cancel or Back to Home).
    void leave();

private:
    void update();

    QPointer<SessionLoadStatusSource> source_;
    QMetaObject::Connection sourceConnection_;
    QMetaObject::Connection sourceGoneConnection_;
    double bottomInset_ = 0;
    SessionLoadStatus status_;
    bool openInFlight_ = false;
    std::optional<SessionLoadPill> shownPill_;
    bool shownCancel_ = false;
    std::optional<SessionLoadFailureCard> shownCard_;
    sk::TaskHandle<void> retryTask_;
};

} // namespace quenda::ui
