/*
 * Keeps interface settings per window and lets QML objects reach them through an attached object.
 * Each window has one UiEnvironment as its direct child, made on first request; a shared one
 * supplies the defaults outside a window. An attached object follows its item's window: until
 * there is one, writes collect in a pending environment, and follow() then carries them over to
 * the window's. Signals of whichever environment is current are passed on by the attached object.
 */
#include "UiEnvironment.h"

#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QStandardPaths>

namespace quenda::ui {

namespace {

// Text that is neither a yes nor a no, the empty text included, gives no value, which lets the
// caller fall through to its next source.
std::optional<bool> uiEnvironmentParseFlag(QString text)
{
    text = text.trimmed().toLower();
    if (text == u"1" || text == u"true" || text == u"yes" || text == u"on") {
        return true;
    }
    if (text == u"0" || text == u"false" || text == u"no" || text == u"off") {
        return false;
    }
    return std::nullopt;
}

// Starts with the object itself, then climbs its QObject parents.
QQuickItem* uiEnvironmentNearestItem(QObject* object)
{
    for (; object != nullptr; object = object->parent()) {
        if (auto* item = qobject_cast<QQuickItem*>(object)) {
            return item;
        }
    }
    return nullptr;
}

} // namespace

// The desktop's setting is read here, at creation; afterwards only setReduceMotion changes the
// value.
UiEnvironment::UiEnvironment(QObject* parent) : QObject(parent), m_reduceMotion(desktopReducesMotion()) {}

UiEnvironment* UiEnvironment::forWindow(QWindow* window)
{
    if (window == nullptr) {
        return detached();
    }
    // Only direct children are searched: a pending environment is the child of an attached object,
    // and a deeper search could return that instead.
    if (auto* existing = window->findChild<UiEnvironment*>(QString(), Qt::FindDirectChildrenOnly)) {
        return existing;
    }
    auto* environment = new UiEnvironment(window);
    environment->m_window = window;
    connect(window, &QWindow::widthChanged, environment, [environment] {
        // A width that was set explicitly hides the window's own, so resizing then changes nothing
        // a reader could see.
        if (!environment->m_layoutWidth) {
            emit environment->layoutWidthChanged();
        }
    });
    return environment;
}

UiEnvironment* UiEnvironment::detached()
{
    // Has no window, so its layout width is 0 unless one is set.
    static UiEnvironment* const defaults = new UiEnvironment(qApp);
    return defaults;
}

UiEnvironmentAttached* UiEnvironment::qmlAttachedProperties(QObject* object)
{
    return new UiEnvironmentAttached(object);
}

bool UiEnvironment::desktopReducesMotion()
{
    QStringList texts;
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // The order matters: reducesMotion takes the first usable answer, so the gtk-4.0 file wins
    // over the gtk-3.0 one. A file that cannot be opened is skipped.
    for (const char* folder : {"gtk-4.0", "gtk-3.0"}) {
        QFile file(QDir(config).filePath(QString::fromLatin1(folder) + QStringLiteral("/settings.ini")));
        if (file.open(QIODevice::ReadOnly)) {
            texts.append(QString::fromUtf8(file.readAll()));
        }
    }
    return reducesMotion(qgetenv("QUENDA_REDUCE_MOTION"), texts);
}

// A recognised variable decides alone, so "0" gives false even where GTK has animations off. The
// GTK key has the opposite sense: gtk-enable-animations=0 gives true. With no usable answer
// anywhere, motion is not reduced.
bool UiEnvironment::reducesMotion(const QByteArray& variable, const QStringList& gtkSettingsTexts)
{
    if (const std::optional<bool> flag = uiEnvironmentParseFlag(QString::fromUtf8(variable))) {
        return *flag;
    }
    // MultilineOption lets ^ and $ match at each line, as the whole file is one string. Only the
    // first matching line of a text counts; if its value is unreadable, the next text is tried.
    static const QRegularExpression animations(QStringLiteral(R"(^\s*gtk-enable-animations\s*=\s*(\S+)\s*$)"),
                                               QRegularExpression::MultilineOption);
    for (const QString& text : gtkSettingsTexts) {
        const QRegularExpressionMatch match = animations.match(text);
        if (match.hasMatch()) {
            if (const std::optional<bool> enabled = uiEnvironmentParseFlag(match.captured(1))) {
                return !*enabled;
            }
        }
    }
    return false;
}

// Like the setters below, signals only on a real change, so writing the same value back does not
// set off another round of updates.
void UiEnvironment::setReduceMotion(bool value)
{
    if (m_reduceMotion != value) {
        m_reduceMotion = value;
        emit reduceMotionChanged();
    }
}

void UiEnvironment::setHomeExit(QObject* value)
{
    if (m_homeExit != value) {
        m_homeExit = value;
        emit homeExitChanged();
    }
}

void UiEnvironment::setUsesPanelChrome(bool value)
{
    if (m_usesPanelChrome != value) {
        m_usesPanelChrome = value;
        emit usesPanelChromeChanged();
    }
}

void UiEnvironment::setEscapeAsksHome(bool value)
{
    if (m_escapeAsksHome != value) {
        m_escapeAsksHome = value;
        emit escapeAsksHomeChanged();
    }
}

double UiEnvironment::layoutWidth() const
{
    if (m_layoutWidth) {
        return *m_layoutWidth;
    }
    return m_window ? m_window->width() : 0.0;
}

void UiEnvironment::setLayoutWidth(double value)
{
    // Compares effective widths. Setting 800 on a window already 800 wide emits nothing, yet pins
    // the width: later resizes no longer affect it until resetLayoutWidth.
    const double before = layoutWidth();
    m_layoutWidth = value;
    if (before != value) {
        emit layoutWidthChanged();
    }
}

void UiEnvironment::resetLayoutWidth()
{
    // Dropping the set width uncovers the window's current one, so the signal is due only if those
    // two differ.
    const double before = layoutWidth();
    m_layoutWidth.reset();
    if (before != layoutWidth()) {
        emit layoutWidthChanged();
    }
}

UiEnvironmentAttached::UiEnvironmentAttached(QObject* attachee) : QObject(attachee)
{
    if (auto* window = qobject_cast<QWindow*>(attachee)) {
        follow(window);
    } else if (auto* item = uiEnvironmentNearestItem(attachee)) {
        // An item, or a non-visual object inside one: the item's window.
        follow(item->window());
        // The item may join, leave or change windows later, and each move passes through follow().
        // A window as attachee needs no such connection.
        connect(item, &QQuickItem::windowChanged, this, [this](QQuickWindow* window) { follow(window); });
    } else {
        follow(nullptr);
    }
}

// The window's environment comes first, then values written while there was none, then the shared
// defaults.
UiEnvironment* UiEnvironmentAttached::environment() const
{
    if (m_environment) {
        return m_environment.data();
    }
    return m_pending != nullptr ? m_pending : UiEnvironment::detached();
}

// Gives the environment a setter should write to, and notes which value is about to be written if
// that is the pending one.
UiEnvironment* UiEnvironmentAttached::writable(Written value)
{
    if (m_environment) {
        return m_environment.data();
    }
    if (m_pending == nullptr) {
        const UiEnvironment* defaults = UiEnvironment::detached();
        m_pending = new UiEnvironment(this);
        // Starting from the defaults keeps the values not written reading as before. The copies
        // set no bit in m_written, and they precede listenTo, so they cause no signals here.
        m_pending->setReduceMotion(defaults->reduceMotion());
        m_pending->setHomeExit(defaults->homeExit());
        m_pending->setUsesPanelChrome(defaults->usesPanelChrome());
        m_pending->setEscapeAsksHome(defaults->escapeAsksHome());
        listenTo(m_pending);
    }
    m_written |= static_cast<int>(value);
    return m_pending;
}

void UiEnvironmentAttached::follow(QWindow* window)
{
    UiEnvironment* next = window != nullptr ? UiEnvironment::forWindow(window) : nullptr;
    // The same window again needs nothing. With no window before or after, it goes on only if a
    // pending environment exists, to announce its values.
    if (next == m_environment && (next != nullptr || m_pending == nullptr)) {
        return;
    }
    if (m_environment) {
        // Without this, changes in the window just left would still be passed on.
        disconnect(m_environment, nullptr, this, nullptr);
    }
    m_environment = next;
    if (next == nullptr) {
        // Out of a window again: the defaults, until something is written.
        emitAll();
        return;
    }
    if (m_pending != nullptr) {
        // Only values really written are carried over. If just homeExit was written early, the
        // window keeps its own reduceMotion rather than getting the default copied into the
        // pending environment.
        const auto written = [this](Written value) { return (m_written & static_cast<int>(value)) != 0; };
        if (written(Written::reduceMotion)) {
            next->setReduceMotion(m_pending->reduceMotion());
        }
        if (written(Written::homeExit)) {
            next->setHomeExit(m_pending->homeExit());
        }
        if (written(Written::usesPanelChrome)) {
            next->setUsesPanelChrome(m_pending->usesPanelChrome());
        }
        if (written(Written::escapeAsksHome)) {
            next->setEscapeAsksHome(m_pending->escapeAsksHome());
        }
        if (written(Written::layoutWidth)) {
            next->setLayoutWidth(m_pending->layoutWidth());
        }
        // Pointers to the pending environment end here. Clearing the bits lets writes made after
        // leaving the window start afresh.
        delete m_pending;
        m_pending = nullptr;
        m_written = 0;
    }
    // Connected only after the transfer, so the setters above do not signal through this object as
    // well; emitAll then announces each value once.
    listenTo(next);
    emitAll();
}

void UiEnvironmentAttached::listenTo(UiEnvironment* environment)
{
    connect(environment, &UiEnvironment::reduceMotionChanged, this, &UiEnvironmentAttached::reduceMotionChanged);
    connect(environment, &UiEnvironment::homeExitChanged, this, &UiEnvironmentAttached::homeExitChanged);
    connect(environment, &UiEnvironment::usesPanelChromeChanged, this, &UiEnvironmentAttached::usesPanelChromeChanged);
    connect(environment, &UiEnvironment::escapeAsksHomeChanged, this, &UiEnvironmentAttached::escapeAsksHomeChanged);
    connect(environment, &UiEnvironment::layoutWidthChanged, this, &UiEnvironmentAttached::layoutWidthChanged);
}

// Sent without comparing old and new values: after a switch of environment any of them may differ,
// so bindings read them all again.
void UiEnvironmentAttached::emitAll()
{
    emit environmentChanged();
    emit reduceMotionChanged();
    emit homeExitChanged();
    emit usesPanelChromeChanged();
    emit escapeAsksHomeChanged();
    emit layoutWidthChanged();
}

} // namespace quenda::ui
