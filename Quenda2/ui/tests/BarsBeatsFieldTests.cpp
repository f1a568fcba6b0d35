/*
 * Checks the bars|beats|ticks field through its public model: edits go in through setCell(),
 * setFocusedCell() and setText(), and the tests read back the cells, the joined text and the
 * focus. Cells and text are checked separately because they may differ: a cell can keep what was
 * typed while the text already holds the padded, range-limited position. The last test runs
 * thousands of pseudo-random edits and checks rules that must hold after each step.
 */
#include <Quenda2/ui/BarsBeatsField.h>

#include <gtest/gtest.h>

#include <QStringList>

#include <random>
#include <string>
#include <vector>

namespace {

using quenda::ui::BarsBeatsFieldModel;
using quenda::ui::BarsBeatsFieldText;

constexpr int bbBar = 0;
constexpr int bbBeat = 1;
constexpr int bbTicks = 2;

// Records the field's text at each textChanged, so a test can check the number and order of writes
// as well as the last value. Edits made before it is constructed are not recorded.
struct BarsBeatsWrites {
    explicit BarsBeatsWrites(BarsBeatsFieldModel& field)
    {
        QObject::connect(&field, &BarsBeatsFieldModel::textChanged, &field,
                         [this, &field] { texts.append(field.text()); });
    }
    QStringList texts;
};

// Each key is added to what the cell holds after the previous one, as in real typing. A key the
// field drops is therefore gone before the next arrives: with "-3" the second call passes "3", not
// "-3".
void typeIntoBarsBeatsCell(BarsBeatsFieldModel& field, int component, const QString& keys)
{
    for (const QChar key : keys) {
        field.setCell(component, field.cells()[component] + key);
    }
}

TEST(BarsBeatsField, StartsEmptyWithTheGivenCaptionAndItsLabels)
{
    BarsBeatsFieldModel field(QStringLiteral("End"), QString());
    EXPECT_EQ(field.cells(), (QStringList{"", "", ""}));
    EXPECT_EQ(field.accessibleName(), "End bars and beats");
    EXPECT_EQ(field.cellAccessibleNames(), (QStringList{"End bar", "End beat", "End ticks"}));
    EXPECT_EQ(field.separators(), (QStringList{"|", "|"}));
    EXPECT_EQ(field.cellWidths(), (QList<qreal>{44, 30, 40}));
    EXPECT_EQ(field.rawFieldMaximumWidth(), 130);
    EXPECT_EQ(field.rawFieldPlaceholder(), "1|1|000");
    EXPECT_FALSE(field.dropFrame());
}

TEST(BarsBeatsField, ABarTypedInAnEmptyFieldWritesTheDefaultsForTheOtherCells)
{
    BarsBeatsFieldModel field;
    BarsBeatsWrites writes(field);
    field.setFocusedCell(bbBar);

    field.setCell(bbBar, QStringLiteral("4"));
    EXPECT_EQ(field.focusedCell(), bbBar);
    field.setCell(bbBar, QStringLiteral("4|"));

    // The defaults go into the text only; the untouched cells stay empty. One write is expected
    // for two edits, since the closing "|" moves the focus but leaves the position at 4|1|000.
    EXPECT_EQ(field.cells(), (QStringList{"4", "", ""}));
    EXPECT_EQ(writes.texts, (QStringList{"4|1|000"}));
    EXPECT_EQ(field.focusedCell(), bbBeat);
}

TEST(BarsBeatsField, ABarEndingCellMovesFocusOnFromBarAndBeatButNotFromTicks)
{
    // The text pads ticks to three digits, so 7 becomes 007, while bar and beat are written
    // without padding. Ticks is the last cell, so its focus has nowhere further to go.
    const struct {
        int component;
        int focusAfter;
        const char* text;
    } cases[] = {
        {bbBar, bbBeat, "7|1|000"},
        {bbBeat, bbTicks, "1|7|000"},
        {bbTicks, bbTicks, "1|1|007"},
    };
    for (const auto& c : cases) {
        BarsBeatsFieldModel field;
        field.setFocusedCell(c.component);
        field.setCell(c.component, QStringLiteral("7|"));
        EXPECT_EQ(field.focusedCell(), c.focusAfter) << c.component;
        EXPECT_EQ(field.text(), c.text) << c.component;
    }
}

TEST(BarsBeatsField, TheTabRightAfterAClosingBarSeparatorIsSpentOnTheJump)
{
    BarsBeatsFieldModel field;
    field.setFocusedCell(bbBar);
    typeIntoBarsBeatsCell(field, bbBar, QStringLiteral("4|"));
    ASSERT_EQ(field.focusedCell(), bbBeat);

    // The first call uses up the pending Tab, so asking is not free of side effects: the same
    // question right after it answers false.
    EXPECT_TRUE(field.absorbsTab(bbBeat));
    EXPECT_FALSE(field.absorbsTab(bbBeat));

    // "|" in the ticks cell closes it without moving on: its Tab moves as usual.
    field.setFocusedCell(bbTicks);
    typeIntoBarsBeatsCell(field, bbTicks, QStringLiteral("5|"));
    EXPECT_EQ(field.focusedCell(), bbTicks);
    EXPECT_FALSE(field.absorbsTab(bbTicks));
}

TEST(BarsBeatsField, TypedCellsKeepTheirFirstDigitsAndFocusNeverMovesByCount)
{
    // Length is limited in the cell, range in the text. Ticks 999 fits three digits and stays in
    // the cell, but the text gets 959; a bar of 0 stays visible while the text gets 1. A fifth bar
    // digit is dropped, and filling a cell does not move the focus.
    const struct {
        int component;
        const char* keys;
        const char* cell;
        const char* text;
    } cases[] = {
        {bbBar, "12345", "1234", "1234|1|000"}, {bbBeat, "123", "12", "1|12|000"}, {bbTicks, "4801", "480", "1|1|480"},
        {bbTicks, "999", "999", "1|1|959"},     {bbBar, "0", "0", "1|1|000"},      {bbBar, "4a", "4", "4|1|000"},
        {bbBeat, "-3", "3", "1|3|000"},
    };
    for (const auto& c : cases) {
        BarsBeatsFieldModel field;
        field.setFocusedCell(c.component);
        typeIntoBarsBeatsCell(field, c.component, QString::fromUtf8(c.keys));
        EXPECT_EQ(field.cells()[c.component], c.cell) << c.keys;
        EXPECT_EQ(field.text(), c.text) << c.keys;
        EXPECT_EQ(field.focusedCell(), c.component) << c.keys;
    }

    // A single "|" inside the new text, not at its end, is dropped like any other character.
    BarsBeatsFieldModel field;
    field.setFocusedCell(bbBar);
    field.setCell(bbBar, QStringLiteral("1|2"));
    EXPECT_EQ(field.cells()[bbBar], "12");
    EXPECT_EQ(field.text(), "12|1|000");
    EXPECT_EQ(field.focusedCell(), bbBar);
}

TEST(BarsBeatsField, ANumeralOtherThanAnAsciiDigitIsRefusedAndTheCellShowsItsEarlierText)
{
    // The whole edit is refused here, unlike the letter in "4a", which is merely dropped. The
    // entry that ends in "|" shows that a refused edit does not move the focus either.
    const char* const typed[] = {"4\u0663", "4\uFF15", "4\u00B2", "4\u00BD", "\u0664|", "4\u2163"};
    for (const char* text : typed) {
        BarsBeatsFieldModel field;
        field.setFocusedCell(bbBar);
        field.setCell(bbBar, QStringLiteral("4"));
        BarsBeatsWrites writes(field);
        int cellNotices = 0;
        QObject::connect(&field, &BarsBeatsFieldModel::cellsChanged, &field, [&] { ++cellNotices; });

        field.setCell(bbBar, QString::fromUtf8(text));

        EXPECT_EQ(field.cells()[bbBar], "4") << text;
        EXPECT_EQ(field.text(), "4|1|000") << text;
        EXPECT_TRUE(writes.texts.isEmpty()) << text;
        EXPECT_EQ(field.focusedCell(), bbBar) << text;
        // The notice comes although the cells hold the same values, which gives a view still
        // showing the refused characters a reason to read the cell again.
        EXPECT_EQ(cellNotices, 1) << text;
    }
}

TEST(BarsBeatsField, EmptyCellsCountAsBarOneBeatOneTicksZeroAndAllEmptyWritesNothing)
{
    BarsBeatsFieldModel field(QStringLiteral("Start"), QStringLiteral("12|3|480"));
    BarsBeatsWrites writes(field);
    // Clearing the beat of 12|3|480 gives 12|1|480, and clearing the bar gives 1|1|480. Once the
    // ticks go too, no cell is left to carry defaults, so the text becomes empty rather than
    // 1|1|000.
    field.setCell(bbBeat, QString());
    field.setCell(bbBar, QString());
    field.setCell(bbTicks, QString());
    EXPECT_EQ(writes.texts, (QStringList{"12|1|480", "1|1|480", ""}));
}

TEST(BarsBeatsField, APastedPositionFillsTheCellsFromTheFirstPartThatReads)
{
    // A pasted position fills from the bar on, even when it lands in the ticks cell. Text already
    // in the cell joins the first part, so "4" before 12|3|480 makes bar 412. In "x|1|2" the
    // unreadable x is passed over, 1 becomes the bar, 2 the beat, and the ticks default to 000.
    const struct {
        int component;
        const char* before;
        const char* pasted;
        QStringList cells;
        const char* text;
    } cases[] = {
        {bbBar, "", "12|3|480", {"12", "3", "480"}, "12|3|480"},
        {bbTicks, "", "12|3|480", {"12", "3", "480"}, "12|3|480"},
        {bbBeat, "", " 2 | 4 | 6 ", {"2", "4", "006"}, "2|4|006"},
        {bbBar, "4", "12|3|480", {"412", "3", "480"}, "412|3|480"},
        {bbBar, "", "0|0|000", {"1", "1", "000"}, "1|1|000"},
        {bbBar, "", "x|1|2", {"1", "2", "000"}, "1|2|000"},
    };
    for (const auto& c : cases) {
        BarsBeatsFieldModel field;
        if (*c.before) {
            field.setCell(c.component, QString::fromUtf8(c.before));
        }
        field.setCell(c.component, QString::fromUtf8(c.before) + QString::fromUtf8(c.pasted));
        EXPECT_EQ(field.cells(), c.cells) << c.pasted;
        EXPECT_EQ(field.text(), c.text) << c.pasted;
    }
}

TEST(BarsBeatsField, APasteOfWhichNoPartReadsChangesNothing)
{
    // One number that would read alone is not enough: "1||000" holds two of them and still leaves
    // 2|3|004 in place. Too many digits, as in 12345 or 0000, are not cut to fit in a paste,
    // although typing does cut them.
    const char* const pasted[] = {"||", "1||000", "a|b|c", "12345|1|0000", "\u0661|1|000|"};
    for (const char* text : pasted) {
        BarsBeatsFieldModel field(QStringLiteral("Start"), QStringLiteral("2|3|004"));
        BarsBeatsWrites writes(field);
        field.setCell(bbBeat, QString::fromUtf8(text));
        EXPECT_EQ(field.cells(), (QStringList{"2", "3", "004"})) << text;
        EXPECT_TRUE(writes.texts.isEmpty()) << text;
    }
}

TEST(BarsBeatsField, TheScreensTextShowsInTheCellsOrInTheRawField)
{
    // A bar and a beat are enough for the cells, with ticks shown as 000, while a lone "1" goes to
    // the raw field. Blank text counts as an empty position, not as unreadable text.
    const struct {
        const char* text;
        bool raw;
        QStringList cells;
    } cases[] = {
        {"1|1", false, {"1", "1", "000"}},
        {"0|0|000", false, {"1", "1", "000"}},
        {"12|3|480", false, {"12", "3", "480"}},
        {" 9999 | 99 | 999 ", false, {"9999", "99", "959"}},
        {"12345|1|000", true, {"", "", ""}},
        {"1||000", true, {"", "", ""}},
        {"1|1|", true, {"", "", ""}},
        {"01:02:03:04", true, {"", "", ""}},
        {"1", true, {"", "", ""}},
        {"", false, {"", "", ""}},
        {"  ", false, {"", "", ""}},
    };
    for (const auto& c : cases) {
        BarsBeatsFieldModel field(QStringLiteral("Start"), QString::fromUtf8(c.text));
        EXPECT_EQ(field.showsRawField(), c.raw) << c.text;
        EXPECT_EQ(field.cells(), c.cells) << c.text;
        // Showing a text does not rewrite it: " 9999 | 99 | 999 " keeps its spaces and 999,
        // although the ticks cell shows 959.
        EXPECT_EQ(field.text(), c.text) << c.text;
    }
}

TEST(BarsBeatsField, TheCellsComeBackWhenTheRawTextReadsAndTakeTheirCanonicalFormOnFocus)
{
    BarsBeatsFieldModel field(QStringLiteral("Start"), QStringLiteral("3|"));
    ASSERT_TRUE(field.showsRawField());
    field.setText(QStringLiteral("3|2"));
    EXPECT_FALSE(field.showsRawField());
    EXPECT_EQ(field.cells(), (QStringList{"3", "2", "000"}));

    field.setFocusedCell(bbTicks);
    field.setCell(bbTicks, QStringLiteral("5"));
    // The text is canonical at once, but the focused cell keeps the plain "5" so that typing can
    // go on. Moving the focus to the bar then turns it into "005".
    EXPECT_EQ(field.text(), "3|2|005");
    EXPECT_EQ(field.cells()[bbTicks], "5");
    field.setFocusedCell(bbBar);
    EXPECT_EQ(field.cells()[bbTicks], "005");
}

TEST(BarsBeatsField, AnySequenceOfEditsLeavesAnEmptyOrCanonicalTextInRange)
{
    // Mixes valid parts, whole positions, stray separators, numerals outside ASCII and a run of 30
    // nines, too large for any built-in integer type.
    const std::vector<QString> fragments = {
        "0",
        "1",
        "4",
        "12",
        "999",
        "12345",
        "",
        "|",
        "||",
        "1|",
        "|2|",
        " ",
        "a",
        "-",
        "inf",
        "1e9",
        "1|1|000",
        "0|0|0",
        "9999|99|999",
        ":",
        "\u0663",
        "\uFF11",
        QString(30, QLatin1Char('9')) + "|",
    };
    // The fixed seed makes each run repeat the same edits, so the step number printed on failure
    // leads back to the same state.
    std::mt19937 random(4321);
    BarsBeatsFieldModel field(QStringLiteral("Start"), QString());
    for (int step = 0; step < 5000; ++step) {
        const QString before = field.text();
        // Out of ten values, 0 to 5 edit a cell, 6 and 7 move the focus, and 8 and 9 set the text
        // from outside.
        const int action = static_cast<int>(random() % 10);
        const int component = static_cast<int>(random() % 5) - 1; // -1 and 3 name no cell
        const QString& fragment = fragments[random() % fragments.size()];
        if (action < 6) {
            // The range check comes first because cells() has no entry for -1 or 3; such a
            // component still reaches setCell(), with the fragment alone.
            const QString current = component >= 0 && component < 3 ? field.cells()[component] : QString();
            field.setCell(component, random() % 2 ? current + fragment : fragment);
        } else if (action < 8) {
            field.setFocusedCell(component);
        } else {
            field.setText(fragment);
        }
        const std::string text = field.text().toStdString();
        // Text given to setText() may be unreadable and stays as it is, so only a change made by a
        // cell edit or focus move has to be canonical. An unchanged text may be left over from an
        // earlier setText().
        if (action < 8 && field.text() != before) {
            const auto value = BarsBeatsFieldText::parse(text);
            // Parsing and formatting must give back the same string, which rules out missing
            // padding, stray spaces and values that formatting would change.
            ASSERT_TRUE(text.empty() || (value && BarsBeatsFieldText::format(*value) == text)) << step << ' ' << text;
        }
        // Checked after setText() as well: text that does not read must not leak its characters
        // into the cells.
        for (const QString& cell : field.cells()) {
            for (const QChar c : cell) {
                ASSERT_TRUE(c >= QLatin1Char('0') && c <= QLatin1Char('9')) << step << ' ' << cell.toStdString();
            }
        }
    }
}

} // namespace
