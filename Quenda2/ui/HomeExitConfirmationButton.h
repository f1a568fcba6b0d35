#pragma once

// The house-shaped button that takes the user back to the dashboard: at once when nothing would
// be lost, after the confirmation otherwise. BottomBarHomeButtonModel is the bottom bar's form of
// it, built from the screen's HomeExit and shown only while going home is offered.
// Main thread only.

#include "HomeExit.h"
#include "HomeExitConfirmationModel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <algorithm>
#include <climits>
#include <functional>

namespace quenda::ui {

class HomeExitConfirmationButtonModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasUnsavedWork READ hasUnsavedWork WRITE setHasUnsavedWork NOTIFY hasUnsavedWorkChanged)
    // Whole items; QML reads and writes it as an int (clamped), C++ as qint64.
    Q_PROPERTY(int itemCount READ qmlItemCount WRITE setQmlItemCount NOTIFY itemCountChanged)
    Q_PROPERTY(QString itemNoun READ itemNoun WRITE setItemNoun NOTIFY itemNounChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(bool isConfirmingExit READ isConfirmingExit NOTIFY isConfirmingExitChanged)
    Q_PROPERTY(quenda::ui::HomeExitConfirmationModel* confirmation READ confirmation CONSTANT)
    Q_PROPERTY(QString systemImage READ systemImage CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString help READ help CONSTANT)
public:
    explicit HomeExitConfirmationButtonModel(QObject* parent = nullptr);

    bool hasUnsavedWork() const { return hasUnsavedWork_; }
    int qmlItemCount() const { return static_cast<int>(std::clamp<qint64>(itemCount(), INT_MIN, INT_MAX)); }
    void setQmlItemCount(int itemCount) { setItemCount(itemCount); }
    qint64 itemCount() const { return confirmation_->itemCount(); }
    QString itemNoun() const { return confirmation_->itemNoun(); }
    QString title() const { return confirmation_->title(); }
    bool isConfirmingExit() const { return confirmation_->isPresented(); }
    HomeExitConfirmationModel* confirmation() const { return confirmation_; }
    static QString systemImage() { return QStringLiteral("house"); }
    static QString name() { return QStringLiteral("Home"); }
    static QString help() { return QStringLiteral("Back to the dashboard"); }

    void setHasUnsavedWork(bool hasUnsavedWork);
    void setItemCount(qint64 itemCount);
    void setItemNoun(const QString& itemNoun);
    void setTitle(const QString& title);
    void setOnLeave(std::function<void()> onLeave);

    // The button's action: with unsaved work the confirmation opens and nothing else happens;
    // without, the screen is left at once. The count plays no part.
    Q_INVOKABLE void press();

signals:
    void hasUnsavedWorkChanged();
    void itemCountChanged();
    void itemNounChanged();
    void titleChanged();
    void isConfirmingExitChanged();
    // Every leave, immediate or confirmed, after the host's onLeave function.
    void leaveRequested();

private:
    void leave();

    bool hasUnsavedWork_ = false;
    HomeExitConfirmationModel* confirmation_;
    std::function<void()> onLeave_;
};

// The bar's home button: nothing while the HomeExit does not offer going home (a missing
// HomeExit reads as the default, not offered); otherwise the confirmation button with the
// noun "Track", the title "Leave the editor?" and the HomeExit's leave.
class BottomBarHomeButtonModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quenda::ui::HomeExit* homeExit READ homeExit WRITE setHomeExit NOTIFY homeExitChanged)
    Q_PROPERTY(bool isShown READ isShown NOTIFY isShownChanged)
    Q_PROPERTY(quenda::ui::HomeExitConfirmationButtonModel* button READ button CONSTANT)
public:
    explicit BottomBarHomeButtonModel(QObject* parent = nullptr);

    HomeExit* homeExit() const { return homeExit_; }
    bool isShown() const { return homeExit_ != nullptr && homeExit_->isOffered(); }
    HomeExitConfirmationButtonModel* button() const { return button_; }

    void setHomeExit(HomeExit* homeExit);

    static QString itemNoun() { return QStringLiteral("Track"); }
    static QString title() { return QStringLiteral("Leave the editor?"); }

signals:
    void homeExitChanged();
    void isShownChanged();

private:
    void follow();

    QPointer<HomeExit> homeExit_;
    HomeExitConfirmationButtonModel* button_;
    bool wasShown_ = false;
};

} // namespace quenda::ui
