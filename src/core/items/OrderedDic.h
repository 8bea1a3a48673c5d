#pragma once
// A dictionary that keeps its entries in insertion order: every walk over it visits the entries
// in the order they were added. Values are built in place and never move, so pointers to them
// stay valid and no value is ever copied by the container (item records have a copy constructor
// that changes durability, so an accidental copy would change data).

#include <cstddef>
#include <deque>
#include <tuple>
#include <unordered_map>
#include <utility>

template <class K, class V>
class OrderedDic final {
 public:
  struct Entry {
    template <class... Args>
    explicit Entry(K k, Args&&... args) : key(k), value(std::forward<Args>(args)...) {}
    K key;
    V value;
  };

  // Adds a value built from `args` under `key`; nullptr (and nothing added) if the key is taken.
  template <class... Args>
  V* TryEmplace(K key, Args&&... args) {
    if (index_.contains(key)) return nullptr;
    entries_.emplace_back(key, std::forward<Args>(args)...);
    index_.emplace(key, entries_.size() - 1);
    return &entries_.back().value;
  }

  bool Contains(const K& key) const { return index_.contains(key); }
  // The value under `key`, or nullptr.
  const V* Find(const K& key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].value;
  }
  std::size_t Size() const { return entries_.size(); }
  bool Empty() const { return entries_.empty(); }
  // The entry at insertion position `i`.
  const Entry& At(std::size_t i) const { return entries_[i]; }

  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  std::deque<Entry> entries_;
  std::unordered_map<K, std::size_t> index_;
};
