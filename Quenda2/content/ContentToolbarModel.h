#pragma once

// The main window's toolbar: which commands it carries on the screen shown (the queue button
// always; the export prints page's select-all and delete; the export screen's refresh; the
// routing tools of the session-settings page; the end of the tour; the notification bell; the
// settings button), and the texts of the controls it builds itself. Every visibility follows the
// content's screen, pages, width class and the tour. Main thread only.

#include <Quenda2/content/ContentViewModel.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quenda::content {

class ContentToolbarModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quenda::content::ContentViewModel* content READ content WRITE setContent NOTIFY contentChanged)
    Q_PROPERTY(bool isViewingQueue READ isViewingQueue NOTIFY changed)
    Q_PROPERTY(bool showsExportPrintTools READ showsExportPrintTools NOTIFY changed)
    Q_PROPERTY(bool showsRefreshButton READ showsRefreshButton NOTIFY changed)
    Q_PROPERTY(bool showsRoutingTools READ showsRoutingTools NOTIFY changed)
    Q_PROPERTY(bool offersEndOnboarding READ offersEndOnboarding NOTIFY changed)
    Q_PROPERTY(bool showsNotificationBell READ showsNotificationBell NOTIFY changed)
    Q_PROPERTY(QString selectAllTitle READ selectAllTitle CONSTANT)
    Q_PROPERTY(QString selectAllSymbol READ selectAllSymbol CONSTANT)
    Q_PROPERTY(bool allPrintsSelected READ allPrintsSelected NOTIFY changed)
    Q_PROPERTY(QString selectAllHelp READ selectAllHelp NOTIFY changed)
    Q_PROPERTY(QString deleteTitle READ deleteTitle CONSTANT)
    Q_PROPERTY(QString deleteSymbol READ deleteSymbol CONSTANT)
    Q_PROPERTY(bool canDeletePrints READ canDeletePrints NOTIFY changed)
    Q_PROPERTY(QString endOnboardingTitle READ endOnboardingTitle CONSTANT)
    Q_PROPERTY(QString endOnboardingHelp READ endOnboardingHelp CONSTANT)
    Q_PROPERTY(QString endOnboardingAccessibilityLabel READ endOnboardingAccessibilityLabel CONSTANT)

public:
    explicit ContentToolbarModel(QObject* parent = nullptr);

    ContentViewModel* content() const { return content_; }
    void setContent(ContentViewModel* content);

    bool isViewingQueue() const;
    // The tour's end button would crowd a narrow toolbar: the prints tools give way to it.
    bool tourCrowdsNarrowToolbar() const;
    bool showsExportPrintTools() const;
    bool showsRefreshButton() const;
    bool showsRoutingTools() const;
    bool offersEndOnboarding() const;
    bool showsNotificationBell() const;

    static QString selectAllTitle() { return QStringLiteral("Select all"); }
    static QString selectAllSymbol() { return QStringLiteral("checklist"); }
    bool allPrintsSelected() const;
    QString selectAllHelp() const;
    static QString deleteTitle() { return QStringLiteral("Delete"); }
    static QString deleteSymbol() { return QStringLiteral("trash"); }
    bool canDeletePrints() const;
    static QString endOnboardingTitle() { return QStringLiteral("Skip Onboarding"); }
    static QString endOnboardingHelp()
    {
        return QStringLiteral("Skip onboarding. You can replay it from Help at any time.");
    }
    static QString endOnboardingAccessibilityLabel() { return QStringLiteral("End Onboarding"); }

    Q_INVOKABLE void setAllPrintsSelected(bool selected);
    Q_INVOKABLE void deleteSelectedPrints();
    Q_INVOKABLE void endOnboarding();

signals:
    void contentChanged();
    void changed();

private:
    QPointer<ContentViewModel> content_;
    QMetaObject::Connection connections_[6];
};

} // namespace quenda::content
