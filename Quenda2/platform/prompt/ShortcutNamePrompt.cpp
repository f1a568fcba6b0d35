/*
 * Runs a one-question window as a coroutine. ask() puts a new prompt in a single shared slot,
 * shows it and suspends on the prompt's latch. Confirming, cancelling and being replaced all end
 * in finish(), which stores the answer, retires the window, empties the slot and opens the latch.
 * The slot and the suspended ask() share ownership, so the prompt outlives its place in the slot.
 */
#include <Quenda2/platform/prompt/ShortcutNamePrompt.h>

#include <QCursor>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickView>
#include <QScreen>

namespace quenda::platform {

namespace {

std::shared_ptr<ShortcutNamePrompt>& currentPrompt()
{
    static std::shared_ptr<ShortcutNamePrompt> prompt;
    return prompt;
}

// The Unicode space separators and the tab; line breaks are kept.
bool isBlank(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

} // namespace

ShortcutNamePrompt::ShortcutNamePrompt() = default;

ShortcutNamePrompt::~ShortcutNamePrompt()
{
    // The window's bindings read the prompt: it goes first.
    delete closing_.data();
}

ShortcutNamePrompt* ShortcutNamePrompt::current()
{
    return currentPrompt().get();
}

QCoro::Task<std::optional<std::string>> ShortcutNamePrompt::ask()
{
    // A copy of the pointer, because finish() empties the slot while the old prompt is still
    // running.
    if (const std::shared_ptr<ShortcutNamePrompt> open = currentPrompt()) {
        open->finish(std::nullopt);
    }
    const auto prompt = std::make_shared<ShortcutNamePrompt>();
    currentPrompt() = prompt;
    prompt->show();
    co_await prompt->done_.wait();
    co_return prompt->result_;
}

void ShortcutNamePrompt::show()
{
    open_ = true;
    window_.reset(new QQuickView());
    QQuickView& view = *window_;
    view.setTitle(title());
    view.setFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    view.setColor(Qt::transparent);
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    // Has to precede setSource(), which creates the root object with these properties.
    view.setInitialProperties({{QStringLiteral("prompt"), QVariant::fromValue(this)}});
    view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Quenda/ShortcutPrompt/ShortcutNamePromptView.qml")));
    view.setObjectName(QStringLiteral("shortcutNamePrompt"));
    view.resize(width, height);
    view.setMinimumSize(view.size());
    view.setMaximumSize(view.size());
    // Null when the pointer is on no screen.
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen != nullptr) {
        const QRect area = screen->availableGeometry();
        view.setScreen(screen);
        // On a 1920 × 1080 area at the origin the centre is (959, 539), so the window goes to
        // (789, 481).
        view.setPosition(area.center() - QPoint(width / 2, height / 2));
    }
    view.show();
    view.raise();
    view.requestActivate();
}

QString ShortcutNamePrompt::trimmedName(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text[start])) {
        ++start;
    }
    while (end > start && isBlank(text[end - 1])) {
        --end;
    }
    return text.mid(start, end - start);
}

void ShortcutNamePrompt::confirm(const QString& text)
{
    // An empty field gives an empty string, which differs from the nullopt of a cancel.
    finish(trimmedName(text).toStdString());
}

void ShortcutNamePrompt::cancel()
{
    finish(std::nullopt);
}

void ShortcutNamePrompt::finish(std::optional<std::string> name)
{
    if (!open_) {
        return;
    }
    // Cleared before the window is touched, so a call arriving while it hides returns above.
    open_ = false;
    result_ = std::move(name);
    // It may be ended from one of its window's own handlers: the window goes once they are done.
    if (window_) {
        window_->hide();
        closing_ = window_.release();
        closing_->deleteLater();
    }
    if (currentPrompt().get() == this) {
        // The waiting caller keeps this prompt alive until it resumes.
        currentPrompt().reset();
    }
    // Last, since the resumed caller reads result_ and may drop the final reference to this
    // prompt.
    done_.open();
}

} // namespace quenda::platform
