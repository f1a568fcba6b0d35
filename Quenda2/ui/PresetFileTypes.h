#pragma once

// The content types of the portable preset files: ".vbus" (current) and ".velto" (older). The
// desktop has no uniform type identifiers; a content type here is a MIME type from the system's
// database, with the extension and the file-dialog filter that go with it.

#include <QString>
#include <QStringList>

#include <optional>
#include <string_view>

namespace quenda::ui {

struct UTType {
    QString identifier;                 // the MIME type name
    QString preferredFilenameExtension; // without the dot; empty for none
    QString conformsTo;                 // the parent type it stands for

    // The current preset file, ".vbus", as plain data; JSON when no such type can be had.
    static const UTType& vbusPreset();
    // The older preset file, ".velto", as plain data; JSON when no such type can be had.
    static const UTType& veltoPreset();
    static const UTType& json();

    // The system's type for a file-name extension, as plain data; none for an extension that
    // cannot name one (empty, or holding a dot, a separator or a blank). An extension the
    // system does not know gets a type of its own, "application/x-<extension>".
    static std::optional<UTType> forExtension(std::string_view extension);

    // The glob of a file-dialog name filter: "*.vbus", or "*" without an extension.
    QString nameFilterPattern() const;

    bool operator==(const UTType&) const = default;
};

// A file-dialog name filter accepting every given type: "Presets (*.vbus *.velto *.json)".
QString fileDialogNameFilter(const QString& title, const QList<UTType>& types);

} // namespace quenda::ui
