// Base of every resource a database can hold (canvases, materials, shapes, sounds, morph
// definitions): an intrusive reference count, and the type, id and name the object was stored
// under. A resource lives while any omt_Ref holds it, so an element that still shows a canvas or
// shape keeps it alive after its database has closed.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <utility>

#include "toolkit/core/OMediaTypes.h"

// Database object types.
inline constexpr omt_FourCC ommt_Canvas = omt_FourCCFrom("Canv");
inline constexpr omt_FourCC ommt_Material = omt_FourCCFrom("3DMa");
inline constexpr omt_FourCC ommt_Shape = omt_FourCCFrom("3DSh");
inline constexpr omt_FourCC ommt_Sound = omt_FourCCFrom("Wave");
inline constexpr omt_FourCC ommt_MorphAnim = omt_FourCCFrom("A3dm");

class OMediaDataBase;

class OMediaDBObject {
public:
    OMediaDBObject() = default;
    virtual ~OMediaDBObject() = default;
    OMediaDBObject(const OMediaDBObject&) = delete;
    OMediaDBObject& operator=(const OMediaDBObject&) = delete;

    /// The four-character type this class is stored under ('Canv', '3DMa', ...).
    virtual omt_FourCC db_type() const = 0;

    // ---- reference count (omt_Ref calls these; a new object starts at 0)
    void retain() const { mRefs.fetch_add(1, std::memory_order_relaxed); }
    void release() const
    {
        if (mRefs.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }
    long refcount() const { return mRefs.load(std::memory_order_relaxed); }

    // ---- where the object is stored (id 0 and "" for one made by code)
    bool has_db_record() const { return mHasRecord; }
    int32_t db_id() const { return mDbId; }
    const std::string& db_name() const { return mDbName; }  ///< "" when it has no name
    void set_db_record(int32_t id, std::string name)
    {
        mHasRecord = true;
        mDbId = id;
        mDbName = std::move(name);
    }

    // ---- database use count: each fetch raises it; callers lower it at once (db_unlock)
    long db_use_count() const { return mUseCount; }
    void db_lock() { ++mUseCount; }
    void db_unlock()
    {
        if (mUseCount > 0)
            --mUseCount;
    }

private:
    mutable std::atomic<long> mRefs{0};
    bool mHasRecord = false;
    int32_t mDbId = 0;
    std::string mDbName;
    long mUseCount = 0;
};

/// Owning reference to a database object (intrusive, so a raw pointer can always be turned back
/// into a reference).
template <class T>
class omt_Ref {
public:
    omt_Ref() = default;
    omt_Ref(std::nullptr_t) {}
    omt_Ref(T* p) : mPtr(p) { if (mPtr) mPtr->retain(); }
    omt_Ref(const omt_Ref& o) : mPtr(o.mPtr) { if (mPtr) mPtr->retain(); }
    omt_Ref(omt_Ref&& o) noexcept : mPtr(o.mPtr) { o.mPtr = nullptr; }
    template <class U>
    omt_Ref(const omt_Ref<U>& o) : mPtr(o.get()) { if (mPtr) mPtr->retain(); }
    ~omt_Ref() { if (mPtr) mPtr->release(); }

    omt_Ref& operator=(omt_Ref o) noexcept
    {
        std::swap(mPtr, o.mPtr);
        return *this;
    }

    T* get() const { return mPtr; }
    T* operator->() const { return mPtr; }
    T& operator*() const { return *mPtr; }
    explicit operator bool() const { return mPtr != nullptr; }
    /// Only from a reference that stays: a temporary would hand out a pointer to a dead object.
    operator T*() const& { return mPtr; }
    operator T*() const&& = delete;
    void reset() { *this = omt_Ref(); }

private:
    T* mPtr = nullptr;
};

template <class T, class... Args>
omt_Ref<T> omt_MakeRef(Args&&... args)
{
    return omt_Ref<T>(new T(std::forward<Args>(args)...));
}
