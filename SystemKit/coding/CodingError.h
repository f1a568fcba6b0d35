#pragma once

#include <SystemKit/errors/UserFacingError.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace sk::coding {

// One step from a record's root to a value: a member name or an array position.
struct CodingKey {
    std::string name;
    std::optional<std::size_t> index;

    static CodingKey member(std::string name) { return {std::move(name), std::nullopt}; }
    static CodingKey at(std::size_t index) { return {{}, index}; }
    bool operator==(const CodingKey&) const = default;
};

using CodingPath = std::vector<CodingKey>;

// "tracks[2].name"; an empty path reads "" (the top level).
std::string pathText(const CodingPath& path);

// Thrown when a coded value does not fit the record being read. The user-facing sentence is
// the platform's; kind, path and debugDescription say what went wrong and where.
class DecodingError : public UserFacingError {
public:
    enum class Kind { typeMismatch, valueNotFound, keyNotFound, dataCorrupted };

    DecodingError(Kind kind, CodingPath path, std::string debugDescription);

    Kind kind() const { return kind_; }
    const CodingPath& codingPath() const { return path_; }
    std::string pathText() const { return coding::pathText(path_); }
    const std::string& debugDescription() const { return debugDescription_; }
    // "typeMismatch at items[1].kind: Expected to decode String but found a number instead."
    std::string description() const;

private:
    Kind kind_;
    CodingPath path_;
    std::string debugDescription_;
};

// Thrown when a value cannot be written in the requested format (a non-finite number in JSON,
// a null in a property list, ...).
class EncodingError : public UserFacingError {
public:
    EncodingError(CodingPath path, std::string debugDescription);

    const CodingPath& codingPath() const { return path_; }
    std::string pathText() const { return coding::pathText(path_); }
    const std::string& debugDescription() const { return debugDescription_; }
    std::string description() const;

private:
    CodingPath path_;
    std::string debugDescription_;
};

const char* kindName(DecodingError::Kind kind);

} // namespace sk::coding
