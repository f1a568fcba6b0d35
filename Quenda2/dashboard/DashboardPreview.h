#pragma once

// A dashboard over stand-in services for the gallery: the fixture says what Pro Tools has open,
// how many recent sessions there are, and whether a manual check or a refresh is showing.

#include <Quenda2/dashboard/DashboardViewModel.h>

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quenda::dashboard {

class DashboardPreview : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // "session", "noSession" or "notConnected".
    Q_PROPERTY(QString connection MEMBER connection_ NOTIFY inputsChanged)
    Q_PROPERTY(QString sessionName MEMBER sessionName_ NOTIFY inputsChanged)
    Q_PROPERTY(bool sessionHasPath MEMBER sessionHasPath_ NOTIFY inputsChanged)
    Q_PROPERTY(int sampleRate MEMBER sampleRate_ NOTIFY inputsChanged)
    Q_PROPERTY(int bitDepth MEMBER bitDepth_ NOTIFY inputsChanged)
    Q_PROPERTY(int recentsCount MEMBER recentsCount_ NOTIFY inputsChanged)
    // Shows the label of a manual check of the current state.
    Q_PROPERTY(bool showsCheck MEMBER showsCheck_ NOTIFY inputsChanged)
    Q_PROPERTY(bool refreshing MEMBER refreshing_ NOTIFY inputsChanged)
    // The name of a session being opened; empty: none.
    Q_PROPERTY(QString opening MEMBER opening_ NOTIFY inputsChanged)
    Q_PROPERTY(quenda::dashboard::DashboardViewModel* viewModel READ viewModel CONSTANT)

public:
    explicit DashboardPreview(QObject* parent = nullptr);
    DashboardViewModel* viewModel() const { return viewModel_; }

Q_SIGNALS:
    void inputsChanged();

private:
    void apply();

    QString connection_ = QStringLiteral("notConnected");
    QString sessionName_ = QStringLiteral("Film Mix Reel 3");
    bool sessionHasPath_ = true;
    int sampleRate_ = 48000;
    int bitDepth_ = 24;
    int recentsCount_ = 0;
    bool showsCheck_ = false;
    bool refreshing_ = false;
    QString opening_;
    DashboardViewModel* viewModel_ = nullptr;
};

} // namespace quenda::dashboard
