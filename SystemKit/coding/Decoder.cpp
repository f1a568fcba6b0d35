/*
 * Holds the failing side of decoding: it works out where a value sits and throws a DecodingError
 * that carries that path. Each Decoder links to its parent, so a path is gathered by walking up
 * those links when an error is raised. The object and array decoders check the value's type on
 * construction through the same functions.
 */
#include <SystemKit/coding/Decoder.h>

#include <algorithm>

namespace sk::coding {
namespace {

const char* foundDescription(Value::Kind kind)
{
    switch (kind) {
    case Value::Kind::null:
        return "null";
    case Value::Kind::boolean:
        return "a boolean";
    case Value::Kind::integer:
    case Value::Kind::real:
    case Value::Kind::float32:
        return "a number";
    case Value::Kind::string:
        return "a string";
    case Value::Kind::data:
        return "data";
    case Value::Kind::date:
        return "a date";
    case Value::Kind::array:
        return "an array";
    case Value::Kind::object:
        return "a dictionary";
    }
    return "an unknown value";
}

} // namespace

CodingPath Decoder::codingPath() const
{
    CodingPath path;
    // The root has no parent and adds no key. For items[1].kind the walk collects kind, 1, items,
    // hence the reversal below. Names are copied into the path, so the error can outlive the
    // decoders it came from.
    for (const Decoder* d = this; d->parent_; d = d->parent_) {
        path.push_back(d->isIndex_ ? CodingKey::at(d->index_) : CodingKey::member(std::string(d->key_)));
    }
    std::reverse(path.begin(), path.end());
    return path;
}

void Decoder::typeMismatch(std::string_view expectedType) const
{
    if (value_->isNull()) {
        fail(DecodingError::Kind::valueNotFound,
             "Expected " + std::string(expectedType) + " value but found null instead.");
    }
    fail(DecodingError::Kind::typeMismatch, "Expected to decode " + std::string(expectedType) + " but found "
                                                + foundDescription(value_->kind()) + " instead.");
}

void Decoder::dataCorrupted(std::string debugDescription) const
{
    fail(DecodingError::Kind::dataCorrupted, std::move(debugDescription));
}

void Decoder::fail(DecodingError::Kind kind, std::string debugDescription) const
{
    throw DecodingError(kind, codingPath(), std::move(debugDescription));
}

void Decoder::keyNotFound(std::string_view key) const
{
    CodingPath path = codingPath();
    // A missing member has no Decoder of its own, so its key is added to the path of the object
    // that lacks it.
    path.push_back(CodingKey::member(std::string(key)));
    throw DecodingError(DecodingError::Kind::keyNotFound, std::move(path),
                        "No value associated with key \"" + std::string(key) + "\".");
}

ObjectDecoder::ObjectDecoder(const Decoder& decoder) : decoder_(decoder), object_(decoder.value().as<Object>())
{
    // typeMismatch does not return, so a constructed ObjectDecoder has a non-null object_ and its
    // methods use it unchecked. It keeps a reference to the decoder, which must outlive it.
    if (!object_) {
        decoder.typeMismatch("Dictionary<String, Any>");
    }
}

ArrayDecoder::ArrayDecoder(const Decoder& decoder) : decoder_(decoder), array_(decoder.value().as<Array>())
{
    if (!array_) {
        decoder.typeMismatch("Array<Any>");
    }
}

} // namespace sk::coding
