/*
 * Drives TimecodeFieldModel, a timecode entry of four cells with a raw text field to fall back on,
 * as a screen would: setCell for typing and pasting, setFocusedCell for focus moves, setText for a
 * text from outside. An edit that changes the value writes the text at once, while tidying the
 * digits shown in the cells waits for a focus move. Recorded signals tell a write from an edit
 * that left the text alone. The last test checks random edits against the rule that what the field
 * writes is empty or canonical.
 */
#include <Quenda2/ui/TimecodeField.h>

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using quenda::ui::TimecodeFieldModel;
using quenda::ui::TimecodeFieldText;

// Cell indices in the left-to-right order of cells(). The model takes plain ints, with -1 for no
// cell.
constexpr int tcHours = 0;
constexpr int tcMinutes = 1;
constexpr int tcSeconds = 2;
constexpr int tcFrames = 3;

// Every text the field wrote, in order: what the screen sees.
struct TimecodeWrites {
    // The lambda holds this and stays connected while the field lives, so a recorder must not be
    // copied or moved, and the field must not change its text once the recorder is gone. A text
    // set before the recorder is made is not in the list.
    explicit TimecodeWrites(TimecodeFieldModel& field)
    {
        QObject::connect(&field, &TimecodeFieldModel::textChanged, &field,
                         [this, &field] { texts.append(field.text()); });
    }
    QStringList texts;
};

// Types `keys` into a cell one keystroke at a time, as a text field hands each edit over.
void typeIntoTimecodeCell(TimecodeFieldModel& field, int component, const QString& keys)
{
    // Each key is appended to what the cell holds at that moment, so "7" then "5" arrive as "7"
    // and "75". The keys keep going to the given cell even if the focus jumps on the way.
    for (const QChar key : keys) {
        field.setCell(component, field.cells()[component] + key);
    }
}

TEST(TimecodeField, StartsEmptyWithTheGivenCaptionAndItsLabels)
{
    TimecodeFieldModel field(QStringLiteral("Start"), QString());
    EXPECT_EQ(field.cells(), (QStringList{"", "", "", ""}));
    EXPECT_EQ(field.text(), "");
    EXPECT_EQ(field.lastWritten(), "");
    EXPECT_FALSE(field.dropFrame());
    EXPECT_EQ(field.focusedCell(), -1);
    EXPECT_FALSE(field.showsRawField());
    EXPECT_FALSE(field.rawFieldFocused());
    EXPECT_EQ(field.accessibleName(), "Start timecode");
    EXPECT_EQ(field.cellAccessibleNames(),
              (QStringList{"Start hours", "Start minutes", "Start seconds", "Start frames"}));
    EXPECT_EQ(field.separators(), (QStringList{":", ":", ":"}));
    EXPECT_EQ(field.cellWidths(), (QList<qreal>{33, 33, 33, 33}));
    EXPECT_EQ(field.separatorWidth(), 8);
    // Equals four cells and three separators, 4 * 33 + 3 * 8 = 156, with the spacing of 5 not
    // counted.
    EXPECT_EQ(field.rawFieldMaximumWidth(), 156);
    EXPECT_EQ(field.rawFieldPlaceholder(), "00:00:00:00");
    EXPECT_EQ(field.spacing(), 5);
}

TEST(TimecodeField, TypingFiveThenNineIntoMinutesWritesEachStepAndMovesOnAfterTheSecondDigit)
{
    TimecodeFieldModel field;
    TimecodeWrites writes(field);
    field.setFocusedCell(tcMinutes);

    field.setCell(tcMinutes, QStringLiteral("5"));
    EXPECT_EQ(field.focusedCell(), tcMinutes);
    field.setCell(tcMinutes, QStringLiteral("59"));

    // The first digit already writes a full text, with the empty cells counted as 0, but those
    // cells themselves stay empty.
    EXPECT_EQ(writes.texts, (QStringList{"00:05:00:00", "00:59:00:00"}));
    EXPECT_EQ(field.focusedCell(), tcSeconds);
    EXPECT_EQ(field.cells(), (QStringList{"", "59", "", ""}));
}

