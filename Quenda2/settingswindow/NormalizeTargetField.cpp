/*
 * Converts the normalisation target both ways: displayText() gives the text for a stored level,
 * and committed() parses typed text back into one. Neither keeps a setting of its own, and both
 * treat an empty text as 0.
 */
#include <Quenda2/settingswindow/NormalizeTargetField.h>

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace quenda::settingswindow::NormalizeTargetField {

namespace {

bool isBlank(QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; }

} // namespace

QString displayText(float target)
{
    if (!std::isfinite(target)) {
        return {};
    }
    // The clamp keeps the cast to long long defined for huge floats. A target of -0.4 rounds to
    // negative zero, which still equals 0 and gives an empty text.
    const double rounded = std::round(std::clamp(static_cast<double>(target), -1e15, 1e15));
    if (rounded == 0) {
        return {};
    }
    return QString::number(static_cast<long long>(rounded));
}

std::optional<float> committed(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin])) {
        ++begin;
    }
    while (end > begin && isBlank(text[end - 1])) {
        --end;
    }
    const QString trimmed = text.mid(begin, end - begin);
    if (trimmed.isEmpty()) {
        return 0.0F;
    }
    static const QRegularExpression wholeNumber(QRegularExpression::anchoredPattern(QStringLiteral("[+-]?[0-9]+")));
    if (!wholeNumber.match(trimmed).hasMatch()) {
        return std::nullopt;
    }
    bool fits = false;
    const qlonglong number = trimmed.toLongLong(&fits);
    if (!fits) {
        return std::nullopt;
    }
    // "-75" becomes -60 and "+5" becomes 0.
    return static_cast<float>(std::clamp<qlonglong>(number, static_cast<qlonglong>(lowest), static_cast<qlonglong>(highest)));
}

} // namespace quenda::settingswindow::NormalizeTargetField
