/*
 * Checks the contract of Value and its ordered Object: members come back in the order they were
 * added, equality depends on that order and on the kind, and the stream output shows the kind.
 * Each test builds its own values, so the tests share no state and can run in any order.
 */
#include <SystemKit/coding/Value.h>

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace sk::coding;

// Collects keys by iterating, so one comparison of the result checks order, count and duplicates
// together. An empty object gives an empty vector.
std::vector<std::string> keysOf(const Object& object)
{
    std::vector<std::string> keys;
    for (const auto& member : object) {
        keys.push_back(member.first);
    }
    return keys;
}

TEST(Value, ObjectKeepsInsertionOrderAndSetReplacesInPlace)
{
    // GIVEN members set out of alphabetical order
    Object object;
    object.set("b", Value(1));
    object.set("a", Value(2));
    object.set("c", Value(3));
    // WHEN an existing key is set again
    object.set("b", Value("new"));
    // THEN it keeps its place and takes the new value
    EXPECT_EQ(keysOf(object), (std::vector<std::string>{"b", "a", "c"}));
    // ASSERT rather than EXPECT, because the next line dereferences the result and a null pointer
    // must end the test first.
    ASSERT_NE(object.find("b"), nullptr);
    EXPECT_EQ(*object.find("b"), Value("new"));
    EXPECT_EQ(object.size(), 3u);
}

TEST(Value, ObjectFindContainsRemove)
{
    Object object;
    object.set("a", Value(1));
    object.append("b", Value(2));
    EXPECT_TRUE(object.contains("a"));
    EXPECT_FALSE(object.contains("z"));
    EXPECT_EQ(object.find("z"), nullptr);
    EXPECT_TRUE(object.remove("a"));
    // The key is already gone, so a second removal reports false.
    EXPECT_FALSE(object.remove("a"));
    EXPECT_EQ(keysOf(object), (std::vector<std::string>{"b"}));
}

TEST(Value, EqualityComparesKindValueAndMemberOrder)
{
    Object ab;
    ab.set("a", Value(1));
    ab.set("b", Value(2));
    Object ba;
    ba.set("b", Value(2));
    ba.set("a", Value(1));
    EXPECT_EQ(Value(ab), Value(ab));
    EXPECT_NE(Value(ab), Value(ba));
    // 1, 1.0 and 1.0f are different kinds and so different values
    EXPECT_NE(Value(1), Value(1.0));
    EXPECT_NE(Value(1.0), Value(1.0f));
    EXPECT_EQ(Value(sk::Date{5}), Value(sk::Date{5}));
}

TEST(Value, KindsAndNames)
{
    struct Case {
        Value value;
        Value::Kind kind;
        const char* name;
    };
    for (const Case& c :
         {Case{Value(), Value::Kind::null, "null"}, Case{Value(true), Value::Kind::boolean, "boolean"},
          Case{Value(3), Value::Kind::integer, "integer"}, Case{Value(0.5), Value::Kind::real, "real"},
          Case{Value(0.5f), Value::Kind::float32, "float32"}, Case{Value("s"), Value::Kind::string, "string"},
          Case{Value(sk::Data{1}), Value::Kind::data, "data"}, Case{Value(sk::Date{}), Value::Kind::date, "date"},
          Case{Value(Array{}), Value::Kind::array, "array"}, Case{Value(Object{}), Value::Kind::object, "object"}}) {
        EXPECT_EQ(c.value.kind(), c.kind);
        // Compares characters; EXPECT_EQ on two const char* would compare addresses.
        EXPECT_STREQ(kindName(c.kind), c.name);
    }
}

TEST(Value, PrintsAReadableFormWithKindsMarked)
{
    Object object;
    object.set("a", Value(Array{Value(2), Value(2.0), Value(0.5f), Value("x\"y")}));
    // Each byte prints as two lowercase hex digits, so 1 needs its leading zero: 1, 0xAB becomes
    // <01ab>.
    object.set("b", Value(sk::Data{1, 0xAB}));
    object.set("c", Value(sk::Date{1.5}));
    object.set("d", Value());
    std::ostringstream out;
    out << Value(object);
    EXPECT_EQ(out.str(), R"({"a":[2,2.0,0.5f,"x\"y"],"b":<01ab>,"c":@1.5,"d":null})");
}

} // namespace
