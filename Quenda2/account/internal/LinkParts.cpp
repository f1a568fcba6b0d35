/*
 * Splits the text of an opened link by hand into scheme, host and query items. parseLink cuts off
 * the fragment, then takes the scheme, the authority and the query in turn from what is left.
 * isSchemeText vets the scheme, while the host and the query's names and values go through
 * percentDecoded; a failure in either gives no result at all, not a partial one. The path is
 * dropped.
 */
#include <Quenda2/account/internal/LinkParts.h>

#include <QByteArray>
#include <QUrl>

#include <cctype>

namespace quenda::account {

namespace {

std::optional<QString> percentDecoded(const QString& text)
{
    // A "%" must begin a full escape; anything else makes the link unreadable.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('%')) {
            // The bounds test comes first, so a text ending in "%4" is refused before an index
            // runs past its end. A character outside Latin-1 becomes 0 here, which is no
            // hexadecimal digit.
            if (i + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 1].toLatin1()))
                || !std::isxdigit(static_cast<unsigned char>(text[i + 2].toLatin1()))) {
                return std::nullopt;
            }
        }
    }
    return QUrl::fromPercentEncoding(text.toUtf8());
}

bool isSchemeText(const QString& text)
{
    if (text.isEmpty() || !text[0].isLetter() || text[0].unicode() > 127) {
        return false;
    }
    for (const QChar c : text) {
        if (c.unicode() > 127
            || !(c.isLetterOrNumber() || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('.'))) {
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<LinkParts> parseLink(const QString& text)
{
    if (text.isEmpty()) {
        return std::nullopt;
    }
    LinkParts parts;
    QString rest = text;
    const qsizetype fragment = rest.indexOf(QLatin1Char('#'));
    if (fragment >= 0) {
        rest.truncate(fragment);
    }
    const qsizetype colon = rest.indexOf(QLatin1Char(':'));
    const qsizetype firstDelimiter = [&] {
        qsizetype at = rest.size();
        for (const QChar d : {QLatin1Char('/'), QLatin1Char('?')}) {
            const qsizetype found = rest.indexOf(d);
            if (found >= 0 && found < at) {
                at = found;
            }
        }
        return at;
    }();
    // A colon ends a scheme only when it stands before the first "/" or "?": "a/b:c" has no
    // scheme, and neither has ":x", whose colon is at 0.
    if (colon > 0 && colon < firstDelimiter) {
        const QString scheme = rest.left(colon);
        if (!isSchemeText(scheme)) {
            return std::nullopt;
        }
        parts.scheme = scheme;
        rest = rest.mid(colon + 1);
    }
    const qsizetype question = rest.indexOf(QLatin1Char('?'));
    QString beforeQuery = question >= 0 ? rest.left(question) : rest;
    if (beforeQuery.startsWith(QLatin1String("//"))) {
        QString authority = beforeQuery.mid(2);
        const qsizetype slash = authority.indexOf(QLatin1Char('/'));
        if (slash >= 0) {
            authority.truncate(slash);
        }
        // User information goes up to the last "@", then the port below: "me@host:80" becomes
        // "host".
        const qsizetype at = authority.lastIndexOf(QLatin1Char('@'));
        if (at >= 0) {
            authority = authority.mid(at + 1);
        }
        // A bracketed IPv6 address has colons of its own, so it is not cut at the first one.
        if (!authority.startsWith(QLatin1Char('['))) {
            const qsizetype port = authority.indexOf(QLatin1Char(':'));
            if (port >= 0) {
                authority.truncate(port);
            }
        }
        const auto host = percentDecoded(authority);
        if (!host) {
            return std::nullopt;
        }
        parts.host = *host;
    }
    if (question >= 0) {
        std::vector<std::pair<QString, std::optional<QString>>> items;
        const QString query = rest.mid(question + 1);
        if (!query.isEmpty()) {
            // Splitting comes before decoding, so an escaped "%26" or "%3D" stays inside its item.
            // "a=b=c" gives "a" the value "b=c", "a" has no value and "a=" an empty one.
            for (const QString& item : query.split(QLatin1Char('&'))) {
                const qsizetype equals = item.indexOf(QLatin1Char('='));
                const auto name = percentDecoded(equals >= 0 ? item.left(equals) : item);
                if (!name) {
                    return std::nullopt;
                }
                std::optional<QString> value;
                if (equals >= 0) {
                    value = percentDecoded(item.mid(equals + 1));
                    if (!value) {
                        return std::nullopt;
                    }
                }
                items.emplace_back(*name, value);
            }
        }
        parts.queryItems = std::move(items);
    }
    return parts;
}

} // namespace quenda::account
