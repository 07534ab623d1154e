/*
 * Serves typed resources from a zip archive, building each object the first time it is asked for.
 * The constructor reads the archive, or takes a kept one with the same bytes, and fills parallel
 * vectors in which one slot number stands for an entry, its object, its bad mark and its write
 * count. Lookups go through find_slot() and fetch() to load(), which also brings in textures and
 * materials. Pictures from the archive are only deferred there and decoded when first read, or one
 * per call of decode_one_pending_picture(). On closing, decoded pictures nobody has drawn on go to
 * OMediaPictureStore for the next database on the file.
 */
#include "toolkit/assets/OMediaDataBase.h"

#include <zip.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "toolkit/app/OMediaBroadcaster.h"
#include "toolkit/assets/OMedia3DMaterial.h"
#include "toolkit/assets/OMedia3DMorphAnimDef.h"
#include "toolkit/assets/OMedia3DShape.h"
#include "toolkit/assets/OMediaCanvas.h"
#include "toolkit/assets/OMediaOmtIndex.h"
#include "toolkit/assets/OMediaSound.h"
#include "toolkit/core/OMediaTrace.h"
#include "toolkit/io/OMediaFileStream.h"
#include "toolkit/io/OMediaStreamOperators.h"

namespace {
// These limits are checked against the stated size before memory is set aside: 1 GiB for the file,
// 256 MiB for one payload and 16 MiB for the index.
constexpr uint64_t kMaxArchiveBytes = uint64_t(1) << 30;
constexpr uint64_t kMaxPayloadBytes = uint64_t(256) << 20;
constexpr uint64_t kMaxIndexBytes = uint64_t(16) << 20;

uint64_t gCacheSize = 32000000;

// Made on the first call, so a type can be registered from another file's static initialiser
// without depending on the order in which files are initialised.
std::map<omt_FourCC, OMediaDataBase::Builder>& Builders()
{
    static std::map<omt_FourCC, OMediaDataBase::Builder> builders = {
        {ommt_Canvas, [] { return static_cast<OMediaDBObject*>(new OMediaCanvas); }},
        {ommt_Material, [] { return static_cast<OMediaDBObject*>(new OMedia3DMaterial); }},
        {ommt_Shape, [] { return static_cast<OMediaDBObject*>(new OMedia3DShape); }},
        {ommt_Sound, [] { return static_cast<OMediaDBObject*>(new OMediaSound); }},
        {ommt_MorphAnim, [] { return static_cast<OMediaDBObject*>(new OMedia3DMorphAnimDef); }},
    };
    return builders;
}

// An estimate for the running total of loaded bytes. A canvas counts with its full pixel size even
// while its PNG still waits, and polygons count with a flat 64 bytes each.
uint64_t ApproxBytes(const OMediaDBObject* o)
{
    if (auto c = dynamic_cast<const OMediaCanvas*>(o))
        return c->pixel_bytes();
    if (auto s = dynamic_cast<const OMediaSound*>(o))
        return s->data().size();
    if (auto sh = dynamic_cast<const OMedia3DShape*>(o))
        return sh->vertices().size() * sizeof(OMedia3DVector) + sh->polygons().size() * 64;
    return 64;
}
}  // namespace

// One opened archive, shared by the databases on the same bytes and by the map of kept archives.
// The index is stored as read, so what one database adds or marks bad does not reach another.
struct OMediaDataBase::ArchiveHandle {
    std::string bytes;  // the whole file; the zip reads from it
    zip_t* zip = nullptr;
    // The index as read, for the next database on the same bytes: its entries and what it traced.
    std::vector<OMediaDBEntry> entries;
    std::map<std::pair<omt_FourCC, int32_t>, size_t> byId;
    std::vector<std::string> traces;
    // Mesh payloads as inflated, by path: every database on these bytes reads the same ones.
    std::map<std::string, std::string> meshes;
    // The body runs before the members are destroyed, so the zip is closed while the bytes it
    // reads from still exist.
    ~ArchiveHandle()
    {
        if (zip)
            zip_discard(zip);
    }
};

// Open archives by file as found on disk (see drop_unused_archives).
std::map<std::string, std::shared_ptr<OMediaDataBase::ArchiveHandle>>& OMediaDataBase::kept_archives()
{
    static std::map<std::string, std::shared_ptr<ArchiveHandle>> kept;
    return kept;
}

