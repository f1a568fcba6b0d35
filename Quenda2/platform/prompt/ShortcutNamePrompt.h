#pragma once

// The name prompt of a shortcut print: a small window on top of every other ("Name your
// print", 340 × 116), centred on the pointer's screen and activated, so that the name can be
// typed while Pro Tools stays in front. One prompt at a time: asking again closes the open one,
// whose caller gets no name. Main thread only.

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <SystemKit/concurrency/AsyncLatch.h>

#include <memory>
#include <optional>
#include <string>

class QQuickView;

namespace quenda::platform {

class ShortcutNamePrompt : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString label READ label CONSTANT)
    Q_PROPERTY(QString placeholder READ placeholder CONSTANT)
    Q_PROPERTY(QString cancelTitle READ cancelTitle CONSTANT)
    Q_PROPERTY(QString okTitle READ okTitle CONSTANT)

public:
    static constexpr int width = 340;
    static constexpr int height = 116;

    ShortcutNamePrompt();
    ~ShortcutNamePrompt() override;

    // Shows a new prompt and waits: the typed name (perhaps empty), or none when it is cancelled
    // or replaced by a newer prompt.
    static QCoro::Task<std::optional<std::string>> ask();
    // The prompt on screen; null when none is.
    static ShortcutNamePrompt* current();

    static QString title() { return QStringLiteral("Name your print"); }
    static QString label() { return QStringLiteral("Enter your print prefix here:"); }
    static QString placeholder() { return QStringLiteral("Print name"); }
    static QString cancelTitle() { return QStringLiteral("Cancel"); }
    static QString okTitle() { return QStringLiteral("OK"); }

    // OK, or Return: the field's text without blanks and tabs at its ends (line breaks stay).
    Q_INVOKABLE void confirm(const QString& text);
    // Cancel, or Escape.
    Q_INVOKABLE void cancel();
    // Ends the prompt; only the first call counts.
    void finish(std::optional<std::string> name);

    bool isOpen() const { return open_; }
    QQuickView* window() const { return window_.get(); }

    // The text as OK takes it.
    static QString trimmedName(const QString& text);

private:
    void show();

    bool open_ = false;
    std::optional<std::string> result_;
    sk::AsyncLatch done_;
    std::unique_ptr<QQuickView> window_;
    // An ended prompt's window, going once its own key or click handler is done (or with the prompt).
    QPointer<QQuickView> closing_;
};

} // namespace quenda::platform
