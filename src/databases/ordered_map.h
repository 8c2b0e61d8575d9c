#pragma once

// A map that keeps its keys in the order they were first inserted. Putting a
// value under a key that is already there replaces the value in place.

#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tvy {

template <class K, class V, class Hash = std::hash<K>>
class OrderedMap {
public:
    using Entry = std::pair<K, V>;

    // The value of `key`, inserted at the end as V{} when missing.
    V& operator[](const K& key)
    {
        if (auto it = index_.find(key); it != index_.end())
            return entries_[it->second].second;
        index_.emplace(key, entries_.size());
        entries_.emplace_back(key, V{});
        return entries_.back().second;
    }
    void put(const K& key, V value) { (*this)[key] = std::move(value); }

    const V* find(const K& key) const
    {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    V* find(const K& key)
    {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    bool contains(const K& key) const { return index_.count(key) != 0; }

    // Removes `key`; the others keep their order. Linear in the size.
    bool erase(const K& key)
    {
        auto it = index_.find(key);
        if (it == index_.end())
            return false;
        const std::size_t at = it->second;
        index_.erase(it);
        entries_.erase(entries_.begin() + std::ptrdiff_t(at));
        for (std::size_t i = at; i < entries_.size(); ++i)
            index_[entries_[i].first] = i;
        return true;
    }
    void clear()
    {
        entries_.clear();
        index_.clear();
    }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    auto begin() { return entries_.begin(); }
    auto end() { return entries_.end(); }

private:
    std::vector<Entry> entries_;
    std::unordered_map<K, std::size_t, Hash> index_;
};

} // namespace tvy
