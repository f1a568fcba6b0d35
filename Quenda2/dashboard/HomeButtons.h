#pragma once

// The dashboard's workflow buttons: each is a case of one of three small enumerations that give
// its title, symbol and a subtitle depending only on whether a session is open. The cards that
// show a button (the session rows, the import drop zone) are built once over this vocabulary.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quenda::dashboard {

enum class ImportButtons : std::uint8_t { dropAudioFiles };
enum class OrganizeButtons : std::uint8_t { useCurrentSession, openExistingSession };
enum class ExportButtons : std::uint8_t { useCurrentSession, openExistingSession };

inline constexpr std::array allImportButtons{ImportButtons::dropAudioFiles};
inline constexpr std::array allOrganizeButtons{OrganizeButtons::useCurrentSession,
                                               OrganizeButtons::openExistingSession};
inline constexpr std::array allExportButtons{ExportButtons::useCurrentSession, ExportButtons::openExistingSession};

std::string_view title(ImportButtons button);
std::string_view title(OrganizeButtons button);
std::string_view title(ExportButtons button);
std::string_view systemImage(ImportButtons button);
std::string_view systemImage(OrganizeButtons button);
std::string_view systemImage(ExportButtons button);
// Only whether a session name is given matters, never the name itself.
std::string_view subtitle(ImportButtons button, std::optional<std::string_view> sessionName);
std::string_view subtitle(OrganizeButtons button, std::optional<std::string_view> sessionName);
std::string_view subtitle(ExportButtons button, std::optional<std::string_view> sessionName);

// One workflow button of any of the three enumerations, as QML names it.
class HomeButton : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("an enumeration only")

public:
    enum Value {
        ImportDropAudioFiles,
        OrganizeUseCurrentSession,
        OrganizeOpenExistingSession,
        ExportUseCurrentSession,
        ExportOpenExistingSession
    };
    Q_ENUM(Value)

    static QString title(Value button);
    static QString systemImage(Value button);
    static QString subtitle(Value button, std::optional<std::string_view> sessionName);
};

// The state of the import drop zone: files were just taken, a drag is over it, or idle.
class DropState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("an enumeration only")

public:
    enum Value { Dropped, Target, None };
    Q_ENUM(Value)
};

} // namespace quenda::dashboard