// A use count of 1 means that only the map still holds the archive. One in use by a database stays
// and can be matched by the next.
void OMediaDataBase::drop_unused_archives()
{
    std::erase_if(kept_archives(), [](const auto& kv) { return kv.second.use_count() == 1; });
}

// Databases that are open keep their archive through their own shared pointer; only later ones
// have to open the file afresh.
void OMediaDataBase::forget_archives() { kept_archives().clear(); }

size_t OMediaDataBase::kept_archive_count() { return kept_archives().size(); }

namespace {
// Every database alive, for the frame-by-frame decode of waiting pictures.
std::vector<OMediaDataBase*>& liveDatabases()
{
    static std::vector<OMediaDataBase*> live;
    return live;
}
}  // namespace

OMediaDataBase::OMediaDataBase() { liveDatabases().push_back(this); }

// Reads the archive straight away, while the objects wait until they are asked for. The stream is
// not kept, since the archive holds all the bytes itself.
OMediaDataBase::OMediaDataBase(OMediaStreamOperators* stream)
{
    liveDatabases().push_back(this);
    std::string file;
    // A stream of another kind leaves the name empty, so its archive is not kept for reuse and its
    // pictures do not go to the store.
    if (auto fs = dynamic_cast<OMediaFileStream*>(stream)) {
        mLabel = fs->filepath().path();
        file = fs->filepath().resolved();
    }
    open_archive(stream, file);
    // Only a file has a name the next database on it can be matched by: the file as found, so
    // names that differ in case only meet.
    if (mValid && !file.empty() && mArchive) {
        // Set only for a valid archive from a file. The destructor tests this name, so each
        // archive_opened() is paired with one archive_closed().
        mStoreArchive = file;
        mArchiveSize = mArchive->bytes.size();
        OMediaPictureStore::archive_opened(mStoreArchive);
    }
}

// The database leaves the live list first, so that no decode call reaches it while it is taken
// apart. Its pictures are handed to the store before the archive is reported closed.
OMediaDataBase::~OMediaDataBase()
{
    std::erase(liveDatabases(), this);
    prepare_for_deletion();
    if (!mStoreArchive.empty())
        OMediaPictureStore::archive_closed(mStoreArchive);
}

void OMediaDataBase::set_cache_size(uint64_t bytes) { gCacheSize = bytes; }
uint64_t OMediaDataBase::get_cache_size() { return gCacheSize; }

// Replaces the builder of a type already known, so a derived class can be made instead; load()
// tests with dynamic_cast and accepts it. A null builder is ignored.
void OMediaDataBase::register_object(omt_FourCC type, Builder builder)
{
    if (builder)
        Builders()[type] = builder;
}

bool OMediaDataBase::is_registered(omt_FourCC type) { return Builders().count(type) != 0; }

OMediaBroadcaster* OMediaDataBase::get_database_broadcaster()
{
    static OMediaBroadcaster broadcaster;
    return &broadcaster;
}

