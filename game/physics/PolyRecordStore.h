// Where the collision world keeps its terrain polygons' records: blocks of many records each, so
// that a record's address stays put as more are added, and a walk over the records in their
// order reads long runs of memory however the cells' lists grew while the records came in.
#pragma once
#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

#include "game/physics/PolyGrid.h"

class CPolyRecordStore {
public:
    static constexpr size_t kBlock = 1024;  // records a block

    template <class Store, class Record>
    class CIterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = PolyRecord;
        using difference_type = std::ptrdiff_t;
        using pointer = Record*;
        using reference = Record&;
        CIterator() = default;
        CIterator(Store* store, size_t index) : mStore(store), mIndex(index) {}
        Record& operator*() const { return (*mStore)[mIndex]; }
        Record* operator->() const { return &(*mStore)[mIndex]; }
        CIterator& operator++()
        {
            ++mIndex;
            return *this;
        }
        CIterator operator++(int)
        {
            CIterator before = *this;
            ++mIndex;
            return before;
        }
        bool operator==(const CIterator& other) const { return mIndex == other.mIndex; }

    private:
        Store* mStore = nullptr;
        size_t mIndex = 0;
    };
    using iterator = CIterator<CPolyRecordStore, PolyRecord>;
    using const_iterator = CIterator<const CPolyRecordStore, const PolyRecord>;

    size_t size() const { return mSize; }
    bool empty() const { return mSize == 0; }
    PolyRecord& operator[](size_t i) { return mBlocks[i / kBlock][i % kBlock]; }
    const PolyRecord& operator[](size_t i) const { return mBlocks[i / kBlock][i % kBlock]; }
    PolyRecord& front() { return (*this)[0]; }
    const PolyRecord& front() const { return (*this)[0]; }
    PolyRecord& back() { return (*this)[mSize - 1]; }
    const PolyRecord& back() const { return (*this)[mSize - 1]; }
    iterator begin() { return {this, 0}; }
    iterator end() { return {this, mSize}; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, mSize}; }

    void push_back(const PolyRecord& record)
    {
        if (mSize == mBlocks.size() * kBlock)
            mBlocks.push_back(std::make_unique<PolyRecord[]>(kBlock));
        (*this)[mSize++] = record;
    }
    void pop_back() { (*this)[--mSize] = PolyRecord{}; }
    /// Drops every record and gives the memory back.
    void clear()
    {
        mBlocks.clear();
        mBlocks.shrink_to_fit();
        mSize = 0;
    }

private:
    std::vector<std::unique_ptr<PolyRecord[]>> mBlocks;
    size_t mSize = 0;
};
