#pragma once

#include <SystemKit/text/Text.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

namespace ptk {

// A map keyed by text views (into a report or a list the caller keeps alive), compared as
// Unicode text. Built for the hundred thousand lookups of a large report, which a node-based
// map makes several times slower: the slots are one flat array of small records and the
// entries a list in insertion order, so a lookup touches one slot and, on a likely match, one
// entry. Entries are never removed. Inserting may move the values: a reference to one is good
// until the next insertion.
template <class Value> class TextViewMap {
public:
    struct Entry {
        std::string_view key;
        Value value;
    };

    void reserve(std::size_t count)
    {
        entries_.reserve(count);
        hashes_.reserve(count);
        if (slotsFor(count) > slots_.size()) {
            rehash(slotsFor(count));
        }
    }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    const Value* find(std::string_view key) const
    {
        const std::size_t at = locate(key, hashOf(key));
        return at == absent ? nullptr : &entries_[at].value;
    }
    Value* find(std::string_view key) { return const_cast<Value*>(std::as_const(*this).find(key)); }

    // Throws std::out_of_range when the key is absent.
    const Value& at(std::string_view key) const
    {
        if (const Value* value = find(key)) {
            return *value;
        }
        throw std::out_of_range("TextViewMap::at: no such key");
    }

    // The key's value, made from `args` when the key is new (the bool tells).
    template <class... Args> std::pair<Value*, bool> tryEmplace(std::string_view key, Args&&... args)
    {
        const std::uint64_t hash = hashOf(key);
        if (const std::size_t at = locate(key, hash); at != absent) {
            return {&entries_[at].value, false};
        }
        if (slotsFor(entries_.size() + 1) > slots_.size()) {
            rehash(slotsFor(entries_.size() + 1));
        }
        entries_.push_back(Entry{key, Value(std::forward<Args>(args)...)});
        hashes_.push_back(hash);
        place(hash, static_cast<std::uint32_t>(entries_.size()));
        return {&entries_.back().value, true};
    }

    Value& operator[](std::string_view key) { return *tryEmplace(key).first; }

    // In insertion order.
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    // The tag is the hash's high half; its low bits pick the first slot. Entry numbers start
    // at 1, so an empty slot is all zero.
    struct Slot {
        std::uint32_t tag = 0;
        std::uint32_t entry = 0;
    };
    static constexpr std::size_t absent = static_cast<std::size_t>(-1);

    // Unicode-equal texts hash alike; the high half tags a slot, the low bits place it.
    static std::uint64_t hashOf(std::string_view key) { return sk::text::hashCanonical(key); }

    // At most half full, so a probe ends soon.
    static std::size_t slotsFor(std::size_t count)
    {
        std::size_t capacity = 16; // ("slots" is a Qt keyword)
        while (capacity < count * 2) {
            capacity *= 2;
        }
        return capacity;
    }

    std::size_t locate(std::string_view key, std::uint64_t hash) const
    {
        if (slots_.empty()) {
            return absent;
        }
        const auto tag = static_cast<std::uint32_t>(hash >> 32);
        for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
            const Slot slot = slots_[i];
            if (slot.entry == 0) {
                return absent;
            }
            if (slot.tag == tag && sk::text::equalCanonical(entries_[slot.entry - 1].key, key)) {
                return slot.entry - 1;
            }
        }
    }

    void place(std::uint64_t hash, std::uint32_t entry)
    {
        std::size_t i = hash & mask_;
        while (slots_[i].entry != 0) {
            i = (i + 1) & mask_;
        }
        slots_[i] = Slot{static_cast<std::uint32_t>(hash >> 32), entry};
    }

    void rehash(std::size_t slotCount)
    {
        slots_.assign(slotCount, Slot{});
        mask_ = slotCount - 1;
        for (std::size_t e = 0; e < entries_.size(); ++e) {
            place(hashes_[e], static_cast<std::uint32_t>(e + 1));
        }
    }

    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
    std::vector<Entry> entries_;
    std::vector<std::uint64_t> hashes_;
};

} // namespace ptk