// Reads the whole stream, then either takes over a kept archive or opens a new one and parses its
// index. An archive is kept only after its index has been read.
void OMediaDataBase::open_archive(OMediaStreamOperators* stream, const std::string& file)
{
    // Empties all slot vectors together, so that a failed database has no entries and each lookup
    // finds nothing.
    auto fail = [&](const std::string& why) {
        mValid = false;
        mError = why;
        omt_Trace("OMediaDataBase %s: %s", mLabel.c_str(), why.c_str());
        mEntries.clear();
        mObjects.clear();
        mBad.clear();
        mDecodedWrites.clear();
        mById.clear();
        mFreeIdFrom.clear();
        mArchive.reset();
    };
    if (!stream || stream->failed())
        return fail("no readable stream");
    uint64_t left = stream->bytes_left();
    if (left == 0)
        return;  // an empty memory database
    if (left > kMaxArchiveBytes)
        return fail("file too large");
    // Read into a buffer kept for the next file: a kept archive is then matched without fresh
    // pages for its bytes.
    static std::string scratch;
    scratch.resize(size_t(left));
    if (!stream->read_exact(scratch.data(), scratch.size()))
        return fail("read failed");
    if (!file.empty()) {
        // The bytes are compared as well as the name, so a file changed on disk since then is
        // opened anew. The new archive takes its place in the map, while older databases keep the
        // previous one.
        auto kept = kept_archives().find(file);
        if (kept != kept_archives().end() && kept->second->bytes == scratch) {
            mArchive = kept->second;
            take_index();
            return;
        }
    }
    auto archive = std::make_shared<ArchiveHandle>();
    // A buffer about the file's size goes to the archive as it is (the next file is read into a
    // new one); one much larger, grown for an earlier file, stays and the archive gets a copy.
    if (scratch.capacity() - scratch.size() <= scratch.size() / 4)
        archive->bytes.swap(scratch);
    else
        archive->bytes = scratch;

    zip_error_t err;
    zip_error_init(&err);
    // The 0 tells libzip not to free the buffer. It keeps the pointer, so the bytes must be in
    // their final place by now and must not change as long as the zip is open.
    zip_source_t* src = zip_source_buffer_create(archive->bytes.data(), archive->bytes.size(), 0, &err);
    if (!src) {
        std::string why = zip_error_strerror(&err);
        zip_error_fini(&err);
        return fail("archive: " + why);
    }
    zip_t* zip = zip_open_from_source(src, ZIP_RDONLY, &err);
    if (!zip) {
        std::string why = zip_error_strerror(&err);
        // The source belongs to the zip only once opening has succeeded; after a failure it has to
        // be freed here.
        zip_source_free(src);
        zip_error_fini(&err);
        return fail("not an .omt archive: " + why);
    }
    zip_error_fini(&err);
    archive->zip = zip;
    // Set before the index is read, because read_payload() and parse_index() both work on
    // mArchive.
    mArchive = archive;

    OMediaDBEntry index;
    index.path = "index.txt";
    std::string text;
    if (!read_payload(index, text))
        return fail("no readable index.txt");
    if (!parse_index(text))
        return fail("index.txt unreadable");
    take_index();
    if (!file.empty())
        kept_archives()[file] = mArchive;
}

// Fills the shared archive and not this database; take_index() then copies the result. Problems
// are stored as text, so each database on the archive can trace them under its own label.
bool OMediaDataBase::parse_index(const std::string& text)
{
    ArchiveHandle& a = *mArchive;
    std::vector<std::string> problems;
    std::vector<OMediaDBEntry> parsed = omt_ParseOmtIndex(text, &problems);
    for (const std::string& p : problems)
        a.traces.push_back("index.txt " + p);
    for (OMediaDBEntry& e : parsed) {
        auto key = std::make_pair(e.type, e.id);
        if (a.byId.count(key)) {
            a.traces.push_back(omt_FourCCToString(e.type) + " " + std::to_string(int(e.id)) +
                               " stored twice, the second is ignored");
            continue;
        }
        // The size before the push is the position the entry is about to get, so byId and entries
        // stay in step.
        a.byId[key] = a.entries.size();
        a.entries.push_back(std::move(e));
    }
    return true;
}

// Gives the database its own copy of the index, with one empty object, a clear bad mark and a
// write count of -1 per entry. The vectors must keep equal lengths, since one slot number is used
// for all of them.
void OMediaDataBase::take_index()
{
    const ArchiveHandle& a = *mArchive;
    for (const std::string& t : a.traces)
        omt_Trace("OMediaDataBase %s: %s", mLabel.c_str(), t.c_str());
    mEntries = a.entries;
    mById = a.byId;
    mObjects.clear();
    mObjects.resize(mEntries.size());
    mBad.assign(mEntries.size(), 0);
    mDecodedWrites.assign(mEntries.size(), -1);
}

