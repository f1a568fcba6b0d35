#include <SystemKit/text/FileNameOrder.h>

#include <QCollator>
#include <QLocale>
#include <QString>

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

bool localizedStandardLess(std::string_view a, std::string_view b)
{
    // A collator is not to be shared between threads; each thread keeps its own.
    thread_local const QCollator collator = makeCollator();
    return collator.compare(QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size())),
                            QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size())))
           < 0;
}

} // namespace sk::text
