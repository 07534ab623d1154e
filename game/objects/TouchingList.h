// The objects an object is in contact with: a list of pointers that stamps every write.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

class CGameObject;

/// A vector of object pointers whose every write gives the list a new stamp, unique over all
/// lists. The contact pass keeps the stamp beside its copy of a list and knows from it alone,
/// without comparing entries, that the list is as it saw it. Anything that can write counts as a
/// write: the mutators, and begin, end, [] and data of a list that is not const. A mutable
/// iterator or pointer kept from before the stamp was read and written through afterwards is not
/// seen, so none is kept.
class CTouchingList {
public:
    using value_type = CGameObject*;
    using size_type = size_t;
    using iterator = std::vector<CGameObject*>::iterator;
    using const_iterator = std::vector<CGameObject*>::const_iterator;

    CTouchingList() = default;
    CTouchingList(std::initializer_list<CGameObject*> items) : mItems(items), mStamp(next()) {}
    CTouchingList(const CTouchingList& other) : mItems(other.mItems), mStamp(next()) {}
    CTouchingList& operator=(const CTouchingList& other)
    {
        mItems = other.mItems;
        mStamp = next();
        return *this;
    }
    CTouchingList& operator=(std::initializer_list<CGameObject*> items)
    {
        mItems = items;
        mStamp = next();
        return *this;
    }

    /// The stamp of the last write; a list never written has 0 and is empty.
    uint64_t Stamp() const { return mStamp; }
    /// The newest stamp of all lists: unchanged while no list is written.
    static uint64_t Writes() { return sWrites; }

    size_t size() const { return mItems.size(); }
    bool empty() const { return mItems.empty(); }
    size_t capacity() const { return mItems.capacity(); }
    void reserve(size_t n) { mItems.reserve(n); }  // the entries stay as they are

    const_iterator begin() const { return mItems.begin(); }
    const_iterator end() const { return mItems.end(); }
    const_iterator cbegin() const { return mItems.begin(); }
    const_iterator cend() const { return mItems.end(); }
    CGameObject* const& operator[](size_t k) const { return mItems[k]; }
    CGameObject* const* data() const { return mItems.data(); }

    iterator begin() { return written().begin(); }
    iterator end() { return written().end(); }
    CGameObject*& operator[](size_t k) { return written()[k]; }
    CGameObject** data() { return written().data(); }

    void push_back(CGameObject* o) { written().push_back(o); }
    iterator insert(const_iterator at, CGameObject* o) { return written().insert(at, o); }
    iterator erase(const_iterator at) { return written().erase(at); }
    iterator erase(const_iterator first, const_iterator last) { return written().erase(first, last); }
    void clear() { written().clear(); }

    /// Takes every entry equal to `o` out; how many went.
    friend size_t erase(CTouchingList& list, const CGameObject* o) { return std::erase(list.written(), o); }
    friend bool operator==(const CTouchingList& l, const std::vector<CGameObject*>& r) { return l.mItems == r; }
    friend bool operator==(const CTouchingList& l, const CTouchingList& r) { return l.mItems == r.mItems; }

private:
    static uint64_t next() { return ++sWrites; }
    static uint64_t sWrites;  // one count for the whole program, so stamps never repeat
    std::vector<CGameObject*>& written()
    {
        mStamp = next();
        return mItems;
    }

    std::vector<CGameObject*> mItems;
    uint64_t mStamp = 0;
};
