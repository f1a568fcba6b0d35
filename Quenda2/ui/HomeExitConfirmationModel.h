#pragma once

// The confirmation asked before leaving a screen for the dashboard when leaving would clear
// work: a title, a destructive button that names what will be cleared ("Clear 3 Tracks and
// Leave"), "Keep Editing" as the cancel action (Escape), and a message that is the same
// whatever is cleared. Main thread only.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <algorithm>
#include <climits>
#include <functional>

namespace quenda::ui {

// "Leave" when nothing would be cleared (a count below 1), else "Clear <n> <noun>[s] and Leave";
// the plural is the noun with a single "s", and n is written in decimal without grouping.
QString homeExitLeaveLabel(qint64 itemCount, const QString& itemNoun);

class HomeExitConfirmationModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isPresented READ isPresented WRITE setPresented NOTIFY isPresentedChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    // Whole items; QML reads and writes it as an int (clamped), C++ as qint64.
    Q_PROPERTY(int itemCount READ qmlItemCount WRITE setQmlItemCount NOTIFY leaveLabelChanged)
    Q_PROPERTY(QString itemNoun READ itemNoun WRITE setItemNoun NOTIFY leaveLabelChanged)
    Q_PROPERTY(QString leaveLabel READ leaveLabel NOTIFY leaveLabelChanged)
    Q_PROPERTY(QString cancelLabel READ cancelLabel CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)
public:
    explicit HomeExitConfirmationModel(QObject* parent = nullptr);

    bool isPresented() const { return isPresented_; }
    QString title() const { return title_; }
    int qmlItemCount() const { return static_cast<int>(std::clamp<qint64>(itemCount(), INT_MIN, INT_MAX)); }
    void setQmlItemCount(int itemCount) { setItemCount(itemCount); }
    qint64 itemCount() const { return itemCount_; }
    QString itemNoun() const { return itemNoun_; }
    QString leaveLabel() const { return homeExitLeaveLabel(itemCount_, itemNoun_); }
    static QString cancelLabel();
    static QString message();

    void setPresented(bool presented);
    void setTitle(const QString& title);
    void setItemCount(qint64 itemCount);
    void setItemNoun(const QString& itemNoun);
    void setOnLeave(std::function<void()> onLeave);

    // The destructive button: closes the dialog and leaves. Only a shown dialog can be
    // confirmed, so a second press that races the closing cannot leave twice.
    Q_INVOKABLE void confirm();
    // "Keep Editing", Escape, or any other dismissal: closes the dialog and changes nothing else.
    Q_INVOKABLE void cancel();

signals:
    void isPresentedChanged();
    void titleChanged();
    void leaveLabelChanged();
    // Emitted once per confirmed dialog, after the host's onLeave function.
    void leaveConfirmed();

private:
    bool isPresented_ = false;
    QString title_;
    qint64 itemCount_ = 0;
    QString itemNoun_;
    std::function<void()> onLeave_;
};

} // namespace quenda::ui
