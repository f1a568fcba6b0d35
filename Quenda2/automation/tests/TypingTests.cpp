#include <Quenda2/automation/accessibility/AXUIAutomator.h>

#include <SystemKit/events/EventPosting.h>
#include <SystemKit/events/KeyEvent.h>
#include <SystemKit/events/KeyboardLayout.h>
#include <SystemKit/time/VirtualTime.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using quenda::AXUIAutomator;
using sk::EventTarget;
using sk::EventType;
using sk::PostedEvent;
namespace flags = sk::eventFlags;
namespace key = sk::keyCode;

// One posted event, where it went, and when on the test's virtual clock.
struct Posted {
    PostedEvent event;
    EventTarget target;
    std::chrono::milliseconds at{0};

    bool operator==(const Posted&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Posted& posted)
{
    out << posted.event << " to ";
    if (posted.target.pid) {
        out << "pid " << *posted.target.pid;
    } else {
        out << "the HID tap";
    }
    return out << " at " << posted.at.count() << " ms";
}

class RecordingSink final : public sk::EventSink {
public:
    explicit RecordingSink(const sk::VirtualTime& time) : time_(time), start_(time.monotonicNow()) {}

    void post(const PostedEvent& event, const EventTarget& target) override
    {
        const std::lock_guard lock(mutex_);
        posted_.push_back(
            {event, target, std::chrono::duration_cast<std::chrono::milliseconds>(time_.monotonicNow() - start_)});
    }
    std::vector<Posted> posted() const
    {
        const std::lock_guard lock(mutex_);
        return posted_;
    }

private:
    const sk::VirtualTime& time_;
    const sk::MonotonicInstant start_;
    mutable std::mutex mutex_;
    std::vector<Posted> posted_;
};

// Builders of the expected events, all to one target.
struct Expect {
    EventTarget target;