TEST(TimecodeField, OnlyATabRightAfterTheFocusJumpedIsSpentOnTheJump)
{
    // GIVEN a field where the user types, then presses Tab in one cell
    struct Case {
        const char* name;
        std::function<void(TimecodeFieldModel&)> steps;
        int tabIn;
        bool spent;
    };
    // The second 0 completes the hours and the focus jumps to minutes by itself. A user who then
    // presses Tab from habit would skip minutes if the window moved the focus once more.
    const auto jumpFromHours = [](TimecodeFieldModel& field) {
        field.setFocusedCell(tcHours);
        typeIntoTimecodeCell(field, tcHours, QStringLiteral("00"));
    };
    const Case cases[] = {
        {"right after the jump", jumpFromHours, tcMinutes, true},
        {"after a digit in the cell jumped to",
         [&](TimecodeFieldModel& field) {
             jumpFromHours(field);
             // One digit in the new cell is enough to show that the user has noticed the jump, so
             // a Tab now has to move on.
             field.setCell(tcMinutes, QStringLiteral("4"));
         },
         tcMinutes, false},
        {"after the focus left and came back",
         [&](TimecodeFieldModel& field) {
             jumpFromHours(field);
             // Returning to minutes by explicit focus changes leaves the same cell focused as
             // after the jump, so the model has to remember the jump itself, not just compare
             // cells.
             field.setFocusedCell(tcHours);
             field.setFocusedCell(tcMinutes);
         },
         tcMinutes, false},
        {"after a Tab already spent",
         [&](TimecodeFieldModel& field) {
             jumpFromHours(field);
             // The question changes state: the first call uses up the jump, so a second one in the
             // same cell answers false.
             field.absorbsTab(tcMinutes);
         },
         tcMinutes, false},
        {"in a cell the focus did not jump to",
         [](TimecodeFieldModel& field) {
             field.setFocusedCell(tcSeconds);
             field.setCell(tcSeconds, QStringLiteral("4"));
         },
         tcSeconds, false},
        {"after two digits in frames, which jump nowhere",
         [](TimecodeFieldModel& field) {
             field.setFocusedCell(tcFrames);
             typeIntoTimecodeCell(field, tcFrames, QStringLiteral("12"));
         },
         tcFrames, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimecodeFieldModel field;
        c.steps(field);
        // Taken after the steps, since they move the focus themselves.
        const int focusBefore = field.focusedCell();

        // WHEN the Tab is pressed, THEN it is spent only right after a jump, and the model
        // never moves the focus for it (the window does, for a Tab not spent)
        EXPECT_EQ(field.absorbsTab(c.tabIn), c.spent);
        EXPECT_EQ(field.focusedCell(), focusBefore);
    }
}

TEST(TimecodeField, SeventyFiveMinutesIsWrittenAsFiftyNineAndShownSoOnceFocusMoves)
{
    TimecodeFieldModel field;
    field.setFocusedCell(tcMinutes);
    QStringList cellsWhenFocusMoved;
    // Captures the cells at the moment of the signal, which shows whether they are tidied before
    // or after the focus is announced.
    QObject::connect(&field, &TimecodeFieldModel::focusedCellChanged, &field,
                     [&] { cellsWhenFocusMoved = field.cells(); });

    typeIntoTimecodeCell(field, tcMinutes, QStringLiteral("75"));

    EXPECT_EQ(field.text(), "00:59:00:00");
    // The order is text, focus, cells: the text is clamped to 59 on the second digit, the focus
    // change is announced while the cell still reads 75, and only then is the cell rewritten.
    EXPECT_EQ(cellsWhenFocusMoved, (QStringList{"", "75", "", ""}));
    EXPECT_EQ(field.focusedCell(), tcSeconds);
    EXPECT_EQ(field.cells(), (QStringList{"", "59", "", ""}));
}

TEST(TimecodeField, AThirdDigitIsReadWholeStaysUntilFocusMovesAndDoesNotMoveFocus)
{
    TimecodeFieldModel field;
    field.setFocusedCell(tcHours);
    typeIntoTimecodeCell(field, tcHours, QStringLiteral("01"));
    ASSERT_EQ(field.focusedCell(), tcMinutes);
    // The second digit moved the focus to minutes, so it has to be brought back before a third
    // digit can be typed into hours.
    field.setFocusedCell(tcHours);

    // All three digits are read as one number, so 012 gives 12 and not the 01 of its first two
    // digits.
    field.setCell(tcHours, QStringLiteral("012"));

    EXPECT_EQ(field.text(), "12:00:00:00");
    EXPECT_EQ(field.focusedCell(), tcHours);
    EXPECT_EQ(field.cells()[tcHours], "012");
    // Dropping the focus altogether tidies the cell just as moving to another cell does.
    field.setFocusedCell(-1);
    EXPECT_EQ(field.cells()[tcHours], "12");
}

TEST(TimecodeField, ACellStillBeingTypedKeepsItsDigitsWhileTheTextIsWritten)
{
    TimecodeFieldModel field;
    field.setFocusedCell(tcFrames);
    field.setCell(tcFrames, QStringLiteral("1"));
    EXPECT_EQ(field.text(), "00:00:00:01");
    EXPECT_EQ(field.cells()[tcFrames], "1");
    field.setCell(tcFrames, QStringLiteral("12"));
    EXPECT_EQ(field.focusedCell(), tcFrames); // frames is the last cell: focus stays
    field.setCell(tcFrames, QStringLiteral("123"));
    // 123 is above the largest frame value the field accepts, so the text holds 99 while the cell
    // keeps what was typed.
    EXPECT_EQ(field.text(), "00:00:00:99");
    EXPECT_EQ(field.cells()[tcFrames], "123");
}

TEST(TimecodeField, DroppedCharactersLeaveTheDigitsInTheCellAndWriteNothing)
{
    // Characters are filtered, not parsed as a number: "1e3" leaves 13 rather than 1000, and "1.5"
    // leaves 15. The last row's literal is split because a hex escape swallows the hex digits that
    // follow it, so a joined 1 would become part of the escape.
    const struct {
        const char* typed;
        const char* cell;
    } cases[] = {
        {"1a", "1"},
        {"a1", "1"},
        {"1 ", "1"},
        {"-1", "1"},
        {"+1", "1"},
        {"1e3", "13"},
        {"inf", ""},
        {"nan", ""},
        {"1.5", "15"},
        {"\n1", "1"},
        {"\xF0\x9F\x8E\xB5"
         "1",
         "1"},
    };
    for (const auto& c : cases) {
        TimecodeFieldModel field;
        field.setCell(tcMinutes, QStringLiteral("1"));
        ASSERT_EQ(field.text(), "00:01:00:00");
        TimecodeWrites writes(field);
        int cellNotices = 0;
        QObject::connect(&field, &TimecodeFieldModel::cellsChanged, &field, [&] { ++cellNotices; });

        field.setCell(tcMinutes, QString::fromUtf8(c.typed));

        EXPECT_EQ(field.cells()[tcMinutes], c.cell) << c.typed;
        // An edit that loses characters writes nothing even when the remaining digits differ from
        // before: after "1e3" the cell holds 13 while the text still says one minute.
        EXPECT_TRUE(writes.texts.isEmpty()) << c.typed;
        EXPECT_EQ(field.text(), "00:01:00:00") << c.typed;
        // The notice is needed even when the cell ends up with the "1" it had, because the text
        // input on the screen still shows "1a" and has to be set back.
        EXPECT_GE(cellNotices, 1) << c.typed; // the cell shows its digits, not what was typed
    }
}

TEST(TimecodeField, ANumeralOtherThanAnAsciiDigitIsRefusedAndTheCellShowsItsEarlierText)
{
    // Here the whole edit is refused, unlike a letter, which is merely dropped. The rows without
    // an ASCII digit show the difference: dropping would leave the cell empty, but it keeps its
    // "1".
    const char* const typed[] = {
        "1\u0663",           // Arabic-Indic three
        "\u0661",            // Arabic-Indic one alone
        "1\u06F3",           // extended Arabic-Indic
        "1\u0969",           // Devanagari three
        "1\uFF13",           // full-width three
        "\uFF11\uFF12",      // full-width 12
        "1\u00B3",           // superscript three
        "1\u2083",           // subscript three
        "1\u00BD",           // one half
        "\u216B",            // Roman numeral twelve
        "1\u2462",           // circled three
        "1\xF0\x9D\x9F\x91", // mathematical bold three
    };
    for (const char* text : typed) {
        TimecodeFieldModel field;
        field.setCell(tcSeconds, QStringLiteral("1"));
        TimecodeWrites writes(field);
        int cellNotices = 0;
        QObject::connect(&field, &TimecodeFieldModel::cellsChanged, &field, [&] { ++cellNotices; });

        field.setCell(tcSeconds, QString::fromUtf8(text));

        EXPECT_EQ(field.cells()[tcSeconds], "1") << text;
        EXPECT_EQ(field.text(), "00:00:01:00") << text;
        EXPECT_TRUE(writes.texts.isEmpty()) << text;
        EXPECT_EQ(cellNotices, 1) << text;
    }
}

TEST(TimecodeField, DigitsBeyondSixtyFourBitsClampToTheTopOfTheRange)
{
    TimecodeFieldModel field;
    // Too large for a 64-bit integer, so the conversion must neither wrap round nor fail to 0.
    field.setCell(tcHours, QStringLiteral("99999999999999999999999999"));
    EXPECT_EQ(field.text(), "99:00:00:00");
    // 400 nines exceed even a double, whose largest value is about 1.8e308. Seconds still clamp to
    // their own limit, 59.
    field.setCell(tcSeconds, QString(400, QLatin1Char('9')));
    EXPECT_EQ(field.text(), "99:00:59:00");
    field.setFocusedCell(tcFrames);
    // The focus change replaces the long digit strings by the clamped values and leaves the cells
    // that were not filled empty.
    EXPECT_EQ(field.cells(), (QStringList{"99", "", "59", ""}));
}

TEST(TimecodeField, EmptyingEveryCellWritesTheEmptyTextAndEndsDropFrame)
{
    TimecodeFieldModel field;
    // A whole timecode given to one cell fills all four, and its semicolon turns drop-frame on.
    field.setCell(tcHours, QStringLiteral("10:00:00;00"));
    ASSERT_TRUE(field.dropFrame());
    TimecodeWrites writes(field);

    field.setCell(tcFrames, QString());
    field.setCell(tcMinutes, QString());
    EXPECT_EQ(field.text(), "10:00:00;00"); // emptied cells count as 0
    field.setCell(tcHours, QString());
    field.setCell(tcSeconds, QString());

    // Four edits give two writes. Emptying frames and minutes changes no value, as both were 00;
    // emptying hours turns 10 into 0; emptying seconds leaves no digits anywhere, which gives the
    // empty text. The semicolon in the first write shows that drop-frame lasts until then.
    EXPECT_EQ(writes.texts, (QStringList{"00:00:00;00", ""}));
    EXPECT_FALSE(field.dropFrame());
    EXPECT_EQ(field.separators(), (QStringList{":", ":", ":"}));
    EXPECT_EQ(field.lastWritten(), "");
}

TEST(TimecodeField, EmptyingSomeCellsWritesThemAsZero)
{
    TimecodeFieldModel field(QStringLiteral("End"), QStringLiteral("01:02:03:04"));
    field.setCell(tcMinutes, QString());
    EXPECT_EQ(field.text(), "01:00:03:04");
    field.setCell(tcHours, QString());
    EXPECT_EQ(field.text(), "00:00:03:04");
}

TEST(TimecodeField, APastedTimecodeFillsEveryCellFromAnyCellAndBehindDigits)
{
    const struct {
        int component;
        const char* before;
        const char* pasted;
    } cases[] = {
        {tcHours, "", "10:00:00;00"},      {tcMinutes, "", "10:00:00;00"}, {tcSeconds, "", "10:00:00;00"},
        {tcFrames, "", "10:00:00;00"},     {tcHours, "12", "10:00:00;00"}, {tcFrames, "12", "10:00:00;00"},
        {tcMinutes, "7", " 10:00:00;00 "},
    };
    for (const auto& c : cases) {
        TimecodeFieldModel field;
        if (*c.before) {
            field.setCell(c.component, QString::fromUtf8(c.before));
        }
        // A paste arrives as the cell's digits with the pasted text joined on, so "12" becomes
        // "1210:00:00;00". The timecode has to be found behind the digits, not read as 1210 hours.
        field.setCell(c.component, QString::fromUtf8(c.before) + QString::fromUtf8(c.pasted));

        EXPECT_EQ(field.cells(), (QStringList{"10", "00", "00", "00"})) << c.component << c.before;
        EXPECT_TRUE(field.dropFrame());
        EXPECT_EQ(field.separators(), (QStringList{":", ":", ";"}));
        EXPECT_EQ(field.text(), "10:00:00;00");
        EXPECT_EQ(field.lastWritten(), "10:00:00;00");
    }
}

TEST(TimecodeField, APasteOfWhichNoPartReadsChangesNothing)
{
    // Each of these has a colon or semicolon and is not stripped to its digits, or "1:2" behind 03
    // would leave 0312. They fail for different reasons, among them too few parts, a semicolon
    // before the minutes, text after the frames and a digit that is not ASCII.
    const char* const pasted[] = {
        "1:2", "12:34:56", "::", ";", "a:b:c:d", "01;02:03:04", "01:02:03:04 and more", "\u0661:02:03:04", "1|1:000"};
    for (const char* text : pasted) {
        TimecodeFieldModel field(QStringLiteral("Start"), QStringLiteral("01:02:03:04"));
        TimecodeWrites writes(field);
        field.setCell(tcSeconds, QStringLiteral("03") + QString::fromUtf8(text));
        EXPECT_EQ(field.cells(), (QStringList{"01", "02", "03", "04"})) << text;
        EXPECT_TRUE(writes.texts.isEmpty()) << text;
    }
}

TEST(TimecodeField, TheScreensTextShowsInTheCellsOrInTheRawField)
{
    // Reading is lenient about surrounding spaces, a doubled colon, single digits and values of
    // two digits above the limit, which are clamped cell by cell. It is strict about a semicolon
    // anywhere but before the frames, three-digit values and a trailing newline. A blank text
    // counts as empty, not as unreadable.
    const struct {
        const char* text;
        bool raw;
        QStringList cells;
        bool dropFrame;
    } cases[] = {
        {"01:02:03;04", false, {"01", "02", "03", "04"}, true},
        {"01:02:03:04", false, {"01", "02", "03", "04"}, false},
        {" 01:02:03:04 ", false, {"01", "02", "03", "04"}, false},
        {"01::02:03:04", false, {"01", "02", "03", "04"}, false},
        {"1:2:3:4", false, {"01", "02", "03", "04"}, false},
        {"99:99:99:99", false, {"99", "59", "59", "99"}, false},
        {"01;02:03:04", true, {"", "", "", ""}, false},
        {"01:02;03;04", true, {"", "", "", ""}, false},
        {"100:00:00:00", true, {"", "", "", ""}, false},
        {"1|1|000", true, {"", "", "", ""}, false},
        {"nan", true, {"", "", "", ""}, false},
        {"01:02:03:04\n", true, {"", "", "", ""}, false},
        {"", false, {"", "", "", ""}, false},
        {" \t ", false, {"", "", "", ""}, false},
    };
    for (const auto& c : cases) {
        TimecodeFieldModel field(QStringLiteral("Start"), QString());
        TimecodeWrites writes(field);
        field.setText(QString::fromUtf8(c.text));
        field.appear();

        EXPECT_EQ(field.showsRawField(), c.raw) << c.text;
        EXPECT_EQ(field.cells(), c.cells) << c.text;
        EXPECT_EQ(field.dropFrame(), c.dropFrame) << c.text;
        EXPECT_EQ(field.text(), c.text) << "the field never rewrites the screen's text by itself";
        // The one entry comes from setText itself, so appear adds no write. Setting the empty text
        // on an empty field is no change and is not announced.
        EXPECT_EQ(writes.texts, (*c.text ? QStringList{QString::fromUtf8(c.text)} : QStringList{})) << c.text;
    }
}

TEST(TimecodeField, AReadableTextStaysAsTheScreenWroteItUntilTheNextEdit)
{
    TimecodeFieldModel field(QStringLiteral("Start"), QStringLiteral("99:99:99:99"));
    EXPECT_EQ(field.text(), "99:99:99:99");
    field.setCell(tcFrames, QStringLiteral("9"));
    // An edit to one cell rebuilds the whole text from all four, so minutes and seconds become 59
    // although only the frames were typed.
    EXPECT_EQ(field.text(), "99:59:59:09");
}

TEST(TimecodeField, AnUnreadableTextKeepsTheCellsUntilItReadsOrIsEmptied)
{
    TimecodeFieldModel field(QStringLiteral("Start"), QStringLiteral("05:06:07:08"));
    field.setRawFieldFocused(true);

    field.setText(QStringLiteral("01:02:03:"));
    EXPECT_TRUE(field.showsRawField());
    // The fourth part is still missing, so the text does not read, and the cells keep the last
    // values that did.
    EXPECT_EQ(field.cells(), (QStringList{"05", "06", "07", "08"}));

    field.setText(QStringLiteral("01:02:03:0"));
    // The first frames digit makes the text readable, and the raw field gives way even though it
    // has the focus. The text keeps its single 0 while the cell shows 00.
    EXPECT_FALSE(field.showsRawField());
    EXPECT_EQ(field.cells(), (QStringList{"01", "02", "03", "00"}));
    EXPECT_EQ(field.text(), "01:02:03:0");

    field.setText(QStringLiteral("x"));
    EXPECT_TRUE(field.showsRawField());
    // Emptying clears the cells, whereas an unreadable text leaves them alone.
    field.setText(QString());
    EXPECT_FALSE(field.showsRawField());
    EXPECT_EQ(field.cells(), (QStringList{"", "", "", ""}));
}

TEST(TimecodeField, TheRawFieldLosingFocusAsksAgainWhetherItIsNeeded)
{
    TimecodeFieldModel field(QStringLiteral("Start"), QStringLiteral("garbage"));
    ASSERT_TRUE(field.showsRawField());
    field.setRawFieldFocused(true);
    field.setRawFieldFocused(false);
    // Losing the focus does not close the raw field by itself: "garbage" still does not read, so
    // it stays.
    EXPECT_TRUE(field.showsRawField());
}

TEST(TimecodeField, AFocusChangeRewritesOnlyTheFilledCellsAndOnlyWhenTheTextReads)
{
    TimecodeFieldModel field;
    field.setCell(tcHours, QStringLiteral("1"));
    field.setCell(tcSeconds, QStringLiteral("5"));
    field.setFocusedCell(tcMinutes);
    // Minutes and frames stay empty although the text has 00 for them; padding them would make
    // cells look filled that the user left blank.
    EXPECT_EQ(field.cells(), (QStringList{"01", "", "05", ""}));

    // The screen puts an unreadable text there: the cells stay as they are.
    field.setCell(tcHours, QStringLiteral("7"));
    field.setText(QStringLiteral("??"));
    field.setFocusedCell(tcHours);
    // With no readable text there are no values to rewrite from, so the 7 is not padded to 07.
    EXPECT_EQ(field.cells()[tcHours], "7");
}

TEST(TimecodeField, FocusAndCellsOutsideTheComponentsAreNone)
{
    TimecodeFieldModel field;
    field.setFocusedCell(tcMinutes);
    // An index outside 0 to 3 takes the focus away instead of being ignored.
    field.setFocusedCell(4);
    EXPECT_EQ(field.focusedCell(), -1);
    // Gives the field a real focus again, or the check after -7 would pass on the -1 left from
    // before.
    field.setFocusedCell(tcSeconds);
    field.setFocusedCell(-7);
    EXPECT_EQ(field.focusedCell(), -1);

    TimecodeWrites writes(field);
    field.setCell(4, QStringLiteral("12"));
    // Even a whole timecode, which would fill every cell from a valid one, is dropped here.
    field.setCell(-1, QStringLiteral("10:00:00:00"));
    EXPECT_TRUE(writes.texts.isEmpty());
    EXPECT_EQ(field.cells(), (QStringList{"", "", "", ""}));
}

TEST(TimecodeField, ACommitThatGivesTheSameTextWritesNothing)
{
    TimecodeFieldModel field(QStringLiteral("Start"), QStringLiteral("01:02:03:04"));
    TimecodeWrites writes(field);
    // "2" and "02" both mean the 02 already in the text, so neither is a change to write.
    field.setCell(tcMinutes, QStringLiteral("2"));
    field.setCell(tcMinutes, QStringLiteral("02"));
    EXPECT_TRUE(writes.texts.isEmpty());
}

// Whatever is typed or pasted, the text stays empty or canonical with every value in range.
TEST(TimecodeField, AnySequenceOfEditsLeavesAnEmptyOrCanonicalTextInRange)
{
    const std::vector<QString> fragments = {
        "0",
        "1",
        "5",
        "9",
        "12",
        "75",
        "99",
        "999",
        "",
        ":",
        ";",
        "|",
        " ",
        "\t",
        "a",
        "-",
        "+",
        "e",
        "inf",
        "nan",
        "1e309",
        "00:00:00:00",
        "99:99:99:99",
        "10:00:00;00",
        "1;2;3",
        "::::",
        "\u0663",
        "\uFF11",
        "\u00BD",
        QString(40, QLatin1Char('9')),
        QStringLiteral("\U0001F3B5"),
        QString(QChar(0xD800)),
    };
    // The seed is fixed and the standard defines this generator's output, so a failure comes back
    // at the same step on every run.
    std::mt19937 random(1234);
    TimecodeFieldModel field(QStringLiteral("Start"), QString());
    for (int step = 0; step < 5000; ++step) {
        const QString before = field.text();
        const int action = static_cast<int>(random() % 10);
        const int component = static_cast<int>(random() % 6) - 1; // -1 and 4 name no cell
        const QString& fragment = fragments[random() % fragments.size()];
        if (action < 6) {
            // cells() may only be indexed with 0 to 3, so the two indices without a cell start
            // from an empty string.
            const QString current = component >= 0 && component < 4 ? field.cells()[component] : QString();
            // Half of the edits append to the cell, like typing, and half replace its content.
            field.setCell(component, random() % 2 ? current + fragment : fragment);
        } else if (action < 8) {
            field.setFocusedCell(component);
        } else {
            field.setText(fragment);
        }
        const std::string text = field.text().toStdString();
        // Actions 8 and 9 put in a fragment as the screen would, readable or not, and it can
        // outlast later steps. Only a text that changed during an edit or focus move is the
        // field's own and has to meet the rule.
        if (action < 8 && field.text() != before) {
            // Written by the field itself: empty or canonical, so every value is in range.
            const auto value = TimecodeFieldText::parse(text);
            // Canonical means that parsing and formatting give the same text back: "1:2:3:4" would
            // parse but come back as 01:02:03:04, and so fail.
            ASSERT_TRUE(text.empty() || (value && TimecodeFieldText::format(*value) == text)) << step << ' ' << text;
        }
        // Checked after each step, setText included: whatever the text says, a cell holds ASCII
        // digits or nothing.
        for (const QString& cell : field.cells()) {
            for (const QChar c : cell) {
                ASSERT_TRUE(c >= QLatin1Char('0') && c <= QLatin1Char('9')) << step << ' ' << cell.toStdString();
            }
        }
    }
}

} // namespace