// Inflates one file of the archive completely into out. A payload that fails on the way is
// cleared, so a caller never sees part of one; objects added by code have no path and are turned
// away at the start.
bool OMediaDataBase::read_payload(const OMediaDBEntry& e, std::string& out)
{
    if (!mArchive || !mArchive->zip || e.path.empty())
        return false;
    zip_t* zip = mArchive->zip;
    zip_int64_t idx = zip_name_locate(zip, e.path.c_str(), 0);
    if (idx < 0)
        return false;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip, zip_uint64_t(idx), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return false;
    uint64_t cap = e.path == "index.txt" ? kMaxIndexBytes : kMaxPayloadBytes;
    if (st.size > cap)
        return false;
    zip_file_t* f = zip_fopen_index(zip, zip_uint64_t(idx), 0);
    if (!f)
        return false;
    out.assign(size_t(st.size), '\0');
    uint64_t got = 0;
    bool ok = true;
    // zip_fread() may give fewer bytes than asked for, so it is repeated. A result of 0 before the
    // stated size is reached means that the data ends too early.
    while (got < st.size) {
        zip_int64_t n = zip_fread(f, out.data() + got, st.size - got);
        if (n <= 0) {
            ok = false;
            break;
        }
        got += uint64_t(n);
    }
    // One more read reaches the end and makes libzip check the checksum.
    char extra;
    if (ok && zip_fread(f, &extra, 1) != 0)
        ok = false;
    zip_fclose(f);
    if (!ok)
        out.clear();
    return ok;
}

// Names a picture by its archive, path, checksum and size. The last two come from the zip's
// directory, so nothing is inflated to ask the store, and a picture changed under the same path
// gets another key.
bool OMediaDataBase::picture_key(const OMediaDBEntry& e, OMediaPictureStore::Key& key) const
{
    if (mStoreArchive.empty() || !mArchive || !mArchive->zip || e.path.empty())
        return false;
    zip_int64_t idx = zip_name_locate(mArchive->zip, e.path.c_str(), 0);
    if (idx < 0)
        return false;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(mArchive->zip, zip_uint64_t(idx), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
        !(st.valid & ZIP_STAT_CRC))
        return false;
    key.archive = mStoreArchive;
    key.archiveSize = mArchiveSize;
    key.path = e.path;
    key.crc = st.crc;
    key.size = st.size;
    return true;
}

// Gives -1 for an entry marked bad as well as for an unknown one, so callers need no check of
// their own for objects that failed to load or are just being loaded.
long OMediaDataBase::find_slot(omt_FourCC type, int32_t id) const
{
    auto it = mById.find({type, id});
    if (it == mById.end() || mBad[it->second])
        return -1;
    return long(it->second);
}

// Names have no index, so this walks the entries in order. If two of a type share a name, the
// first one not marked bad is found.
long OMediaDataBase::find_slot(omt_FourCC type, std::string_view name) const
{
    for (size_t i = 0; i < mEntries.size(); ++i)
        if (mEntries[i].type == type && !mBad[i] && mEntries[i].name == name)
            return long(i);
    return -1;
}

// Expects a slot from find_slot(). The use count goes up on each fetch, also when the object was
// loaded long ago.
OMediaDBObject* OMediaDataBase::fetch(size_t slot)
{
    OMediaDBObject* o = mObjects[slot] ? mObjects[slot].get() : load(slot);
    if (o)
        o->db_lock();
    return o;
}


