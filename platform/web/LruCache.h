#pragma once
// A map that holds at most a fixed number of entries, dropping the one used longest ago to make
// room for a new one. Lookups and insertions take constant time on average.
#include <cstddef>
#include <list>
#include <unordered_map>
#include <utility>

namespace zv {

template <typename Key, typename Value, typename Hash = std::hash<Key>>
class LruCache {
public:
    explicit LruCache(std::size_t capacity) : capacity_(capacity > 0 ? capacity : 1) {}

    // The value kept for `key`, now the most recently used; nullptr when there is none. The pointer
    // holds until the next insertion.
    Value* find(const Key& key) {
        auto found = index_.find(key);
        if (found == index_.end()) return nullptr;
        order_.splice(order_.begin(), order_, found->second);
        return &found->second->second;
    }
    // Keeps `value` for `key` (replacing what was kept), dropping the least recently used entry when full.
    Value& insert(const Key& key, Value value) {
        if (auto found = index_.find(key); found != index_.end()) {
            found->second->second = std::move(value);
            order_.splice(order_.begin(), order_, found->second);
            return found->second->second;
        }
        if (index_.size() >= capacity_) {
            index_.erase(order_.back().first);
            order_.pop_back();
        }
        order_.emplace_front(key, std::move(value));
        index_.emplace(key, order_.begin());
        return order_.front().second;
    }
    std::size_t size() const { return index_.size(); }
    std::size_t capacity() const { return capacity_; }

private:
    std::size_t capacity_;
    std::list<std::pair<Key, Value>> order_;  // most recently used first
    std::unordered_map<Key, typename std::list<std::pair<Key, Value>>::iterator, Hash> index_;
};

}  // namespace zv
