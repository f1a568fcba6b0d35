#pragma once

// The dashboard's strip of recently opened sessions: one card per entry, in the order given, or
// an empty-state line. A card shows the name, when it was opened, its track count and the
// workflow it was opened for; entries of one name also show the folders that tell them apart, and
// an entry whose file is gone says so. Clicking a card asks to reopen, its remove button asks to
// forget. The shelf never changes the list itself.

#include <Quenda2/session/RecentSessionsStore.h>

#include <SystemKit/time/Date.h>

#include <QAbstractListModel>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <filesystem>
#include <functional>
#include <vector>

namespace sk {
class Clock;
}

namespace quenda::dashboard {

// The word of an operation (badge, tooltip, spoken label) and the card's icon.
QString recentOperationWord(AppState operation);
QString recentOperationSymbol(AppState operation);
// "Today", "Yesterday" (calendar days in the local time zone) or the medium date, then " · "
// and the track count with "track"/"tracks".
QString recentDetailLine(const RecentSession& session, sk::Date now);
// The locale's medium date style: abbreviated month, day and year in its order.
QString recentMediumDateFormat(const QLocale& locale);
QString recentMediumDate(sk::Date date, const QLocale& locale = QLocale());
// For each entry, the last folders of its location that tell it from the other entries of its
// name ("Album/Mixes"), its session folder of the same name left out; empty for a name no other
// entry has.
std::vector<QString> recentLocationLabels(const std::vector<RecentSession>& sessions);

class RecentSessionsShelfModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY recentsChanged)
    Q_PROPERTY(int count READ count NOTIFY recentsChanged)

public:
    enum Role {
        NameRole = Qt::UserRole + 1,
        DetailRole,
        OperationWordRole,
        SymbolRole,
        TooltipRole,
        AccessibilityLabelRole,
        RemoveAccessibilityLabelRole,
        IsMissingRole,
    };

    explicit RecentSessionsShelfModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const std::vector<RecentSession>& recents() const { return recents_; }
    void setRecents(std::vector<RecentSession> recents);
    bool isEmpty() const { return recents_.empty(); }
    int count() const { return static_cast<int>(recents_.size()); }

    // What "today" is for the detail lines; none: the system clock.
    void setClock(sk::Clock* clock);
    // Whether an entry's file is there, asked as the list is set; none: every file is.
    std::function<bool(const std::filesystem::path&)> fileExists;
    bool isMissing(int row) const;

    Q_INVOKABLE void open(int row);
    Q_INVOKABLE void remove(int row);
    std::function<void(const RecentSession&)> onOpen;
    std::function<void(const RecentSession&)> onRemove;

    // Gallery stand-in: `count` sessions of the preview set, opened today, yesterday and before.
    Q_INVOKABLE void preview(int count);
    // Gallery stand-in: two sessions of one name in different folders, the file of the second gone.
    Q_INVOKABLE void previewNamesakes();

Q_SIGNALS:
    void recentsChanged();
    void openRequested(int row);
    void removeRequested(int row);

private:
    sk::Date now() const;
    QString detail(int row) const;

    std::vector<RecentSession> recents_;
    std::vector<QString> locations_;
    std::vector<bool> missing_;
    sk::Clock* clock_ = nullptr;
};

// One card's hover-dependent look.
class RecentSessionCardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isHover READ isHover WRITE setIsHover NOTIFY changed)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY changed)
    Q_PROPERTY(bool outlineLit READ isHover NOTIFY changed)
    Q_PROPERTY(bool showsRemove READ isHover NOTIFY changed)
    Q_PROPERTY(bool iconScales READ iconScales NOTIFY changed)

public:
    using QObject::QObject;
    bool isHover() const { return isHover_; }
    void setIsHover(bool hover);
    bool reduceMotion() const { return reduceMotion_; }
    void setReduceMotion(bool reduceMotion);
    bool iconScales() const { return isHover_ && !reduceMotion_; }

Q_SIGNALS:
    void changed();

private:
    bool isHover_ = false;
    bool reduceMotion_ = false;
};

} // namespace quenda::dashboard
