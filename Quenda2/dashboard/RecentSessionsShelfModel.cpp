/*
 * Presents recently opened sessions as a flat list model, turning each record into the texts and
 * symbol its card shows. setRecents() is the entry point for data: it stores the list and works
 * out, row by row, a location label for sessions sharing a name and whether the file is missing.
 * data() then reads those results and builds the date wording afresh from the current clock.
 * Opening and removing are passed to the host by signal and hook; the list itself changes only
 * through setRecents().
 */
#include <Quenda2/dashboard/RecentSessionsShelfModel.h>

#include <SystemKit/time/Clock.h>

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace quenda::dashboard {
namespace {

// Rounds to whole milliseconds, so 1.5 seconds becomes 1500, and converts to local time before
// taking the date. Day comparisons thus follow the user's midnight, not that of UTC.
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
    // These two states have no word of their own; recentOperationSymbol() gives them the clock.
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
    // The first alternative removes a leading weekday with its comma or full stop, the second a
    // trailing one with the comma before it. For example "dddd, MMMM d, yyyy" becomes "MMMM d,
    // yyyy", and the month step below makes it "MMM d, yyyy".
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
    // Compares calendar days, not 24-hour spans: a session opened at 23:50 and shown at 00:10
    // already reads "Yesterday". A day in the future falls to the plain date.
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
    // Only exactly one track is singular: "0 tracks", "1 track", "2 tracks".
    if (session.tracksCount != 1) {
        line += u's';
    }
    return line;
}

// Returns one label per session, in the same order. A name that occurs once keeps an empty label.
// For "Drum Overdubs" under /Sessions/Album 2025/Drum Overdubs and /Sessions/Archive/Drum
// Overdubs, the innermost folder is dropped and one more folder is enough, giving "Album 2025" and
// "Archive".
std::vector<QString> recentLocationLabels(const std::vector<RecentSession>& sessions)
{
    std::vector<QString> labels(sessions.size());
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        // Holds the indexes of the sessions with this name, i itself included, so fewer than two
        // means there is nothing to tell apart.
        std::vector<std::size_t> namesake;
        for (std::size_t j = 0; j < sessions.size(); ++j) {
            if (sessions[j].name == sessions[i].name) {
                namesake.push_back(j);
            }
        }
        if (namesake.size() < 2) {
            continue;
        }
        // The folders holding each file, innermost first; the session's own folder, named like
        // it as Pro Tools makes it, tells nothing apart and is left out.
        const auto folders = [&sessions](std::size_t at) {
            std::vector<std::string> parts;
            for (const auto& part : sessions[at].path.parent_path().relative_path()) {
                parts.push_back(part.string());
            }
            std::reverse(parts.begin(), parts.end());
            // Only the innermost folder is tested; a folder of the same name further out stays in
            // the path.
            if (!parts.empty() && parts.front() == sessions[at].name) {
                parts.erase(parts.begin());
            }
            return parts;
        };
        const std::vector<std::string> own = folders(i);
        const auto suffix = [](const std::vector<std::string>& parts, std::size_t count) {
            // The count is capped at the list's length because another session may lie in fewer
            // folders than the number being compared. Its shorter list then differs from this one,
            // which counts as apart.
            std::vector<std::string> kept(parts.begin(), parts.begin() + static_cast<std::ptrdiff_t>(
                                                                             std::min(count, parts.size())));
            return kept;
        };
        // As few folders as set this entry apart from every other of its name; all of them when
        // none do.
        std::size_t count = 1;
        // Stops short of own.size(), so when no smaller count works the loop ends with the full
        // path. With parent folders /A/Mix and /B/Mix, one folder gives "Mix" for both, count
        // reaches 2 and the labels are "A/Mix" and "B/Mix".
        for (; count < own.size(); ++count) {
            const bool apart = std::all_of(namesake.begin(), namesake.end(), [&](std::size_t other) {
                return other == i || suffix(folders(other), count) != suffix(own, count);
            });
            if (apart) {
                break;
            }
        }
        std::vector<std::string> shown = suffix(own, count);
        QString label;
        // The parts are stored innermost first, so walking backwards writes them in normal path
        // order.
        for (auto part = shown.rbegin(); part != shown.rend(); ++part) {
            label += (label.isEmpty() ? QString() : QStringLiteral("/")) + QString::fromStdString(*part);
        }
        labels[i] = label;
    }
    return labels;
}

RecentSessionsShelfModel::RecentSessionsShelfModel(QObject* parent) : QAbstractListModel(parent) {}

