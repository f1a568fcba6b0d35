/*
 * Supplies the fixed wording and symbol names of the import, organize and export buttons, in two
 * layers over the same text. The overloads on the three small enumerations choose between string
 * literals, so the views they return stay valid for the whole run. The HomeButton functions map
 * one combined value to the matching small enumeration, call its overload and copy the answer into
 * a QString. No state is kept here: a subtitle depends on the button and the optional session name
 * passed in.
 */
#include <Quenda2/dashboard/HomeButtons.h>

namespace quenda::dashboard {
namespace {

constexpr std::string_view homeButtonsBrowse = "Browse for a .ptx on disk";
constexpr std::string_view homeButtonsWaiting = "Waiting for a session to open";

QString homeButtonsText(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

std::string_view title(ImportButtons)
{
    return "Drop audio here";
}

std::string_view title(OrganizeButtons button)
{
    return button == OrganizeButtons::useCurrentSession ? "Current Session" : "Open a Session\u2026";
}

std::string_view title(ExportButtons button)
{
    return button == ExportButtons::useCurrentSession ? "Current Session" : "Open a Session\u2026";
}

std::string_view systemImage(ImportButtons)
{
    return "waveform.badge.plus";
}

std::string_view systemImage(OrganizeButtons button)
{
    return button == OrganizeButtons::useCurrentSession ? "music.note.list" : "folder";
}

std::string_view systemImage(ExportButtons button)
{
    return button == ExportButtons::useCurrentSession ? "tray.and.arrow.up" : "folder";
}

// The session name is left unread, so this line is the same with or without an open session.
std::string_view subtitle(ImportButtons, std::optional<std::string_view>)
{
    return "or choose files\u2026";
}

std::string_view subtitle(OrganizeButtons button, std::optional<std::string_view> sessionName)
{
    if (button == OrganizeButtons::openExistingSession) {
        return homeButtonsBrowse;
    }
    // Tests whether the optional holds a value, not what the value is: a present but empty name
    // still gives the session line.
    return sessionName ? "Rename, reorder and recolor its tracks" : homeButtonsWaiting;
}

std::string_view subtitle(ExportButtons button, std::optional<std::string_view> sessionName)
{
    if (button == ExportButtons::openExistingSession) {
        return homeButtonsBrowse;
    }
    return sessionName ? "Bounce stems or a mix from it" : homeButtonsWaiting;
}

QString HomeButton::title(Value button)
{
    // With no default case, a number outside the five named values, such as 5 cast from an int,
    // leaves the switch and gets the empty string below.
    switch (button) {
    case ImportDropAudioFiles:
        // The dashboard:: prefix is needed: inside this member the plain name title finds
        // HomeButton::title, which hides the free overloads.
        return homeButtonsText(dashboard::title(ImportButtons::dropAudioFiles));
    case OrganizeUseCurrentSession:
        return homeButtonsText(dashboard::title(OrganizeButtons::useCurrentSession));
    case OrganizeOpenExistingSession:
        return homeButtonsText(dashboard::title(OrganizeButtons::openExistingSession));
    case ExportUseCurrentSession:
        return homeButtonsText(dashboard::title(ExportButtons::useCurrentSession));
    case ExportOpenExistingSession:
        return homeButtonsText(dashboard::title(ExportButtons::openExistingSession));
    }
    return {};
}

QString HomeButton::systemImage(Value button)
{
    switch (button) {
    case ImportDropAudioFiles:
        return homeButtonsText(dashboard::systemImage(ImportButtons::dropAudioFiles));
    case OrganizeUseCurrentSession:
        return homeButtonsText(dashboard::systemImage(OrganizeButtons::useCurrentSession));
    case OrganizeOpenExistingSession:
        return homeButtonsText(dashboard::systemImage(OrganizeButtons::openExistingSession));
    case ExportUseCurrentSession:
        return homeButtonsText(dashboard::systemImage(ExportButtons::useCurrentSession));
    case ExportOpenExistingSession:
        return homeButtonsText(dashboard::systemImage(ExportButtons::openExistingSession));
    }
    return {};
}

QString HomeButton::subtitle(Value button, std::optional<std::string_view> sessionName)
{
    switch (button) {
    case ImportDropAudioFiles:
        return homeButtonsText(dashboard::subtitle(ImportButtons::dropAudioFiles, sessionName));
    case OrganizeUseCurrentSession:
        return homeButtonsText(dashboard::subtitle(OrganizeButtons::useCurrentSession, sessionName));
    case OrganizeOpenExistingSession:
        return homeButtonsText(dashboard::subtitle(OrganizeButtons::openExistingSession, sessionName));
    case ExportUseCurrentSession:
        return homeButtonsText(dashboard::subtitle(ExportButtons::useCurrentSession, sessionName));
    case ExportOpenExistingSession:
        return homeButtonsText(dashboard::subtitle(ExportButtons::openExistingSession, sessionName));
    }
    return {};
}

} // namespace quenda::dashboard
