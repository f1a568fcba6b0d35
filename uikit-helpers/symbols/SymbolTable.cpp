/*
 * Turns symbol names into characters of an icon font and finds the font family that draws them. A
 * name goes through codePoint(), a binary search over a constant table whose order is checked at
 * compile time, and glyph() makes a one-character string of the number found. That character shows
 * the intended icon only when drawn in the family fontFamily() returns, so a caller needs both.
 * The table is never written to; the one piece of lasting state is the family, settled by the
 * first call of fontFamily() and kept until the process ends.
 */
#include <uikit-helpers/symbols/SymbolTable.h>

#include <QFontDatabase>
#include <QGuiApplication>
#include <QLoggingCategory>

#include <algorithm>
#include <array>
#include <string_view>

namespace quenda::uikit {

namespace {

// Both warnings below go through this category, so a logging rule for its name can silence or
// enable them without touching the code.
Q_LOGGING_CATEGORY(symbolsLog, "quenda.uikit.symbols")

// Debian's copy of the Material Design icon font (fonts-material-design-icons-iconfont).
constexpr const char* materialIconsPath =
    "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";
// Serves twice: as the question put to the font database, and as the answer when no font file
// could be read. When the file is loaded, the family it reports itself is returned instead.
constexpr const char* materialIconsFamily = "Material Icons";

// One row of the table. It is a plain aggregate of constant-expression types, which lets the whole
// table be built and checked by the compiler.
struct SymbolEntry {
    // Views a string literal, which lives as long as the program, so the view cannot dangle. It is
    // also the search key, compared byte by byte and with case.
    std::string_view name;
    // Not unique: several names may share an icon, as "airpods.gen3" and "airpods.gen4" both hold
    // 0xf01f. A lookup from code point back to name would therefore be ambiguous.
    char32_t codePoint;
};

// Sorted by name; each line names the Material icon after the code point.
constexpr std::array symbolEntries{
    SymbolEntry{"accessibility", 0xe92c},                      // accessibility_new
    SymbolEntry{"airpods.gen3", 0xf01f},                       // headphones
    SymbolEntry{"airpods.gen4", 0xf01f},                       // headphones
    SymbolEntry{"arrow.clockwise", 0xe5d5},                    // refresh
    SymbolEntry{"arrow.counterclockwise", 0xe042},             // replay
    SymbolEntry{"arrow.down", 0xe5db},                         // arrow_downward
    SymbolEntry{"arrow.left.and.right", 0xe8d4},               // swap_horiz
    SymbolEntry{"arrow.left.circle", 0xeaa7},                  // arrow_circle_left
    SymbolEntry{"arrow.right", 0xe5c8},                        // arrow_forward
    SymbolEntry{"arrow.triangle.2.circlepath", 0xe627},        // sync
    SymbolEntry{"arrow.triangle.branch", 0xe0b6},              // call_split
    SymbolEntry{"arrow.up", 0xe5d8},                           // arrow_upward
    SymbolEntry{"arrow.up.and.down", 0xe8d5},                  // swap_vert
    SymbolEntry{"arrow.up.forward", 0xf1e1},                   // north_east
    SymbolEntry{"arrow.up.forward.app", 0xe89e},               // open_in_new
    SymbolEntry{"arrow.up.left.and.arrow.down.right", 0xf1ce}, // open_in_full
    SymbolEntry{"arrow.up.right", 0xf1e1},                     // north_east
    SymbolEntry{"arrow.uturn.backward", 0xe166},               // undo
    SymbolEntry{"arrow.uturn.backward.circle.fill", 0xe8ba},   // settings_backup_restore
    SymbolEntry{"backward.fill", 0xe020},                      // fast_rewind
    SymbolEntry{"bell", 0xe7f5},                               // notifications_none
    SymbolEntry{"bell.fill", 0xe7f4},                          // notifications
    SymbolEntry{"book", 0xea19},                               // menu_book
    SymbolEntry{"cable.connector", 0xefe6},                    // cable
    SymbolEntry{"checklist", 0xe6b1},                          // checklist
    SymbolEntry{"checkmark", 0xe5ca},                          // check
    SymbolEntry{"checkmark.circle", 0xe92d},                   // check_circle_outline
    SymbolEntry{"checkmark.circle.fill", 0xe86c},              // check_circle
    SymbolEntry{"checkmark.seal", 0xef76},                     // verified
    SymbolEntry{"checkmark.square.fill", 0xe834},              // check_box
    SymbolEntry{"chevron.backward", 0xe5cb},                   // chevron_left
    SymbolEntry{"chevron.backward.2", 0xeac3},                 // keyboard_double_arrow_left
    SymbolEntry{"chevron.down", 0xe5cf},                       // expand_more
    SymbolEntry{"chevron.forward", 0xe5cc},                    // chevron_right
    SymbolEntry{"chevron.forward.2", 0xeac9},                  // keyboard_double_arrow_right
    SymbolEntry{"chevron.left", 0xe5cb},                       // chevron_left
    SymbolEntry{"chevron.right", 0xe5cc},                      // chevron_right
    SymbolEntry{"chevron.up", 0xe5ce},                         // expand_less
    SymbolEntry{"chevron.up.chevron.down", 0xe5d7},            // unfold_more
    SymbolEntry{"circle", 0xe836},                             // radio_button_unchecked
    SymbolEntry{"circle.dashed", 0xe9c0},                      // motion_photos_off
    SymbolEntry{"circle.fill", 0xef4a},                        // circle
    SymbolEntry{"clock", 0xe8b5},                              // schedule
    SymbolEntry{"clock.arrow.circlepath", 0xe889},             // history
    SymbolEntry{"command", 0xeae7},                            // keyboard_command_key
    SymbolEntry{"crashes.log", 0xe868},                        // bug_report
    SymbolEntry{"doc", 0xe873},                                // description
    SymbolEntry{"doc.badge.ellipsis", 0xef64},                 // pending
    SymbolEntry{"doc.badge.gearshape", 0xe8b9},                // settings_applications
    SymbolEntry{"ellipsis", 0xe5d3},                           // more_horiz
    SymbolEntry{"ellipsis.circle", 0xef64},                    // pending
    SymbolEntry{"envelope.badge", 0xf18a},                     // mark_email_unread
    SymbolEntry{"exclamationmark.circle", 0xe001},             // error_outline
    SymbolEntry{"exclamationmark.triangle", 0xf083},           // warning_amber
    SymbolEntry{"exclamationmark.triangle.fill", 0xe002},      // warning
    SymbolEntry{"eye", 0xe8f4},                                // visibility
    SymbolEntry{"eye.slash", 0xe8f5},                          // visibility_off
    SymbolEntry{"figure.stand", 0xe84e},                       // accessibility
    SymbolEntry{"folder", 0xe2c7},                             // folder
    SymbolEntry{"forward.fill", 0xe01f},                       // fast_forward
    SymbolEntry{"gearshape", 0xe8b8},                          // settings
    SymbolEntry{"gearshape.2", 0xf05e},                        // settings_suggest
    SymbolEntry{"hifispeaker.fill", 0xe32d},                   // speaker
    SymbolEntry{"house", 0xe88a},                              // home
    SymbolEntry{"info.circle", 0xe88f},                        // info_outline
    SymbolEntry{"keyboard", 0xe312},                           // keyboard
    SymbolEntry{"ladybug", 0xe868},                            // bug_report
    SymbolEntry{"lightbulb", 0xe90f},                          // lightbulb_outline
    SymbolEntry{"macmini.gen2", 0xe30a},                       // computer
    SymbolEntry{"macmini.gen3", 0xe30a},                       // computer
    SymbolEntry{"macpro.gen1", 0xe30a},                        // computer
    SymbolEntry{"macpro.gen2", 0xe30a},                        // computer
    SymbolEntry{"macpro.gen3", 0xe30a},                        // computer
    SymbolEntry{"magnifyingglass", 0xe8b6},                    // search
    SymbolEntry{"mappin", 0xe55f},                             // place
    SymbolEntry{"mappin.slash", 0xe0c7},                       // location_off
    SymbolEntry{"minus", 0xe15b},                              // remove
    SymbolEntry{"minus.circle", 0xe15d},                       // remove_circle_outline
    SymbolEntry{"minus.square.fill", 0xe909},                  // indeterminate_check_box
    SymbolEntry{"music.note.list", 0xe03d},                    // queue_music
    SymbolEntry{"pause.fill", 0xe034},                         // pause
    SymbolEntry{"pencil", 0xe3c9},                             // edit
    SymbolEntry{"person.crop.circle", 0xe853},                 // account_circle
    SymbolEntry{"play.fill", 0xe037},                          // play_arrow
    SymbolEntry{"plus", 0xe145},                               // add
    SymbolEntry{"plus.circle", 0xe148},                        // add_circle_outline
    SymbolEntry{"rectangle.split.3x3", 0xe3ec},                // grid_on
    SymbolEntry{"repeat", 0xe040},                             // repeat
    SymbolEntry{"slash.circle", 0xe14b},                       // block
    SymbolEntry{"slider.horizontal.3", 0xe429},                // tune
    SymbolEntry{"sparkles.rectangle.stack", 0xe661},           // auto_awesome_motion
    SymbolEntry{"speaker.slash", 0xe04f},                      // volume_off
    SymbolEntry{"speaker.slash.fill", 0xe04f},                 // volume_off
    SymbolEntry{"speaker.wave.2", 0xe050},                     // volume_up
    SymbolEntry{"speaker.wave.2.fill", 0xe050},                // volume_up
    SymbolEntry{"square.and.arrow.down", 0xe2c4},              // file_download
    SymbolEntry{"square.and.arrow.up", 0xe6b8},                // ios_share
    SymbolEntry{"square.dashed", 0xe3c2},                      // crop_free
    SymbolEntry{"square.grid.2x2", 0xe9b0},                    // grid_view
    SymbolEntry{"square.stack.3d.up", 0xe53b},                 // layers
    SymbolEntry{"star", 0xe83a},                               // star_border
    SymbolEntry{"star.fill", 0xe838},                          // star
    SymbolEntry{"star.slash", 0xf06f},                         // star_outline
    SymbolEntry{"stop.circle", 0xef71},                        // stop_circle
    SymbolEntry{"stop.circle.fill", 0xef71},                   // stop_circle
    SymbolEntry{"stop.fill", 0xe047},                          // stop
    SymbolEntry{"trash", 0xe872},                              // delete
    SymbolEntry{"tray", 0xe156},                               // inbox
    SymbolEntry{"tray.and.arrow.down", 0xe168},                // move_to_inbox
    SymbolEntry{"tray.and.arrow.up", 0xef5f},                  // outbox
    SymbolEntry{"wand.and.stars", 0xe663},                     // auto_fix_high
    SymbolEntry{"waveform", 0xe1b8},                           // graphic_eq
    SymbolEntry{"waveform.badge.checkmark", 0xe1b8},           // graphic_eq
    SymbolEntry{"waveform.badge.plus", 0xe02e},                // library_add
    SymbolEntry{"waveform.card", 0xe1b8},                      // graphic_eq
    SymbolEntry{"wifi.exclamationmark", 0xe648},               // wifi_off
    SymbolEntry{"x", 0xe5cd},                                  // close
    SymbolEntry{"xmark", 0xe5cd},                              // close
    SymbolEntry{"xmark.circle", 0xe888},                       // highlight_off
    SymbolEntry{"xmark.circle.fill", 0xe5c9},                  // cancel
};

// Comparing neighbours is enough, since the order is transitive: if each name is below the next,
// the whole table ascends. The order is that of the bytes, so a name precedes its own extensions
// ("bell" before "bell.fill"), and a dot sorts before digits and letters.
constexpr bool symbolEntriesSorted()
{
    // Starts at 1 because each step looks back at i - 1; a table of one entry would pass without a
    // comparison.
    for (std::size_t i = 1; i < symbolEntries.size(); ++i) {
        // The strict comparison also rejects repeats: two equal neighbours are not below one
        // another. Swapping "bell" and "bell.fill" fails here too, as "bell.fill" is not less than
        // "bell".
        if (!(symbolEntries[i - 1].name < symbolEntries[i].name)) {
            return false;
        }
    }
    return true;
}
// The binary search in codePoint() depends on this order. A new row put in the wrong place stops
// the build here; without the check, some names would silently not be found at run time.
static_assert(symbolEntriesSorted(), "the symbol table is kept sorted, without repeats");

} // namespace

// Finds the first entry not below the name, then checks that it is the name itself. An unknown
// name is an ordinary result and is not logged, so contains() can probe for names quietly; the
// warning belongs to glyph().
std::optional<char32_t> SymbolTable::codePoint(const QString& name)
{
    // Kept in a named variable because the key below only points into its bytes; a temporary would
    // be gone before the search ran.
    const QByteArray utf8 = name.toUtf8();
    // The length is passed explicitly, so the view covers exactly the converted bytes. An empty
    // name gives an empty key, which lands on the first entry and fails the equality test.
    const std::string_view key(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    const auto found =
        std::lower_bound(symbolEntries.begin(), symbolEntries.end(), key,
                         [](const SymbolEntry& entry, std::string_view wanted) { return entry.name < wanted; });
    // The search yields a position, not a match. For "bell.fil" it stops at "bell.fill", whose
    // name differs; for "zzz" it runs past the last entry, and the end has to be ruled out before
    // the entry is read.
    if (found == symbolEntries.end() || found->name != key) {
        return std::nullopt;
    }
    return found->codePoint;
}

QString SymbolTable::glyph(const QString& name)
{
    // Kept in a local because the conversion below takes the address of the value inside it.
    const std::optional<char32_t> found = codePoint(name);
    if (!found) {
        // Logged on every call with an unknown name, not once per name, so a view that asks again
        // at each repaint repeats the line.
        qCWarning(symbolsLog) << "no icon for the symbol" << name;
        return {};
    }
    // The length of 1 is needed: the pointer leads to a single value with no terminator after it.
    // Every code point in the table is below 0x10000, so the string holds one UTF-16 unit and no
    // surrogate pair.
    return QString::fromUcs4(&*found, 1);
}

QString SymbolTable::fontFamily()
{
    // Looked up once for the process; fontconfig usually knows the family already, and the file
    // makes it certain for a program started without the system's font configuration.
    static const QString family = [] {
        // The font database needs a GUI application, so without one the plain name is returned and
        // no file is touched. That answer is kept like any other: a first call made before the
        // application exists settles the family for the whole process.
        if (qGuiApp == nullptr) {
            return QString::fromLatin1(materialIconsFamily);
        }
        // Adding a font resets the font database's cache: every font the window has resolved so far
        // is matched again, in the middle of the first screen that shows an icon. Known to the
        // system, the family needs no file of ours.
        if (QFontDatabase::hasFamily(QString::fromLatin1(materialIconsFamily))) {
            return QString::fromLatin1(materialIconsFamily);
        }
        // The id is negative when the file is missing or cannot be read as a font. The font stays
        // registered with the application, as nothing here removes it.
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(materialIconsPath));
        // Asks for families only with a valid id, so a failed load and a font that names no family
        // both arrive at the test below as an empty list.
        const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        if (families.isEmpty()) {
            qCWarning(symbolsLog) << "the icon font could not be loaded from" << materialIconsPath;
            // The name is still returned, so callers always get a usable, non-empty family; text
            // set in it then falls to whatever font the system matches. Being part of the one-time
            // lookup, the warning appears at most once.
            return QString::fromLatin1(materialIconsFamily);
        }
        // The name comes from the font itself, so it is the one under which the loaded font can be
        // requested. A file may report several families; the first is taken.
        return families.front();
    }();
    return family;
}

// Builds a new list on each call, in the table's byte order and without repeats. Names that share
// an icon are each listed.
QStringList SymbolTable::names()
{
    QStringList result;
    for (const SymbolEntry& entry : symbolEntries) {
        // A string view promises no terminator, so the size is passed along with the pointer.
        result.append(QString::fromUtf8(entry.name.data(), static_cast<qsizetype>(entry.name.size())));
    }
    return result;
}

} // namespace quenda::uikit