    Posted down(sk::KeyCode code, sk::EventFlags f, int ms) const
    {
        return {PostedEvent::key(EventType::keyDown, code, f), target, std::chrono::milliseconds(ms)};
    }
    Posted up(sk::KeyCode code, sk::EventFlags f, int ms) const
    {
        return {PostedEvent::key(EventType::keyUp, code, f), target, std::chrono::milliseconds(ms)};
    }
    std::vector<Posted> plain(sk::KeyCode code, int ms) const { return {down(code, 0, ms), up(code, 0, ms)}; }
    // Shift down, 4 ms, the key with Shift, 4 ms, Shift up.
    std::vector<Posted> shifted(sk::KeyCode code, int ms) const
    {
        return {down(key::shift, flags::shift, ms), down(code, flags::shift, ms + 4), up(code, flags::shift, ms + 4),
                up(key::shift, flags::none, ms + 8)};
    }
    std::vector<Posted> character(std::u16string units, int ms) const
    {
        return {{PostedEvent::unicode(EventType::keyDown, units), target, std::chrono::milliseconds(ms)},
                {PostedEvent::unicode(EventType::keyUp, units), target, std::chrono::milliseconds(ms)}};
    }
};

std::vector<Posted> joined(std::initializer_list<std::vector<Posted>> parts)
{
    std::vector<Posted> all;
    for (const auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// Typing on the US layout (taken afresh for each test), recording every event on virtual time.
class Typing : public testing::Test {
protected:
    Typing() { AXUIAutomator::resetKeyboardLayoutMap(); }
    ~Typing() override { AXUIAutomator::resetKeyboardLayoutMap(); }

    std::chrono::milliseconds elapsed() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(time.monotonicNow() - start);
    }

    sk::ScopedKeyboardLayout layout{sk::KeyboardLayout::usAnsi()};
    sk::VirtualTime time;
    const sk::MonotonicInstant start = time.monotonicNow();
    std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>(time);
    sk::ScopedEventSink installed{sink};
};

TEST_F(Typing, EachCharacterIsItsLayoutKeyWithShiftFramingOrACharacterCarryingPair)
{
    struct Case {
        std::string description;
        std::string text;
        std::optional<sk::ProcessId> pid;
        std::vector<Posted> expected;
        int totalMs;
    };
    const Expect tap{EventTarget::hidTap()};
    const Expect proTools{EventTarget::process(777)};
    const std::vector<Case> cases{
        {"a lower-case letter", "a", std::nullopt, tap.plain(key::a, 0), 12},
        {"a capital letter: Shift around the key", "A", std::nullopt, tap.shifted(key::a, 0), 20},
        {"to a process, every event", "Hi!", 777,
         joined({proTools.shifted(key::h, 0), proTools.plain(key::i, 20), proTools.shifted(key::digit1, 32)}), 52},
        {"a character a key gives without Shift never takes Shift", "+", std::nullopt, tap.plain(key::keypadPlus, 0),
         12},
        {"of two keys the lower code", "1 .", std::nullopt,
         joined({tap.plain(key::digit1, 0), tap.plain(key::space, 12), tap.plain(key::period, 24)}), 36},
        {"an accented letter, precomposed", "\u00E9", std::nullopt, tap.character(u"\u00E9", 0), 12},
        {"an accented letter, decomposed: one pair", "e\u0301", std::nullopt, tap.character(u"e\u0301", 0), 12},
        {"an emoji: both surrogates in one pair", "\U0001F44D", std::nullopt, tap.character(u"\U0001F44D", 0), 12},
        {"a joined emoji: one pair", "\U0001F468\u200D\U0001F469\u200D\U0001F467", std::nullopt,
         tap.character(u"\U0001F468\u200D\U0001F469\u200D\U0001F467", 0), 12},
        {"control characters post nothing and do not pause", "a\tb\r\nc\x1b\x7f\u0085\u009f", std::nullopt,
         joined({tap.plain(key::a, 0), tap.plain(key::b, 12), tap.plain(key::c, 24)}), 36},
        {"a name made of control characters", "\n\r\t", std::nullopt, {}, 0},
        {"an empty text", "", std::nullopt, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        // GIVEN a fresh recording
        sk::VirtualTime caseTime;
        const auto caseSink = std::make_shared<RecordingSink>(caseTime);
        const sk::ScopedEventSink caseInstalled(caseSink);
        const auto caseStart = caseTime.monotonicNow();
        // WHEN the text is typed
        AXUIAutomator::typeText(c.text, c.pid, caseTime);
        // THEN these events went out at these moments, and the call held the thread this long
        EXPECT_EQ(caseSink->posted(), c.expected);
        EXPECT_EQ(caseTime.monotonicNow() - caseStart, std::chrono::milliseconds(c.totalMs));
    }
}

TEST_F(Typing, WithoutLayoutDataEveryCharacterIsACharacterCarryingPairFollowedByItsPause)
{
    // GIVEN an input source without key-layout data when typing first needs the layout
    const sk::ScopedKeyboardLayout noData(sk::KeyboardLayout::withoutData());
    AXUIAutomator::resetKeyboardLayoutMap();
    // WHEN "aB" is typed
    AXUIAutomator::typeText("aB", std::nullopt, time);
    // THEN each letter went as its character, 12 ms apart
    const Expect tap{EventTarget::hidTap()};
    EXPECT_EQ(sink->posted(), joined({tap.character(u"a", 0), tap.character(u"B", 12)}));
    EXPECT_EQ(elapsed(), 24ms);
}

TEST_F(Typing, TheLayoutIsTakenOnceAndALaterChangeIsNotSeen)
{
    // GIVEN typing has once used the US layout
    AXUIAutomator::typeText("a", std::nullopt, time);
    // WHEN the current layout changes afterwards
    const sk::ScopedKeyboardLayout noData(sk::KeyboardLayout::withoutData());
    AXUIAutomator::typeText("a", std::nullopt, time);
    // THEN typing still uses the US keys
    const Expect tap{EventTarget::hidTap()};
    EXPECT_EQ(sink->posted(), joined({tap.plain(key::a, 0), tap.plain(key::a, 12)}));
    // AND only after the kept layout is forgotten does it see the new one
    AXUIAutomator::resetKeyboardLayoutMap();
    AXUIAutomator::typeText("a", std::nullopt, time);
    EXPECT_EQ(sink->posted().back(), tap.character(u"a", 24).back());
}

TEST_F(Typing, AKeyPressIsADownAndAnUpWithTheFlagsToTheProcessOrTheHidTap)
{
    struct Case {
        std::string description;
        sk::KeyCode code;
        sk::EventFlags flags;
        std::optional<sk::ProcessId> pid;
    };
    const std::vector<Case> cases{
        {"Escape to Pro Tools", key::escape, flags::none, 4242},
        {"Command-period through the HID tap", key::period, flags::command, std::nullopt},
        {"keypad Enter to Pro Tools", key::keypadEnter, flags::none, 4242},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        sk::VirtualTime caseTime;
        const auto caseSink = std::make_shared<RecordingSink>(caseTime);
        const sk::ScopedEventSink caseInstalled(caseSink);
        // WHEN the key is pressed
        AXUIAutomator::pressKey(c.code, c.flags, c.pid);
        // THEN a down and an up, both with the flags, went only where it was aimed, with no pause
        const Expect to{EventTarget{c.pid}};
        EXPECT_EQ(caseSink->posted(), (std::vector<Posted>{to.down(c.code, c.flags, 0), to.up(c.code, c.flags, 0)}));
    }
    // AND the keyboard events share one source of the HID system's state
    EXPECT_EQ(&AXUIAutomator::hidEventSource(), &AXUIAutomator::hidEventSource());
    EXPECT_EQ(AXUIAutomator::hidEventSource().stateId, 1);
}

TEST_F(Typing, UnicodeTypingGoesAsCharactersToTheHidTapWithoutPauses)
{
    // WHEN a name with a mapped letter, an accent, an emoji and a stray Return is typed as characters
    AXUIAutomator::typeUnicodeText("a\u00E9\r\U0001F44D");
    // THEN every character went as a character-carrying pair through the HID tap, at once, and
    // the Return went nowhere
    const Expect tap{EventTarget::hidTap()};
    EXPECT_EQ(sink->posted(),
              joined({tap.character(u"a", 0), tap.character(u"\u00E9", 0), tap.character(u"\U0001F44D", 0)}));
    EXPECT_EQ(elapsed(), 0ms);
    // AND an empty text posts nothing
    AXUIAutomator::typeUnicodeText("");
    EXPECT_EQ(sink->posted().size(), 6u);
}

TEST_F(Typing, ClicksArePressAndReleaseOfTheirButtonAtThePointThroughTheHidTap)
{
    const sk::ScreenPoint point{412.5, 96};
    // WHEN a left click with Command and a plain right click are made
    AXUIAutomator::click(flags::command, point);
    AXUIAutomator::rightClick(flags::none, point);
    // THEN each is a down and an up of its type and button at the point, with its flags
    const auto mouse = [&point](EventType type, std::int32_t button, sk::EventFlags f) {
        return Posted{PostedEvent::mouse(type, button, point, f), EventTarget::hidTap(), 0ms};
    };
    EXPECT_EQ(sink->posted(), (std::vector<Posted>{
                                  mouse(EventType::leftMouseDown, sk::mouseButton::left, flags::command),
                                  mouse(EventType::leftMouseUp, sk::mouseButton::left, flags::command),
                                  mouse(EventType::rightMouseDown, sk::mouseButton::right, flags::none),
                                  mouse(EventType::rightMouseUp, sk::mouseButton::right, flags::none),
                              }));
    // AND the numbering is the platform's: left down 1, up 2; right down 3, up 4
    EXPECT_EQ(static_cast<int>(sink->posted()[2].event.type), 3);
    EXPECT_EQ(sink->posted()[2].event.button, 1);
}

} // namespace
