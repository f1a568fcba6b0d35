#include <Quenda2/dashboard/RecentSessionsShelfModel.h>

#include <SystemKit/time/Clock.h>

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace quenda::dashboard {
namespace {

QDate recentsLocalDay(sk::Date date)
{
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround(date.unixSeconds() * 1000.0)))
        .toLocalTime()
        .date();
}

} // namespace

QString recentOperationWord(AppState operation)
{
    switch (operation) {
    case AppState::organize:
        return QStringLiteral("Organize");
    case AppState::export_:
        return QStringLiteral("Export");
    case AppState::import_:
        return QStringLiteral("Import");
    case AppState::dashboard:
    case AppState::processing:
        return {};
    }
    return {};
}

QString recentOperationSymbol(AppState operation)
{
    switch (operation) {
    case AppState::organize:
        return QStringLiteral("square.grid.2x2");
    case AppState::export_:
        return QStringLiteral("tray.and.arrow.up");
    case AppState::import_:
        return QStringLiteral("tray.and.arrow.down");
    case AppState::dashboard:
    case AppState::processing:
        return QStringLiteral("clock");
    }
    return QStringLiteral("clock");
}

QString recentMediumDateFormat(const QLocale& locale)
{
    // Qt knows a long and a short date style; the medium one is the long one without the weekday
    // and with the month abbreviated, in the locale's own order ("Mar 10, 2025", "10 Mar 2025",
    // "10. März 2025").
    QString format = locale.dateFormat(QLocale::LongFormat);
    static const QRegularExpression weekday(QStringLiteral("d{4}[,.]?\\s*|,?\\s*d{4}"));
    format.remove(weekday);
    format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    return format.trimmed();
}

QString recentMediumDate(sk::Date date, const QLocale& locale)
{
    return locale.toString(recentsLocalDay(date), recentMediumDateFormat(locale));
}

QString recentDetailLine(const RecentSession& session, sk::Date now)
{
    const QDate day = recentsLocalDay(session.openedAt);
    const QDate today = recentsLocalDay(now);
    QString line;
    if (day == today) {
        line = QStringLiteral("Today");
    } else if (day == today.addDays(-1)) {
        line = QStringLiteral("Yesterday");
    } else {
        line = recentMediumDate(session.openedAt);
    }
    line += QStringLiteral(" \u00B7 ");
    line += QString::number(session.tracksCount);
    line += QStringLiteral(" track");
    if (session.tracksCount != 1) {
        line += u's';
    }
    return line;
}

RecentSessionsShelfModel::RecentSessionsShelfModel(QObject* parent) : QAbstractListModel(parent) {}

int RecentSessionsShelfModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant RecentSessionsShelfModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= count()) {
        return {};
    }
    const RecentSession& session = recents_[static_cast<std::size_t>(index.row())];
    const QString name = QString::fromStdString(session.name);
    const QString word = recentOperationWord(session.operation);
    switch (role) {
    case NameRole:
        return name;
    case DetailRole:
        return recentDetailLine(session, now());
    case OperationWordRole:
        return word;
    case SymbolRole:
        return recentOperationSymbol(session.operation);
    case TooltipRole:
        return QStringLiteral("Reopen in ") + word;
    case AccessibilityLabelRole:
        return name + QStringLiteral(", opened for ") + word + QStringLiteral(". ") + recentDetailLine(session, now());
    case RemoveAccessibilityLabelRole:
        return QStringLiteral("Remove ") + name + QStringLiteral(" from Recents");
    default:
        return {};
    }
}

QHash<int, QByteArray> RecentSessionsShelfModel::roleNames() const
{
    return {
        {NameRole, "name"},
        {DetailRole, "detail"},
        {OperationWordRole, "operationWord"},
        {SymbolRole, "symbolName"},
        {TooltipRole, "tooltip"},
        {AccessibilityLabelRole, "accessibilityLabel"},
        {RemoveAccessibilityLabelRole, "removeAccessibilityLabel"},
    };
}

void RecentSessionsShelfModel::setRecents(std::vector<RecentSession> recents)
{
    beginResetModel();
    recents_ = std::move(recents);
    endResetModel();
    emit recentsChanged();
}

void RecentSessionsShelfModel::setClock(sk::Clock* clock)
{
    clock_ = clock;
    if (!recents_.empty()) {
        emit dataChanged(index(0), index(count() - 1), {DetailRole, AccessibilityLabelRole});
    }
}

sk::Date RecentSessionsShelfModel::now() const
{
    return clock_ ? clock_->now() : sk::systemClock().now();
}

void RecentSessionsShelfModel::open(int row)
{
    if (row < 0 || row >= count()) {
        return;
    }
    const RecentSession session = recents_[static_cast<std::size_t>(row)];
    emit openRequested(row);
    if (onOpen) {
        onOpen(session);
    }
}

void RecentSessionsShelfModel::remove(int row)
{
    if (row < 0 || row >= count()) {
        return;
    }
    const RecentSession session = recents_[static_cast<std::size_t>(row)];
    emit removeRequested(row);
    if (onRemove) {
        onRemove(session);
    }
}

void RecentSessionsShelfModel::preview(int count)
{
    struct Sample {
        const char* name;
        AppState operation;
        std::uint64_t tracks;
        double daysAgo;
    };
    static constexpr Sample samples[] = {
        {"Film Mix Reel 3", AppState::organize, 48, 0},
        {"Podcast Episode 12 \u2014 Final Master With Very Long Title", AppState::export_, 1, 1},
        {"Drum Overdubs", AppState::import_, 12, 3},
        {"Archive", AppState::processing, 0, 9},
        {"Strings Session", AppState::organize, 24, 20},
    };
    std::vector<RecentSession> sessions;
    const sk::Date today = now();
    for (int i = 0; i < count; ++i) {
        const Sample& sample = samples[static_cast<std::size_t>(i) % std::size(samples)];
        RecentSession session;
        session.name = sample.name;
        session.path = std::filesystem::path("/Sessions") / (std::string(sample.name) + ".ptx");
        session.operation = sample.operation;
        session.tracksCount = sample.tracks;
        session.openedAt = today.addingSeconds(-sample.daysAgo * 86400.0);
        sessions.push_back(std::move(session));
    }
    setRecents(std::move(sessions));
}

void RecentSessionCardModel::setIsHover(bool hover)
{
    if (isHover_ != hover) {
        isHover_ = hover;
        emit changed();
    }
}

void RecentSessionCardModel::setReduceMotion(bool reduceMotion)
{
    if (reduceMotion_ != reduceMotion) {
        reduceMotion_ = reduceMotion;
        emit changed();
    }
}

} // namespace quenda::dashboard
