#pragma once

#include <SystemKit/text/Text.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

namespace ptk {

// A hash of a text under which Unicode-equal texts (sk::text::equalCanonical) hash alike: ASCII
// text, nearly every name a report holds, is hashed as it is, eight bytes at a time; other
// text in its NFC form.
std::uint64_t hashText(std::string_view text);

// A key with its hash, made ahead of its lookup: a table larger than the cache costs a memory
// load a lookup, which a caller can overlap with other work (see Lookahead below).
struct TextLookup {
    std::string_view key;
    std::uint64_t hash = 0;
};

// A map keyed by text views (into a report or a list the caller keeps alive), compared as
// Unicode text. Built for hundreds of thousands of lookups a parse: the slots are one flat
// array of small records and the entries a list in insertion order, so a lookup touches one
// slot and, on a likely match, one entry. Entries are never removed. Inserting may move the
// values: a reference to one is good until the next insertion.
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

    using Lookup = TextLookup;

    // The key's lookup, its slot already on its way into the cache.
    Lookup lookup(std::string_view key) const
    {
        const Lookup l{key, hashText(key)};
        if (!slots_.empty()) {
            __builtin_prefetch(&slots_[l.hash & mask_]);
        }
        return l;
    }

    const Value* find(const Lookup& l) const
    {
        const std::size_t at = locate(l.key, l.hash);
        return at == absent ? nullptr : &entries_[at].value;
    }
    const Value* find(std::string_view key) const { return find(Lookup{key, hashText(key)}); }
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
        return tryEmplace(Lookup{key, hashText(key)}, std::forward<Args>(args)...);
    }
    template <class... Args> std::pair<Value*, bool> tryEmplace(const Lookup& l, Args&&... args)
    {
        const auto [key, hash] = l;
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

    // At most half full, so a probe ends soon.
    static std::size_t slotsFor(std::size_t count)
    {
        std::size_t capacity = 16; // ("slots" is a Qt keyword)
        while (capacity < count * 2) {
            capacity *= 2;
        }
        return capacity;
    }

    static bool sameText(std::string_view a, std::string_view b)
    {
        return sameBytes(a, b) || sk::text::equalCanonical(a, b);
    }

    // Names are mostly short: two overlapping loads compare up to sixteen bytes without a call.
    static bool sameBytes(std::string_view a, std::string_view b)
    {
        if (a.size() != b.size()) {
            return false;
        }
        if (a.size() < 8 || a.size() > 16) {
            return std::memcmp(a.data(), b.data(), a.size()) == 0;
        }
        const auto load = [](const char* p) {
            std::uint64_t word;
            std::memcpy(&word, p, sizeof word);
            return word;
        };
        const std::size_t last = a.size() - 8;
        return ((load(a.data()) ^ load(b.data())) | (load(a.data() + last) ^ load(b.data() + last))) == 0;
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
            if (slot.tag == tag && sameText(entries_[slot.entry - 1].key, key)) {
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

// Items held back a few at a time, in order: a loop that starts each item's lookup (above) as
// it reads the item and handles it a few items later finds the slot in the cache by then.
template <class Item, std::size_t depth = 8> class Lookahead {
public:
    // Handles the oldest item when `depth` are waiting, then holds this one.
    template <class Handle> void push(const Item& item, Handle&& handle)
    {
        if (count_ == depth) {
            handle(items_[first_]);
            items_[first_] = item;
            first_ = (first_ + 1) % depth;
            return;
        }
        items_[(first_ + count_) % depth] = item;
        ++count_;
    }

    // Handles every waiting item, oldest first.
    template <class Handle> void drain(Handle&& handle)
    {
        for (; count_ > 0; --count_) {
            handle(items_[first_]);
            first_ = (first_ + 1) % depth;
        }
    }

private:
    std::array<Item, depth> items_{};
    std::size_t first_ = 0;
    std::size_t count_ = 0;
};

} // namespace ptk