bool RecentSessionsShelfModel::isMissing(int row) const
{
    // A row outside the stored flags, negative ones included, counts as not missing.
    return row >= 0 && static_cast<std::size_t>(row) < missing_.size() && missing_[static_cast<std::size_t>(row)];
}

// The row must exist: recents_ is indexed without a check here, and data() tests the range before
// it calls.
QString RecentSessionsShelfModel::detail(int row) const
{
    const auto at = static_cast<std::size_t>(row);
    // The label is empty for a name that occurs once, and the "in ..." part is then left out.
    const bool located = at < locations_.size() && !locations_[at].isEmpty();
    const QString location = located ? QStringLiteral("in ") + locations_[at] : QString();
    // What matters most comes first: the card is narrow and its line cut at the end.
    if (isMissing(row)) {
        return QStringLiteral("File no longer exists") + (located ? QStringLiteral(" \u00B7 ") + location : QString());
    }
    const QString line = recentDetailLine(recents_[at], now());
    return located ? location + QStringLiteral(" \u00B7 ") + line : line;
}

int RecentSessionsShelfModel::rowCount(const QModelIndex& parent) const
{
    // A flat list has no children, so a valid parent gets zero rows.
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
        return detail(index.row());
    case OperationWordRole:
        return word;
    case SymbolRole:
        return recentOperationSymbol(session.operation);
    case TooltipRole:
        return isMissing(index.row()) ? QStringLiteral("The session file is no longer at ")
                                            + QString::fromStdString(session.path.string())
                                      : QStringLiteral("Reopen in ") + word;
    case AccessibilityLabelRole:
        return name + QStringLiteral(", opened for ") + word + QStringLiteral(". ") + detail(index.row());
    case IsMissingRole:
        return isMissing(index.row());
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
        {IsMissingRole, "isMissing"},
    };
}

// The labels and missing flags are parallel to recents_ by row, so the three are rebuilt together
// inside one model reset and views do not see them out of step.
void RecentSessionsShelfModel::setRecents(std::vector<RecentSession> recents)
{
    beginResetModel();
    recents_ = std::move(recents);
    locations_ = recentLocationLabels(recents_);
    missing_.assign(recents_.size(), false);
    // File existence is asked once per row here and then remembered, so fileExists must be set
    // before this call. Without that hook the loop does not run and no row is missing.
    for (std::size_t i = 0; fileExists && i < recents_.size(); ++i) {
        missing_[i] = !fileExists(recents_[i].path);
    }
    endResetModel();
    emit recentsChanged();
}

void RecentSessionsShelfModel::setClock(sk::Clock* clock)
{
    clock_ = clock;
    // Only the two roles that contain the date wording are announced. An empty list is skipped
    // because it has no first or last row to name.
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
    // A copy, not a reference: a handler of openRequested may call setRecents() and replace the
    // list before onOpen runs.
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
    // Copied for the same reason as in open(). The row stays in the list until the host supplies a
    // new one through setRecents().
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
        // The samples repeat when more are asked for than exist: with a count of 7, rows 5 and 6
        // reuse the first two. A count of zero or less gives an empty list.
        const Sample& sample = samples[static_cast<std::size_t>(i) % std::size(samples)];
        RecentSession session;
        session.name = sample.name;
        session.path = std::filesystem::path("/Sessions") / (std::string(sample.name) + ".ptx");
        session.operation = sample.operation;
        session.tracksCount = sample.tracks;
        // Dates are set back from the current clock, so the first two samples read as today and,
        // barring a clock change, yesterday.
        session.openedAt = today.addingSeconds(-sample.daysAgo * 86400.0);
        sessions.push_back(std::move(session));
    }
    setRecents(std::move(sessions));
}

void RecentSessionsShelfModel::previewNamesakes()
{
    const sk::Date today = now();
    const auto sample = [&today](const char* folder, double daysAgo) {
        RecentSession session;
        session.name = "Drum Overdubs";
        session.path = std::filesystem::path("/Sessions") / folder / "Drum Overdubs" / "Drum Overdubs.ptx";
        session.operation = AppState::organize;
        session.tracksCount = 12;
        session.openedAt = today.addingSeconds(-daysAgo * 86400.0);
        return session;
    };
    // Installed before setRecents(), which consults it at once: the copy under Archive shows as
    // missing, the one under Album 2025 as present. The hook stays in place for later lists.
    fileExists = [](const std::filesystem::path& file) { return file.string().find("/Archive/") == std::string::npos; };
    setRecents({sample("Album 2025", 0), sample("Archive", 1)});
}

// As in the setter below, an unchanged value emits nothing.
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
