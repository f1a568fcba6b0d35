/*
 * Gives the model tests a way to read fixture files and run a table of decoding cases against a
 * type. The table check loads the text with readFixture, looks up each row's keys with member,
 * then compares what is read and written. Tests with a short literal use fromJsonText instead.
 */
#pragma once

#include <SystemKit/coding/Codec.h>

#include <TestSupport/Fixtures.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quenda::testing {

using sk::coding::Array;
using sk::coding::Object;
using sk::coding::Value;

// Throws with the fixture's name when the file can't be opened, so that a missing file isn't taken
// for empty text.
inline std::string readFixture(std::string_view name)
{
    std::ifstream in(quenda::test::fixturesFolder() / "model" / name, std::ios::binary);
    if (!in) {
        throw std::runtime_error("missing fixture " + std::string(name));
    }
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A missing key yields a shared null value, whose typed lookup gives a null pointer, so callers
// can treat keys as optional. The value passed in must be an object and must outlive the returned
// reference.
inline const Value& member(const Value& object, std::string_view key)
{
    static const Value null;
    const Value* found = object.as<Object>()->find(key);
    return found ? *found : null;
}

template <class T> T fromJsonText(std::string_view json)
{
    return sk::coding::fromJson<T>(json);
}

// A fixture table: [{"case": "...", "stored": {...}, "expected": {...}} or {..., "fails": "keyNotFound"}].
// Each stored form is read; what is read must write back as "expected" (keys in written order)
// and survive a binary property list unchanged, or the reading must fail with that kind.
template <class T> void checkDecodingTable(std::string_view fixtureName)
{
    const Value table = sk::coding::readJson(readFixture(fixtureName));
    ASSERT_TRUE(table.is<Array>()) << fixtureName;
    // An empty table would pass without checking anything.
    ASSERT_FALSE(table.as<Array>()->empty()) << fixtureName;
    for (const Value& row : *table.as<Array>()) {
        const std::string* label = member(row, "case").as<std::string>();
        SCOPED_TRACE(std::string(fixtureName) + ": " + (label ? *label : "?"));
        const Value& stored = member(row, "stored");
        if (const std::string* kind = member(row, "fails").as<std::string>()) {
            try {
                (void)sk::coding::decode<T>(stored);
                ADD_FAILURE() << "read a value where the reading should fail";
            } catch (const sk::coding::DecodingError& error) {
                EXPECT_EQ(sk::coding::kindName(error.kind()), *kind) << error.description();
                // The description is compared just for rows that give one.
                if (const std::string* description = member(row, "description").as<std::string>()) {
                    EXPECT_EQ(error.debugDescription(), *description);
                }
            }
            continue;
        }
        const T value = sk::coding::decode<T>(stored);
        const Value written = sk::coding::encode(value);
        EXPECT_EQ(written, member(row, "expected"));
        const T fromPlist = sk::coding::fromPlist<T>(sk::coding::toPlist(value));
        // Encoded forms are compared, not the values, because a type may hold a field that isn't
        // restored from storage.
        EXPECT_EQ(sk::coding::encode(fromPlist), written);
        const T fromJson = sk::coding::fromJson<T>(sk::coding::toJson(value));
        EXPECT_EQ(sk::coding::encode(fromJson), written);
    }
}

} // namespace quenda::testing