// Makes an empty object, fills it from its index attributes, the picture store or its payload, and
// puts it into mObjects only at the end. On failure the half-made object is freed and the slot
// stays marked bad, so later lookups no longer find it.
OMediaDBObject* OMediaDataBase::load(size_t slot)
{
    const OMediaDBEntry& e = mEntries[slot];
    std::string what = omt_FourCCToString(e.type) + " " + std::to_string(e.id);
    auto bad = [&](const std::string& why) -> OMediaDBObject* {
        omt_Trace("OMediaDataBase %s: %s: %s, treated as missing", mLabel.c_str(), what.c_str(), why.c_str());
        mBad[slot] = 1;
        return nullptr;
    };
    auto b = Builders().find(e.type);
    if (b == Builders().end())
        return bad("no builder for this type");
    // The builder's object starts with a count of 0. This reference makes it 1, so every early
    // return below deletes the object.
    omt_Ref<OMediaDBObject> obj(b->second());
    if (!obj || obj->db_type() != e.type)
        return bad("builder made nothing of this type");
    // Mark the slot while loading so that a material or shape that refers to itself ends.
    mBad[slot] = 1;

    // A material has no payload: all it needs stands in the attributes of its index entry. A
    // texture id left at -1 means that it has none.
    if (auto mat = dynamic_cast<OMedia3DMaterial*>(obj.get())) {
        int32_t textureId = -1;
        std::vector<std::string> problems;
        omt_ReadMaterialAttributes(e.attributes, *mat, textureId, &problems);
        for (const std::string& p : problems)
            omt_Trace("OMediaDataBase %s: %s: attribute %s ignored", mLabel.c_str(), what.c_str(), p.c_str());
        if (textureId >= 0) {
            long t = find_slot(ommt_Canvas, textureId);
            // Calls load() and not fetch(), so a texture brought in by a material does not raise
            // its use count. A missing texture is only traced, and the material is still usable.
            OMediaDBObject* c = t >= 0 ? (mObjects[size_t(t)] ? mObjects[size_t(t)].get() : load(size_t(t))) : nullptr;
            if (c)
                mat->set_texture(dynamic_cast<OMediaCanvas*>(c));
            else
                omt_Trace("OMediaDataBase %s: %s: texture canvas %d missing", mLabel.c_str(), what.c_str(), int(textureId));
        }
    } else if (auto canvas = dynamic_cast<OMediaCanvas*>(obj.get()); canvas && take_stored_picture(e, *canvas)) {
        // The count after taking the pixels marks the untouched state, just as for a picture read
        // from the archive, so it can go back to the store on closing.
        mDecodedWrites[slot] = int64_t(canvas->pixel_writes());
    } else {
        std::string bytes;
        const std::string* payload = &bytes;
        if (dynamic_cast<OMedia3DShape*>(obj.get()) && mArchive && !e.path.empty()) {
            // Meshes are inflated once per archive; the next level on the same file reads them again.
            auto kept = mArchive->meshes.find(e.path);
            if (kept == mArchive->meshes.end()) {
                if (!read_payload(e, bytes))
                    return bad("payload " + e.path + " missing or unreadable");
                // A std::map does not move its elements, so the pointer taken below stays good
                // even when more meshes are added.
                kept = mArchive->meshes.emplace(e.path, std::move(bytes)).first;
            }
            payload = &kept->second;
        } else if (!read_payload(e, bytes)) {
            return bad(e.path.empty() ? "no payload" : "payload " + e.path + " missing or unreadable");
        }
        std::string error;
        if (auto canvas = dynamic_cast<OMediaCanvas*>(obj.get())) {
            // The header now, the pixels when something first reads them: a level's databases
            // hold many pictures it never shows.
            if (!canvas->defer_png(std::move(bytes), &error))
                return bad("PNG: " + error);
            // Decoding later does not raise the write count, so the count taken now still tells on
            // closing whether someone has drawn on the picture.
            mDecodedWrites[slot] = int64_t(canvas->pixel_writes());
            // The search for waiting pictures may already be past this slot: with the cursor at 7,
            // filling slot 3 sets it back to 3.
            mPendingFrom = std::min(mPendingFrom, slot);
        } else if (auto sound = dynamic_cast<OMediaSound*>(obj.get())) {
            if (!sound->decode_wav(bytes.data(), bytes.size(), &error))
                return bad("WAV: " + error);
        } else if (auto shape = dynamic_cast<OMedia3DShape*>(obj.get())) {
            std::vector<int32_t> mats;
            if (!shape->read_mesh(payload->data(), payload->size(), mats, &error))
                return bad("mesh: " + error);
            // The list runs alongside the polygons, one id for each, and a negative id means no
            // material. Several polygons may name the same one; it is loaded for the first and
            // found in mObjects for the rest.
            for (size_t p = 0; p < mats.size(); ++p) {
                if (mats[p] < 0)
                    continue;
                long m = find_slot(ommt_Material, mats[p]);
                OMediaDBObject* mo = m >= 0 ? (mObjects[size_t(m)] ? mObjects[size_t(m)].get() : load(size_t(m))) : nullptr;
                if (mo)
                    shape->polygons()[p].set_material(dynamic_cast<OMedia3DMaterial*>(mo));
                else
                    omt_Trace("OMediaDataBase %s: %s: polygon %zu material %d missing", mLabel.c_str(), what.c_str(), p,
                              int(mats[p]));
            }
        } else {
            // Morph definitions end here too, so their objects come in through add_object() and
            // not from the archive.
            return bad("this type is not stored in files");
        }
    }
    // Cleared only now that the object is complete; until here find_slot() reported it as missing,
    // even to the objects it refers to.
    mBad[slot] = 0;
    obj->set_db_record(e.id, e.name);
    mLoadedBytes += ApproxBytes(obj.get());
    mObjects[slot] = obj;
    return obj.get();
}

