/*
 * Turns file-name extensions into content types and these into file-dialog filters. forExtension()
 * checks the extension, asks the system's MIME database and makes up a type where that knows none;
 * the preset types are built through it once and then shared.
 */
#include <Quenda2/ui/PresetFileTypes.h>

#include <QMimeDatabase>
#include <QMimeType>

namespace quenda::ui {
namespace {

const QString plainDataMime = QStringLiteral("application/octet-stream");

// Refuses glob characters as well as separators, since the extension later becomes part of a "*."
// pattern.
bool presetTypeExtensionUsable(std::string_view extension)
{
    if (extension.empty()) {
        return false;
    }
    for (const char c : extension) {
        // Where char is signed, the bytes of a non-ASCII UTF-8 letter are negative and would pass
        // for control characters without this cast.
        const auto u = static_cast<unsigned char>(c);
        if (c == '.' || c == '/' || c == '\\' || c == '*' || c == '?' || c == '[' || u <= 0x20 || u == 0x7F) {
            return false;
        }
    }
    return true;
}

} // namespace

const UTType& UTType::json()
{
    static const UTType type{QStringLiteral("application/json"), QStringLiteral("json"), plainDataMime};
    return type;
}

const UTType& UTType::vbusPreset()
{
    static const UTType type = forExtension("vbus").value_or(json());
    return type;
}

const UTType& UTType::veltoPreset()
{
    static const UTType type = forExtension("velto").value_or(json());
    return type;
}

std::optional<UTType> UTType::forExtension(std::string_view extension)
{
    if (!presetTypeExtensionUsable(extension)) {
        return std::nullopt;
    }
    const QString suffix = QString::fromUtf8(extension.data(), static_cast<qsizetype>(extension.size()));
    const QMimeDatabase database;
    // Matching by extension looks at the name alone, so no such file has to exist.
    const QMimeType known = database.mimeTypeForFile(QStringLiteral("file.") + suffix, QMimeDatabase::MatchExtension);
    // Every file type is plain data underneath; only folders are not, and no extension names one.
    if (known.isValid() && !known.isDefault()) {
        return UTType{known.name(), suffix, plainDataMime};
    }
    // Only the type name is lowercased: an unknown "ABC" gives "application/x-abc" but keeps "ABC"
    // for the filter.
    return UTType{QStringLiteral("application/x-") + suffix.toLower(), suffix, plainDataMime};
}

QString UTType::nameFilterPattern() const
{
    return preferredFilenameExtension.isEmpty() ? QStringLiteral("*")
                                                : QStringLiteral("*.") + preferredFilenameExtension;
}

QString fileDialogNameFilter(const QString& title, const QList<UTType>& types)
{
    QStringList patterns;
    for (const UTType& type : types) {
        const QString pattern = type.nameFilterPattern();
        // Types sharing an extension add one pattern, in the order of first appearance.
        if (!patterns.contains(pattern)) {
            patterns.append(pattern);
        }
    }
    return title + QStringLiteral(" (") + patterns.join(u' ') + u')';
}

} // namespace quenda::ui
