// The name prompt of a shortcut print as a person meets it: its own window, typed into and
// answered by keys and clicks.

#include <Quenda2/platform/prompt/ShortcutNamePrompt.h>

#include "support/QmlFixture.h"

#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <optional>
#include <string>

namespace quenda::platform {
namespace {

using quenda::ui::test::QmlFixture;

// The caller of the prompt: what it got back, once it got it.
struct Caller {
    bool resumed = false;
    // Counted apart from the flag, which would look the same after a second resumption.
    int resumptions = 0;
    std::optional<std::string> name;
};

// Holds the caller by reference across the wait, so the Caller must live until the prompt has
// ended. The name is stored before the flag is set, so a set flag means the name can be read.
QCoro::Task<void> askInto(Caller& caller)
{
    caller.name = co_await ShortcutNamePrompt::ask();
    caller.resumed = true;
    ++caller.resumptions;
}

// Drives the real window: open() starts a waiting caller, item() looks up a control by its object
// name, and click() and type() act on it. Each test ends its prompts and then calls settle()
// before it checks what the caller got.
class ShortcutNamePromptTest : public ::testing::Test {
protected:
    // Asks, and waits until the prompt's window shows with the field focused.
    ShortcutNamePrompt& open(Caller& caller)
    {
        // The coroutine runs at once up to its wait, so the prompt is already in place when
        // current() is asked for it below. The task is kept for the fixture's lifetime.
        tasks.push_back(askInto(caller));
        ShortcutNamePrompt* prompt = ShortcutNamePrompt::current();
        EXPECT_NE(prompt, nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(prompt->window()));
        return *prompt;
    }
    static QQuickItem* item(ShortcutNamePrompt& prompt, const char* name)
    {
        QQuickItem* found = QmlFixture::findIn(prompt.window()->rootObject(), QString::fromUtf8(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static void click(ShortcutNamePrompt& prompt, const char* name)
    {
        QQuickItem* button = item(prompt, name);
        // The mouse event needs window coordinates, so the middle of the button is mapped from its
        // own: a button of 80 × 24 is hit at its (40, 12).
        QTest::mouseClick(prompt.window(), Qt::LeftButton, {},
                          button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
    }
    // Letters are typed; a text with blanks or tabs is put in whole (a typed tab moves the focus).
    static void type(ShortcutNamePrompt& prompt, const QString& text)
    {
        QQuickItem* field = item(prompt, "promptNameField");
        field->forceActiveFocus();
        if (text.contains(u' ') || text.contains(u'\t')) {
            // Sets the text without key events, so the case tests the trimming and not the typing.
            field->setProperty("text", text);
            return;
        }
        // Key clicks take a Latin-1 character, so text typed this way has to stay within that
        // range.
        for (const QChar c : text) {
            QTest::keyClick(prompt.window(), c.toLatin1());
        }
    }
    static void settle() { quenda::test::drainEvents(); }

    QmlFixture warnings; // fails the test on any QML warning
    std::vector<QCoro::Task<void>> tasks;
};

TEST_F(ShortcutNamePromptTest, TheWindowIsTheSmallNamedToolWindowOnTopWithAnEmptyFocusedField)
{
    Caller caller;
    ShortcutNamePrompt& prompt = open(caller);
    QQuickView* window = prompt.window();

    EXPECT_EQ(window->title(), QStringLiteral("Name your print"));
    // Numbers written out instead of the class's constants, so that a change to either constant
    // fails here.
    EXPECT_EQ(window->size(), QSize(340, 116));
    EXPECT_TRUE(window->flags().testFlag(Qt::Tool));
    EXPECT_TRUE(window->flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(item(prompt, "promptLabel")->property("text").toString(),
              QStringLiteral("Enter your print prefix here:"));
    QQuickItem* field = item(prompt, "promptNameField");
    EXPECT_TRUE(field->property("text").toString().isEmpty());
    EXPECT_EQ(field->property("placeholderText").toString(), QStringLiteral("Print name"));
    EXPECT_EQ(item(prompt, "promptCancelButton")->property("text").toString(), QStringLiteral("Cancel"));
    EXPECT_EQ(item(prompt, "promptOKButton")->property("text").toString(), QStringLiteral("OK"));
    // Ends the prompt so that its caller is resumed and the shared slot is empty for the next
    // test.
    prompt.cancel();
    settle();
}

TEST_F(ShortcutNamePromptTest, EachAnswerGivesTheCallerWhatItShould)
{
    // The enum has no name, so the rows reach its values through decltype. `expected` keeps two
    // outcomes apart: an empty string for OK on an empty field, and nullopt for a cancel.
    const struct {
        const char* name;
        QString typed;
        enum { ok, returnKey, escape, cancelButton } answer;
        std::optional<std::string> expected;
    } cases[] = {
        {"OK on an empty field", QString(), decltype(cases[0].answer)::ok, std::string()},
        {"OK after blanks and tabs around a word", QStringLiteral("  Drums\t "), decltype(cases[0].answer)::ok,
         std::string("Drums")},
        {"Return in the field", QStringLiteral("Bass"), decltype(cases[0].answer)::returnKey, std::string("Bass")},
        {"Escape", QStringLiteral("Bass"), decltype(cases[0].answer)::escape, std::nullopt},
        {"Cancel", QStringLiteral("Bass"), decltype(cases[0].answer)::cancelButton, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Caller caller;
        ShortcutNamePrompt& prompt = open(caller);
        // Text is typed in the Escape and Cancel cases too, which shows that a cancel discards it.
        type(prompt, c.typed);
        switch (c.answer) {
        case decltype(c.answer)::ok:
            click(prompt, "promptOKButton");
            break;
        case decltype(c.answer)::returnKey:
            QTest::keyClick(prompt.window(), Qt::Key_Return);
            break;
        case decltype(c.answer)::escape:
            QTest::keyClick(prompt.window(), Qt::Key_Escape);
            break;
        case decltype(c.answer)::cancelButton:
            click(prompt, "promptCancelButton");
            break;
        }
        settle();
        EXPECT_TRUE(caller.resumed);
        EXPECT_EQ(caller.name, c.expected);
        // finish() empties the slot whichever way the prompt ended, so every round starts without
        // an open one.
        EXPECT_EQ(ShortcutNamePrompt::current(), nullptr);
    }
}

TEST_F(ShortcutNamePromptTest, BlanksAndTabsAreTrimmedButLineBreaksStay)
{
    // The no-break space and the em space are Unicode space separators, so both go along with the
    // tab and the plain blanks.
    EXPECT_EQ(ShortcutNamePrompt::trimmedName(QStringLiteral(" \t\u00a0Drums \u2003")), QStringLiteral("Drums"));
    // A line feed is a control character and not a separator, so trimming stops at it on both
    // sides.
    EXPECT_EQ(ShortcutNamePrompt::trimmedName(QStringLiteral("\nDrums\n")), QStringLiteral("\nDrums\n"));
    // With blanks only, the first loop moves the start up to the end and nothing is left for the
    // second.
    EXPECT_EQ(ShortcutNamePrompt::trimmedName(QStringLiteral(" \t ")), QString());
}

TEST_F(ShortcutNamePromptTest, ASecondAskClosesTheFirstWhoseCallerGetsNothingAndShowsAFreshPrompt)
{
    Caller first;
    ShortcutNamePrompt& firstPrompt = open(first);
    type(firstPrompt, QStringLiteral("Keys"));

    Caller second;
    // Opening the second prompt calls finish() on the first with no name, so the "Keys" typed
    // there is lost. From here on only secondPrompt is used.
    ShortcutNamePrompt& secondPrompt = open(second);
    settle();

    EXPECT_TRUE(first.resumed);
    EXPECT_EQ(first.name, std::nullopt);
    EXPECT_TRUE(item(secondPrompt, "promptNameField")->property("text").toString().isEmpty());
    // The first prompt leaves the slot before the second enters it, so ending the old one cannot
    // remove the new one.
    EXPECT_EQ(ShortcutNamePrompt::current(), &secondPrompt);
    secondPrompt.confirm(QStringLiteral("Vox"));
    settle();
    EXPECT_EQ(second.name, std::string("Vox"));
}

TEST_F(ShortcutNamePromptTest, ADoubleOKResumesTheCallerOnce)
{
    Caller caller;
    ShortcutNamePrompt& prompt = open(caller);
    prompt.confirm(QStringLiteral("Drums"));
    // Finds the prompt already ended and returns, so "Other" does not overwrite the stored
    // "Drums".
    prompt.confirm(QStringLiteral("Other"));
    settle();

    EXPECT_EQ(caller.resumptions, 1);
    EXPECT_EQ(caller.name, std::string("Drums"));
}

} // namespace
} // namespace quenda::platform
