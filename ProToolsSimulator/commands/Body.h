#pragma once

#include <ProToolsSimulator/commands/CommandError.h>
#include <ProToolsSimulator/host/Words.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ptsim {

// A request body read strictly, as the host's own parser would: a member of the wrong type, a
// required member left out, a word from another host's vocabulary and a member the host does not
// know are each refused with PT_InvalidParameter naming the member or the value. Reads never
// throw: a faulty member reads as an empty value and is remembered. finish() then refuses the
// first member (at any depth) that no read marked, as a parser meets unknown fields first, and
// otherwise the first faulty member read. Commands call it before they act on what they read.
class Body {
public:
    Body(const nlohmann::json& object, Vocabulary vocabulary);

    Vocabulary vocabulary() const { return vocabulary_; }
    bool has(const std::string& key) const; // present and not null

    std::string text(const std::string& key);
    std::optional<std::string> optionalText(const std::string& key);
    bool flag(const std::string& key);
    std::optional<bool> optionalFlag(const std::string& key);
    long long integer(const std::string& key);
    std::optional<long long> optionalInteger(const std::string& key);
    std::vector<std::string> texts(const std::string& key);
    Body object(const std::string& key);
    std::optional<Body> optionalObject(const std::string& key);
    std::vector<Body> objects(const std::string& key);
    // An object member whose content this host ignores.
    void ignoreMember(const std::string& key);

    // A word of this host's vocabulary.
    template <class E> E word(const std::string& key, Words<E> words) { return wordIn(key, words, vocabulary_); }
    template <class E> std::optional<E> optionalWord(const std::string& key, Words<E> words)
    {
        if (!has(key)) {
            markRead(key);
            return std::nullopt;
        }
        return word(key, words);
    }
    // A word whose spelling is fixed whatever the host's vocabulary (one table column).
    template <class E> E wordIn(const std::string& key, Words<E> words, Vocabulary vocabulary)
    {
        const std::string value = text(key);
        if (const auto found = readWord(words, value, vocabulary)) {
            return *found;
        }
        if (has(key)) {
            fail("Invalid value '" + value + "' for parameter '" + path(key) + "'");
        }
        return words.front().value;
    }

    // Throws the first refusal: an unknown member, else a faulty one.
    void finish() const;

private:
    struct Marks {
        std::set<std::string> read;   // full paths of members read
        std::set<std::string> opaque; // full paths whose content is not checked
        std::optional<std::string> firstFault;
    };

    Body(const nlohmann::json& object, Vocabulary vocabulary, std::string prefix, std::shared_ptr<Marks> marks);

    const nlohmann::json* member(const std::string& key) const; // nullptr when absent or null
    const nlohmann::json* required(const std::string& key);     // nullptr (and a fault) when missing
    void fail(const std::string& message);
    std::string path(const std::string& key) const;
    void markRead(const std::string& key);
    void checkObject(const nlohmann::json& object, const std::string& prefix) const;

    const nlohmann::json* object_;
    Vocabulary vocabulary_;
    std::string prefix_;
    std::shared_ptr<Marks> marks_;
};

} // namespace ptsim