OMediaDBObject* OMediaDataBase::get_object(omt_FourCC type, int32_t id)
{
    long s = find_slot(type, id);
    return s >= 0 ? fetch(size_t(s)) : nullptr;
}

OMediaDBObject* OMediaDataBase::get_object(omt_FourCC type, std::string_view name)
{
    long s = find_slot(type, name);
    return s >= 0 ? fetch(size_t(s)) : nullptr;
}

// The typed getters rest on dynamic_cast, which passes a null from get_object() through. Each
// successful call raises the use count.
OMediaCanvas* OMediaDataBase::get_canvas(int32_t id) { return dynamic_cast<OMediaCanvas*>(get_object(ommt_Canvas, id)); }
OMediaCanvas* OMediaDataBase::get_canvas(std::string_view name) { return dynamic_cast<OMediaCanvas*>(get_object(ommt_Canvas, name)); }
OMedia3DMaterial* OMediaDataBase::get_material(int32_t id) { return dynamic_cast<OMedia3DMaterial*>(get_object(ommt_Material, id)); }
OMedia3DMaterial* OMediaDataBase::get_material(std::string_view name) { return dynamic_cast<OMedia3DMaterial*>(get_object(ommt_Material, name)); }
OMedia3DShape* OMediaDataBase::get_shape(int32_t id) { return dynamic_cast<OMedia3DShape*>(get_object(ommt_Shape, id)); }
OMedia3DShape* OMediaDataBase::get_shape(std::string_view name) { return dynamic_cast<OMedia3DShape*>(get_object(ommt_Shape, name)); }
OMediaSound* OMediaDataBase::get_sound(int32_t id) { return dynamic_cast<OMediaSound*>(get_object(ommt_Sound, id)); }
OMediaSound* OMediaDataBase::get_sound(std::string_view name) { return dynamic_cast<OMediaSound*>(get_object(ommt_Sound, name)); }
OMedia3DMorphAnimDef* OMediaDataBase::get_morph_def(int32_t id) { return dynamic_cast<OMedia3DMorphAnimDef*>(get_object(ommt_MorphAnim, id)); }

bool OMediaDataBase::object_exists(omt_FourCC type, int32_t id) const { return find_slot(type, id) >= 0; }
bool OMediaDataBase::object_exists(omt_FourCC type, std::string_view name) const { return find_slot(type, name) >= 0; }

// Entries not loaded yet are counted as well, so the number can fall when one of them later proves
// unreadable.
long OMediaDataBase::count_objects(omt_FourCC type) const
{
    long n = 0;
    for (size_t i = 0; i < mEntries.size(); ++i)
        if (mEntries[i].type == type && !mBad[i])
            ++n;
    return n;
}

// The index counts only entries of this type that are not bad, because index-- is reached for
// those alone. For canvas, sound, canvas, index 1 falls to 0 at the first canvas, and the second
// is returned. Loading a broken object can shift the later indexes.
const OMediaDBEntry* OMediaDataBase::get_entry_at(omt_FourCC type, long index) const
{
    if (index < 0)
        return nullptr;
    for (size_t i = 0; i < mEntries.size(); ++i)
        if (mEntries[i].type == type && !mBad[i] && index-- == 0)
            return &mEntries[i];
    return nullptr;
}

const OMediaDBEntry* OMediaDataBase::find_entry(omt_FourCC type, int32_t id) const
{
    long s = find_slot(type, id);
    return s >= 0 ? &mEntries[size_t(s)] : nullptr;
}

const OMediaDBEntry* OMediaDataBase::find_entry(omt_FourCC type, std::string_view name) const
{
    long s = find_slot(type, name);
    return s >= 0 ? &mEntries[size_t(s)] : nullptr;
}

// The id must be free even among bad entries, which stay in mById. Names are not checked for
// duplicates. The new slot is added to all four vectors, so that they stay equally long.
bool OMediaDataBase::add_object(OMediaDBObject* object, int32_t id, std::string_view name)
{
    if (!object)
        return false;
    // Takes part in owning the object from here on. An object that nobody else holds is therefore
    // deleted if its id is already taken.
    omt_Ref<OMediaDBObject> keep(object);
    auto key = std::make_pair(object->db_type(), id);
    if (mById.count(key))
        return false;
    OMediaDBEntry e;
    e.type = object->db_type();
    e.id = id;
    e.name = std::string(name);
    mById[key] = mEntries.size();
    mEntries.push_back(std::move(e));
    mObjects.push_back(keep);
    mBad.push_back(0);
    // No real write count matches -1, so a canvas made by code does not go to the picture store.
    mDecodedWrites.push_back(-1);
    object->set_db_record(id, std::string(name));
    mLoadedBytes += ApproxBytes(object);
    return true;
}

