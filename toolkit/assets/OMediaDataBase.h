// An asset database: objects by type, id and name, read from an .omt file (a zip archive with
// index.txt, see docs/formats/omt.md) or kept in memory and filled by imports.
//
// Objects load on first fetch and stay cached while the database is open. The database holds one
// reference to each loaded object; a caller that keeps an object beyond the database's life holds
// its own omt_Ref. A bad entry (missing payload, failed decode, out-of-range index) is traced once
// and then answers as missing.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/assets/OMediaDBObject.h"
#include "toolkit/assets/OMediaPictureStore.h"

class OMediaBroadcaster;
class OMediaStreamOperators;
class OMediaCanvas;
class OMedia3DMaterial;
class OMedia3DShape;
class OMediaSound;
class OMedia3DMorphAnimDef;

/// Sent on the database broadcaster when a database goes; data: the OMediaDataBase*.
inline constexpr long omsg_DataBaseDeleted = -700;

/// One object of the index: its key=value attributes as written (materials keep theirs here).
struct OMediaDBEntry {
    omt_FourCC type = 0;
    int32_t id = 0;
    std::string name;  ///< "" for none
    std::string path;  ///< payload inside the archive; "" for none (or "-" in index.txt)
    std::map<std::string, std::string> attributes;
};

class OMediaDataBase {
public:
    using Builder = OMediaDBObject* (*)();

    /// Reads the database from the stream (not owned; it may be closed or deleted afterwards).
    /// An empty stream gives an empty database that imports fill. A stream that is not a
    /// readable .omt gives an empty database with is_valid() false, traced.
    explicit OMediaDataBase(OMediaStreamOperators* stream);
    OMediaDataBase();  ///< empty, in memory
    ~OMediaDataBase();
    OMediaDataBase(const OMediaDataBase&) = delete;
    OMediaDataBase& operator=(const OMediaDataBase&) = delete;

    bool is_valid() const { return mValid; }
    const std::string& get_error() const { return mError; }
    /// A label for traces (the stream's file path when there is one).
    const std::string& get_label() const { return mLabel; }
    void set_label(std::string label) { mLabel = std::move(label); }

    // ---- process-wide settings
    static void set_cache_size(uint64_t bytes);
    static uint64_t get_cache_size();
    /// Which class builds objects of a type. Canvas, material, shape, sound and morph definition
    /// are known from the start; registering again replaces the builder.
    static void register_object(omt_FourCC type, Builder builder);
    static bool is_registered(omt_FourCC type);
    /// Told (omsg_DataBaseDeleted) when a database is about to be deleted.
    static OMediaBroadcaster* get_database_broadcaster();

    // ---- fetching: the object, loaded if need be, with its use count raised by one; null when
    // the database holds no such object or its entry is bad. Names match exactly.
    OMediaDBObject* get_object(omt_FourCC type, int32_t id);
    OMediaDBObject* get_object(omt_FourCC type, std::string_view name);
    OMediaCanvas* get_canvas(int32_t id);
    OMediaCanvas* get_canvas(std::string_view name);
    OMedia3DMaterial* get_material(int32_t id);
    OMedia3DMaterial* get_material(std::string_view name);
    OMedia3DShape* get_shape(int32_t id);
    OMedia3DShape* get_shape(std::string_view name);
    OMediaSound* get_sound(int32_t id);
    OMediaSound* get_sound(std::string_view name);
    OMedia3DMorphAnimDef* get_morph_def(int32_t id);

    // ---- existence and walks (no loading; a known bad entry no longer exists)
    bool object_exists(omt_FourCC type, int32_t id) const;
    bool object_exists(omt_FourCC type, std::string_view name) const;
    long count_objects(omt_FourCC type) const;
    /// The index-th object of a type in stored order (0 based), or null past the end.
    const OMediaDBEntry* get_entry_at(omt_FourCC type, long index) const;
    const OMediaDBEntry* find_entry(omt_FourCC type, int32_t id) const;
    const OMediaDBEntry* find_entry(omt_FourCC type, std::string_view name) const;
    /// All entries in stored order.
    const std::vector<OMediaDBEntry>& entries() const { return mEntries; }

    // ---- adding (imports and the packer). The object is stored under its db_type(); false
    // when that type and id are taken. The object's db record is set to (id, name).
    bool add_object(OMediaDBObject* object, int32_t id, std::string_view name = {});
    /// The smallest id >= 1 not yet used by the type (imports number their objects with it).
    int32_t get_unique_id(omt_FourCC type) const;

    /// Drops every cached object (callers that hold references keep theirs). The destructor does it.
    /// The decoded pictures of an archive file's canvases whose pixels did not change go to the
    /// picture store (OMediaPictureStore), where the next database on that file takes them.
    void prepare_for_deletion();

    /// Decodes the pixels of one loaded canvas whose decode still waits for its first read (the
    /// first such in stored order); false when none waits. A level calls it once a frame, so
    /// that a picture first shown in play decodes (and allocates) nothing then.
    bool decode_next_pending_picture();
    /// The same for the first database alive (in the order they were made) that has one waiting.
    static bool decode_one_pending_picture();

    /// Archive files stay open after their last database closes, so the next database on the same
    /// file (a level swap opens most of the last level's files again) shares the open archive and
    /// its read index instead of opening and reading them again; it is shared only when the file's
    /// bytes are the same. drop_unused_archives() (the game calls it once a level has loaded) lets
    /// go of the archives no open database holds; forget_archives() of all of them.
    static void drop_unused_archives();
    static void forget_archives();
    static size_t kept_archive_count();

    /// Approximate bytes of the loaded objects.
    uint64_t get_loaded_bytes() const { return mLoadedBytes; }

private:
    OMediaDBObject* fetch(size_t slot);
    OMediaDBObject* load(size_t slot);
    bool read_payload(const OMediaDBEntry& e, std::string& out);
    void open_archive(OMediaStreamOperators* stream, const std::string& file);
    bool parse_index(const std::string& text);
    void take_index();
    long find_slot(omt_FourCC type, int32_t id) const;
    long find_slot(omt_FourCC type, std::string_view name) const;
    bool picture_key(const OMediaDBEntry& e, OMediaPictureStore::Key& key) const;
    bool take_stored_picture(const OMediaDBEntry& e, OMediaCanvas& canvas);

    std::vector<OMediaDBEntry> mEntries;
    std::vector<omt_Ref<OMediaDBObject>> mObjects;  // parallel to mEntries; null until loaded
    std::vector<uint8_t> mBad;                      // parallel: 1 once an entry failed to load
    std::vector<int64_t> mDecodedWrites;            // parallel: a canvas's pixel_writes() as read, else -1
    std::map<std::pair<omt_FourCC, int32_t>, size_t> mById;
    mutable std::map<omt_FourCC, int32_t> mFreeIdFrom;  // per type: no id below it is free
    struct ArchiveHandle;
    static std::map<std::string, std::shared_ptr<ArchiveHandle>>& kept_archives();
    std::shared_ptr<ArchiveHandle> mArchive;  // shared with other databases on the same bytes
    bool mValid = true;
    std::string mError, mLabel;
    uint64_t mLoadedBytes = 0;
    std::string mStoreArchive;  // the archive file once the picture store counts this database
    uint64_t mArchiveSize = 0;
    size_t mPendingFrom = 0;  // no slot before it holds a canvas waiting for its decode
};
