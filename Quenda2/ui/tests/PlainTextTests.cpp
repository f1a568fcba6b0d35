// A text item that shows a value from a model (a track, session, file or print name, a message from
// the backend) shows it as plain text. Left to Qt's default, a text item reads a value that looks like
// markup as rich text: a track named "<b>Kick</b>" would be drawn bold, and one holding an image tag
// would make the window fetch that image. So every Text and Label whose text is bound to anything but
// a string literal says its format; the few that show our own styled texts say so.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <string>
#include <vector>

namespace {

// The text items of `source` whose own text binding (not a child's) is not a literal and which name
// no format, as "line: binding".
std::vector<std::string> textItemsWithoutFormat(const QString& source)
{
    static const QRegularExpression opening(QStringLiteral(R"((?m)^[ \t]*(?:[A-Za-z_][\w.]*\s*:\s*)?(?:Text|Label|T\.Label)\s*\{)"));
    static const QRegularExpression textBinding(QStringLiteral(R"((?:^|[;{\n])\s*text\s*:\s*([^;\n]+))"));
    static const QRegularExpression format(QStringLiteral(R"((?:^|[;{\n])\s*textFormat\s*:)"));
    static const QRegularExpression literal(QStringLiteral(R"(^(?:qsTr\()?"[^"]*"\)?\s*(?:\}.*)?$)"));
    std::vector<std::string> found;
    for (auto match = opening.globalMatch(source); match.hasNext();) {
        const auto element = match.next();
        // The element's own lines: everything between its braces outside nested blocks.
        QString own;
        int depth = 1;
        qsizetype at = element.capturedEnd();
        for (; at < source.size() && depth > 0; ++at) {
            const QChar c = source.at(at);
            if (c == u'{') {
                ++depth;
            } else if (c == u'}') {
                --depth;
            } else if (depth == 1) {
                own.append(c);
            }
        }
        const auto text = textBinding.match(own);
        if (!text.hasMatch() || format.match(own).hasMatch() || literal.match(text.captured(1).trimmed()).hasMatch()) {
            continue;
        }
        const auto line = source.left(element.capturedStart()).count(u'\n') + 1;
        found.push_back(std::to_string(line) + ": " + text.captured(1).trimmed().toStdString());
    }
    return found;
}

TEST(PlainTextTests, TheCheckNamesABoundTextWithoutItsFormatAndPassesTheOthers)
{
    const std::vector<std::string> found = textItemsWithoutFormat(QStringLiteral(R"qml(
Item {
    Text { text: "Import"; color: "white" }
    Text {
        text: qsTr("Tracks")
    }
    Text {
        text: row.name
        textFormat: Text.PlainText
    }
    Label { textFormat: Text.PlainText; text: model.title }
    Text {
        id: styled
        textFormat: Text.StyledText
        text: view.message
    }
    Text {
        objectName: "trackName"
        text: row.name
        MouseArea { property string text: "inner" }
    }
    Rectangle {
        Label {
            text: session.name + " (" + session.rate + ")"
        }
    }
    Button { text: action.name }
}
)qml"));
    EXPECT_EQ(found, (std::vector<std::string>{"17: row.name", "23: session.name + \" (\" + session.rate + \")\""}));
}

TEST(PlainTextTests, EveryTextBoundToAValueNamesItsFormat)
{
    const QDir quenda(QDir(QCoreApplication::applicationDirPath())
                          .absoluteFilePath(QStringLiteral(QUENDA_UI_SOURCE_ROOT_RELATIVE)));
    int files = 0;
    for (const QString& root : {quenda.absolutePath(), quenda.absoluteFilePath(QStringLiteral("../vEditorEngine"))}) {
        for (QDirIterator it(root, {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            QFile file(it.next());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << file.fileName().toStdString();
            ++files;
            for (const std::string& item : textItemsWithoutFormat(QString::fromUtf8(file.readAll()))) {
                ADD_FAILURE() << quenda.relativeFilePath(file.fileName()).toStdString() << ":" << item;
            }
        }
    }
    EXPECT_GT(files, 100);
}

} // namespace
