// A dictionary that remembers insertion order: the stage-one rows of a table and the record
// dictionaries both enumerate in file order. Replacing the value of a present key keeps its place.
// Values are held by value; references to them stay valid until the entry is replaced or the
// table is cleared.
#pragma once

#include <map>
#include <utility>
#include <vector>

template <class K, class V>
class OrderedTable {
public:
    using Entry = std::pair<K, V>;
    using const_iterator = typename std::vector<Entry>::const_iterator;

    size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }
    const Entry& operator[](size_t index) const { return m_entries[index]; }

    bool ContainsKey(const K& key) const { return m_index.count(key) != 0; }

    /// The value under `key`, or null.
    const V* Find(const K& key) const {
        auto it = m_index.find(key);
        return it == m_index.end() ? nullptr : &m_entries[it->second].second;
    }

    /// Adds `key` at the end; does nothing and returns false when it is already present.
    bool Add(const K& key, V value) {
        if (ContainsKey(key)) return false;
        m_index.emplace(key, m_entries.size());
        m_entries.emplace_back(key, std::move(value));
        return true;
    }

    /// Replaces the value of a present key in its place, or adds the key at the end.
    void Set(const K& key, V value) {
        auto it = m_index.find(key);
        if (it != m_index.end()) {
            m_entries[it->second].second = std::move(value);
            return;
        }
        Add(key, std::move(value));
    }

    void Clear() {
        m_entries.clear();
        m_index.clear();
    }

private:
    std::vector<Entry> m_entries;
    std::map<K, size_t> m_index;
};
