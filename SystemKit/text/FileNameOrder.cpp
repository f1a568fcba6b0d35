#include <SystemKit/text/FileNameOrder.h>

#include <QCollator>
#include <QCollatorSortKey>
#include <QLocale>
#include <QString>

#include <algorithm>

namespace sk::text {

namespace {

QCollator makeCollator()
{
    QLocale locale = QLocale::system();
    // The C locale's collation compares code points: accented names would sort after "Z" and
    // "10" before "2", which is no file browser's order.
    if (locale.language() == QLocale::C) {
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    }
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

} // namespace

// A collator is not to be shared between threads; each thread keeps its own.
static const QCollator& threadCollator()
{
    thread_local const QCollator collator = makeCollator();
    return collator;
}

bool localizedStandardLess(std::string_view a, std::string_view b)
{
    const QCollator& collator = threadCollator();
    return collator.compare(QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size())),
                            QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size())))
           < 0;
}

std::vector<std::size_t> localizedStandardOrder(std::span<const std::string> names)
{
    const QCollator& collator = threadCollator();
    std::vector<QCollatorSortKey> keys;
    keys.reserve(names.size());
    for (const std::string& name : names) {
        keys.push_back(collator.sortKey(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))));
    }
    std::vector<std::size_t> order(names.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(), [&keys](std::size_t a, std::size_t b) { return keys[a].compare(keys[b]) < 0; });
    return order;
}

} // namespace sk::text
