/*
 * Strips leading decoration one grapheme at a time, then trims what remains. The UTF-8 name is
 * decoded to UTF-16 first, so the loop joins surrogate pairs into a scalar before asking for its
 * Unicode category.
 */
#include <Quenda2/templates/TemplateNames.h>

#include <SystemKit/text/Text.h>

#include <QChar>
#include <QString>
#include <QTextBoundaryFinder>

namespace quenda {
namespace {

bool isDecoration(char32_t c)
{
    // These three are letters by category, so the switch below would keep them.
    if (c == U'\u0192' || c == U'\u0191' || c == U'\u03A3' || sk::text::isWhitespace(c)) {
        return true;
    }
    switch (QChar::category(c)) {
    case QChar::Punctuation_Connector:
    case QChar::Punctuation_Dash:
    case QChar::Punctuation_Open:
    case QChar::Punctuation_Close:
    case QChar::Punctuation_InitialQuote:
    case QChar::Punctuation_FinalQuote:
    case QChar::Punctuation_Other:
    case QChar::Symbol_Math:
    case QChar::Symbol_Currency:
    case QChar::Symbol_Modifier:
    case QChar::Symbol_Other:
        return true;
    default:
        return false;
    }
}

char32_t firstScalar(const QString& text, qsizetype at)
{
    const QChar high = text.at(at);
    if (high.isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate()) {
        return QChar::surrogateToUcs4(high, text.at(at + 1));
    }
    return high.unicode();
}

} // namespace

std::string templateNameKey(std::string_view name)
{
    const QString text = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    // Whole user-perceived characters are dropped, judged by their first scalar, so that a
    // symbol with a variation selector or a combining mark goes as one.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    // `start` and the finder both begin at 0 and advance only here, so each step drops exactly the
    // grapheme that was judged: "★ Synth" goes 0, 1, 2 and stops at "S". A name of decoration
    // alone ends at size() and gives "".
    while (start < text.size() && isDecoration(firstScalar(text, start))) {
        const qsizetype next = graphemes.toNextBoundary();
        start = next < 0 ? text.size() : next;
    }
    return sk::text::trimmingWhitespace(text.mid(start).toStdString());
}

} // namespace quenda
