/*
 * Converts between UTF-8 and code points by way of QString, and measures the first grapheme
 * cluster with Qt's boundary finder.
 */
#include <Quenda2/model/internal/Scalars.h>

#include <QList>
#include <QString>

#include <QTextBoundaryFinder>
#include <algorithm>

namespace quenda::internal {

std::u32string scalars(std::string_view utf8)
{
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    const QList<uint> ucs4 = text.toUcs4();
    return std::u32string(ucs4.begin(), ucs4.end());
}

std::string utf8(std::u32string_view scalars)
{
    const QString text = QString::fromUcs4(scalars.data(), static_cast<qsizetype>(scalars.size()));
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

std::size_t firstCharacterLength(std::string_view utf8)
{
    if (utf8.empty()) {
        return 0;
    }
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    const qsizetype end = finder.toNextBoundary();
    // The finder answers -1 when it has no further boundary; the whole text then counts as one
    // character.
    const QString first = text.left(end < 0 ? text.size() : end);
    // Measured on the re-encoded text, where one malformed byte has become the three bytes of
    // U+FFFD. The cap keeps the length inside the input: a lone 0xFF gives 1, not 3.
    return std::min(utf8.size(), static_cast<std::size_t>(first.toUtf8().size()));
}

} // namespace quenda::internal
