#pragma once

#include <SystemKit/coding/Codec.h>

#include <TestSupport/Fixtures.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quenda::testsupport {

inline std::string readFixture(std::string_view name)
{
    const std::filesystem::path path = quenda::test::fixturesFolder() / "model" / name;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("missing fixture " + path.string());
    }
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A fixture holding a JSON array of cases, each an object with a "case" name.
inline sk::coding::Array fixtureCases(std::string_view name)
{
    sk::coding::Value value = sk::coding::readJson(readFixture(name));
    if (auto* array = value.as<sk::coding::Array>()) {
        return std::move(*array);
    }
    throw std::runtime_error("fixture is not an array");
}

inline const sk::coding::Object& object(const sk::coding::Value& value)
{
    if (const auto* o = value.as<sk::coding::Object>()) {
        return *o;
    }
    throw std::runtime_error("not an object");
}

inline std::string text(const sk::coding::Object& o, std::string_view key)
{
    const sk::coding::Value* v = o.find(key);
    if (!v || !v->is<std::string>()) {
        throw std::runtime_error("missing text " + std::string(key));
    }
    return *v->as<std::string>();
}

// The tree a value is written as, passed through JSON text so that numbers compare as the
// reader sees them (a Float -50 and a fixture's -50 both read back as the integer -50).
template <class T> sk::coding::Value writtenForm(const T& value)
{
    return sk::coding::readJson(sk::coding::toJson(value), {.allowFragments = true});
}

template <class T> T roundTripPlist(const T& value)
{
    return sk::coding::fromPlist<T>(sk::coding::toPlist(value));
}

inline const char* kindText(sk::coding::DecodingError::Kind kind)
{
    return sk::coding::kindName(kind);
}

// Runs the decoding and reports the error's kind and path as "keyNotFound at note_value".
template <class T> std::string decodingFailure(const sk::coding::Value& stored)
{
    try {
        (void)sk::coding::decode<T>(stored);
    } catch (const sk::coding::DecodingError& error) {
        return std::string(kindText(error.kind())) + " at " + error.pathText();
    }
    return "decoded";
}

// Runs every case of a fixture of stored forms: "stored" is read and written back, and the
// result must equal "written"; or the read must fail as "fails" says ("keyNotFound at x").
template <class T> void checkStoredForms(std::string_view fixture)
{
    for (const sk::coding::Value& entry : fixtureCases(fixture)) {
        const sk::coding::Object& c = object(entry);
        const std::string name = text(c, "case");
        const sk::coding::Value* stored = c.find("stored");
        ASSERT_NE(stored, nullptr) << name;
        if (const sk::coding::Value* fails = c.find("fails")) {
            EXPECT_EQ(decodingFailure<T>(*stored), *fails->as<std::string>()) << fixture << ": " << name;
            continue;
        }
        const sk::coding::Value* written = c.find("written");
        ASSERT_NE(written, nullptr) << name;
        try {
            EXPECT_EQ(writtenForm(sk::coding::decode<T>(*stored)), *written) << fixture << ": " << name;
        } catch (const sk::coding::DecodingError& error) {
            ADD_FAILURE() << fixture << ": " << name << ": " << error.description();
        }
    }
}

// A fresh folder removed at the end of the test.
class TemporaryFolder {
public:
    TemporaryFolder() { EXPECT_TRUE(dir_.isValid()); }
    std::filesystem::path path() const { return dir_.path().toStdString(); }

private:
    QTemporaryDir dir_;
};

} // namespace quenda::testsupport
