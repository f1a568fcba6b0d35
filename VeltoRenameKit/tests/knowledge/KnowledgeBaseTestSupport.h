/*
 * The functions hold no shared state and are inline, so several test sources can include them.
 * Files are read and written through Qt in binary form, and problems there are reported as
 * GoogleTest failures, not as exceptions. The automaton helper walks the tables of the serialized
 * image itself, which ties it to that image's layout.
 */
#pragma once

// Helpers for the knowledge-base and cache tests: inline JSON as bytes, digests, the forms an
// automaton holds (read back from its image), whole-file reads and knowledge-base equality.

#include <VeltoRenameKit/automaton/PatternAutomaton.h>
#include <VeltoRenameKit/cache/internal/ImageLayout.h>
#include <VeltoRenameKit/knowledge/KnowledgeBase.h>

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vrk::test {

// The length comes from the view, so no terminating zero is added and zero bytes inside the text
// are kept.
inline std::vector<std::uint8_t> bytesOf(std::string_view text)
{
    return {text.begin(), text.end()};
}

// Returns the raw 32 bytes, not hex text.
inline std::vector<std::uint8_t> sha256Of(std::span<const std::uint8_t> bytes)
{
    const QByteArray digest = QCryptographicHash::hash(
        QByteArrayView(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())),
        QCryptographicHash::Sha256);
    return {digest.begin(), digest.end()};
}

// Goes through fromData, so no cache takes part.
inline KnowledgeBase knowledgeBaseOf(std::string_view json)
{
    return KnowledgeBase::fromData(bytesOf(json));
}

// Every form of the automaton, by pattern index: the text on the goto path to the node where
// the form ends (a form ends at the node whose depth equals its length).
inline std::vector<std::string> patternTexts(const CompiledAutomaton& automaton)
{
    // Borrowed from the automaton's blob; valid while the automaton lives.
    const std::uint8_t* image = automaton.blob()->bytes().data();
    // Reads the k-th 4-byte integer of the table that starts at the given byte offset.
    auto i32 = [&](std::size_t offset, std::size_t k) { return internal::image::loadI32(image + offset + 4 * k); };
    // A pattern the walk does not reach keeps an empty text.
    std::vector<std::string> texts(static_cast<std::size_t>(automaton.patternCount()));
    // A breadth-first walk from the root, node 0, with the letters read so far.
    std::vector<std::pair<std::int32_t, std::string>> queue{{0, ""}};
    for (std::size_t cursor = 0; cursor < queue.size(); ++cursor) {
        // A copy on purpose: emplace_back below may reallocate the queue, and a reference into it
        // would dangle.
        const auto [node, path] = queue[cursor];
        // The outputs of a node lie between two neighbouring offsets, the second one excluded;
        // equal offsets mean none.
        const auto first = i32(automaton.outputOffsetsOffset(), static_cast<std::size_t>(node));
        const auto last = i32(automaton.outputOffsetsOffset(), static_cast<std::size_t>(node) + 1);
        for (std::int32_t j = first; j < last; ++j) {
            const auto pattern =
                static_cast<std::size_t>(i32(automaton.outputDataOffset(), static_cast<std::size_t>(j)));
            // A node can also list shorter forms that end there. At a path of 5 letters, a form of
            // length 3 is skipped, as it gets its text at its own node.
            if (static_cast<std::size_t>(automaton.patternLengths()[pattern]) == path.size()) {
                texts[pattern] = path;
            }
        }
        for (int symbol = 0; symbol < alphabetSize; ++symbol) {
            const std::int32_t child = i32(automaton.gotoOffset(), static_cast<std::size_t>(node) * alphabetSize
                                                                       + static_cast<std::size_t>(symbol));
            // 0 means no edge, since the root is nobody's child. The walk ends because the edges
            // form a tree.
            if (child != 0) {
                // Symbols 0 to 25 are letters, 26 to 35 digits, the rest a space: 27 gives '1'.
                const char letter = symbol < 26   ? static_cast<char>('a' + symbol)
                                    : symbol < 36 ? static_cast<char>('0' + symbol - 26)
                                                  : ' ';
                queue.emplace_back(child, path + letter);
            }
        }
    }
    return texts;
}

inline std::vector<std::uint8_t> fileBytes(const std::filesystem::path& file)
{
    QFile reader(QString::fromStdString(file.string()));
    if (!reader.open(QIODevice::ReadOnly)) {
        // Not fatal, because ASSERT macros cannot be used in a function that returns a value; the
        // caller gets an empty vector.
        ADD_FAILURE() << "cannot read " << file;
        return {};
    }
    const QByteArray contents = reader.readAll();
    return {contents.begin(), contents.end()};
}

// Returns void so that ASSERT can be used. A failure leaves this helper but not the calling test.
inline void writeFile(const std::filesystem::path& file, std::span<const std::uint8_t> bytes)
{
    QFile writer(QString::fromStdString(file.string()));
    ASSERT_TRUE(writer.open(QIODevice::WriteOnly | QIODevice::Truncate)) << file;
    ASSERT_EQ(writer.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())),
              static_cast<qint64>(bytes.size()));
}

// Lists files and folders of one level, and throws if the folder does not exist.
inline std::vector<std::string> fileNamesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(folder)) {
        names.push_back(item.path().filename().string());
    }
    // Directory order is unspecified, so sorting makes the result comparable.
    std::sort(names.begin(), names.end());
    return names;
}

// Leaves out cacheOutcome, so that a hit can equal a miss.
inline void expectSameKnowledgeBase(const KnowledgeBase& actual, const KnowledgeBase& expected)
{
    EXPECT_EQ(actual.version, expected.version);
    EXPECT_EQ(actual.entries, expected.entries);
    EXPECT_EQ(actual.patternOwners, expected.patternOwners);
    EXPECT_EQ(actual.formCategoryCount, expected.formCategoryCount);
    EXPECT_TRUE(actual.automaton == expected.automaton);
}

} // namespace vrk::test