// Gives the smallest free id from 1 up, but does not reserve it: until an object is added under
// it, the next call gives the same one.
int32_t OMediaDataBase::get_unique_id(omt_FourCC type) const
{
    // Ids are never removed, so the smallest free one only grows: search on from the last answer.
    auto hint = mFreeIdFrom.find(type);
    int32_t id = hint == mFreeIdFrom.end() ? 1 : hint->second;
    auto it = mById.lower_bound({type, id});
    // The map is sorted by type and then id, so the taken ids follow each other. With 1, 2 and 5
    // taken, id goes to 2, then 3, and stops there because the next key is 5. The last test keeps
    // ++id from overflowing.
    while (it != mById.end() && it->first.first == type && it->first.second == id && id < INT32_MAX) {
        ++id;
        ++it;
    }
    mFreeIdFrom[type] = id;
    return id;
}

// On false, load() goes on to read the PNG from the archive, so an empty store costs time but
// loses nothing.
bool OMediaDataBase::take_stored_picture(const OMediaDBEntry& e, OMediaCanvas& canvas)
{
    OMediaPictureStore::Key key;
    OMediaPictureStore::Picture picture;
    if (!picture_key(e, key) || !OMediaPictureStore::take(key, picture))
        return false;
    return canvas.adopt_pixels(picture.width, picture.height, std::move(picture.pixels));
}

// Drops every object and saves the decoded pictures that still look as they did in the file. It
// works in two rounds, because materials hold their textures: only when all objects are gone does
// the count of a canvas show whether anyone outside still uses it.
void OMediaDataBase::prepare_for_deletion()
{
    // Canvases as read go to the store once the objects that may share them are gone.
    std::vector<std::pair<OMediaPictureStore::Key, omt_Ref<OMediaCanvas>>> kept;
    for (size_t i = 0; i < mObjects.size(); ++i) {
        auto* canvas = dynamic_cast<OMediaCanvas*>(mObjects[i].get());
        OMediaPictureStore::Key key;
        // One never decoded has nothing to keep: the next database on the file defers it again.
        if (canvas && !canvas->pixels_pending() && int64_t(canvas->pixel_writes()) == mDecodedWrites[i] &&
            picture_key(mEntries[i], key))
            kept.emplace_back(std::move(key), omt_Ref<OMediaCanvas>(canvas));
    }
    for (auto& o : mObjects)
        o.reset();
    mLoadedBytes = 0;
    for (auto& [key, canvas] : kept) {
        OMediaPictureStore::Picture picture;
        picture.width = canvas->get_width();
        picture.height = canvas->get_height();
        // Still shown somewhere: the holder keeps its pixels and the store gets a copy.
        if (canvas->refcount() == 1)
            picture.pixels = canvas->release_pixels();
        else
            picture.pixels.assign(canvas->pixels(), canvas->pixels() + canvas->pixel_bytes());
        OMediaPictureStore::put(key, std::move(picture));
    }
}

// Decodes at most one picture, so the caller can spread the work over many frames. Slots before
// mPendingFrom have been passed already and are not looked at again, which keeps repeated calls
// short.
bool OMediaDataBase::decode_next_pending_picture()
{
    for (; mPendingFrom < mObjects.size(); ++mPendingFrom) {
        const auto* canvas = dynamic_cast<const OMediaCanvas*>(mObjects[mPendingFrom].get());
        if (canvas && canvas->pixels_pending()) {
            canvas->pixels();  // a read decodes; the picture is then as its first use would have it
            ++mPendingFrom;
            return true;
        }
    }
    return false;
}

// Goes through the databases in the order they were made and stops at the first that had a picture
// waiting. False means that none had any left.
bool OMediaDataBase::decode_one_pending_picture()
{
    for (OMediaDataBase* db : liveDatabases())
        if (db->decode_next_pending_picture())
            return true;
    return false;
}
