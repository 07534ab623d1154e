/*
 * Keeps decoded pictures in maps that live as long as the process: database pictures and file
 * canvases by key, and a count of open databases per archive label. Database pictures move in with
 * put() and out with take(), so each has one owner at a time, while file canvases stay and are
 * handed out as shared references. drop_unclaimed() sweeps both picture maps, judging the first by
 * the open counts and the second by a used flag. The maps take no lock, so calls must not overlap
 * between threads.
 */
#include "toolkit/assets/OMediaPictureStore.h"

#include <map>
#include <tuple>

#include <zlib.h>

namespace {
std::map<OMediaPictureStore::Key, OMediaPictureStore::Picture>& Pictures()
{
    static std::map<OMediaPictureStore::Key, OMediaPictureStore::Picture> pictures;
    return pictures;
}

struct FilePicture {
    omt_Ref<OMediaCanvas> picture;
    bool used = false;  ///< asked for or kept since the last drop_unclaimed()
};

std::map<OMediaPictureStore::Key, FilePicture>& FilePictures()
{
    static std::map<OMediaPictureStore::Key, FilePicture> pictures;
    return pictures;
}

std::map<std::string, long>& OpenArchives()
{
    static std::map<std::string, long> open;
    return open;
}
}  // namespace

bool OMediaPictureStore::Key::operator<(const Key& o) const
{
    // Two keys match only when all five fields do; a field left out here would let different
    // payloads share one entry.
    return std::tie(archive, archiveSize, path, crc, size) < std::tie(o.archive, o.archiveSize, o.path, o.crc, o.size);
}

void OMediaPictureStore::put(const Key& key, Picture picture) { Pictures()[key] = std::move(picture); }

bool OMediaPictureStore::take(const Key& key, Picture& out)
{
    auto it = Pictures().find(key);
    if (it == Pictures().end())
        return false;
    out = std::move(it->second);
    Pictures().erase(it);
    return true;
}

OMediaPictureStore::Key OMediaPictureStore::file_key(const std::string& file, const void* bytes, size_t size)
{
    // The path stays empty, and both sizes hold the byte count.
    Key key;
    key.archive = file;
    key.archiveSize = size;
    uLong crc = crc32_z(0L, Z_NULL, 0);
    if (bytes && size)
        crc = crc32_z(crc, static_cast<const Bytef*>(bytes), size);
    key.crc = uint32_t(crc);
    key.size = size;
    return key;
}

omt_Ref<OMediaCanvas> OMediaPictureStore::find_file(const Key& key)
{
    auto it = FilePictures().find(key);
    if (it == FilePictures().end())
        return nullptr;
    it->second.used = true;
    return it->second.picture;
}

void OMediaPictureStore::keep_file(const Key& key, omt_Ref<OMediaCanvas> picture)
{
    FilePicture& kept = FilePictures()[key];
    kept.picture = std::move(picture);
    kept.used = true;
}

size_t OMediaPictureStore::file_count() { return FilePictures().size(); }

void OMediaPictureStore::archive_opened(const std::string& archive) { ++OpenArchives()[archive]; }

void OMediaPictureStore::archive_closed(const std::string& archive)
{
    auto it = OpenArchives().find(archive);
    // The entry must go at 0, since drop_unclaimed() tests only for its presence.
    if (it != OpenArchives().end() && --it->second <= 0)
        OpenArchives().erase(it);
}

void OMediaPictureStore::drop_unclaimed()
{
    for (auto it = Pictures().begin(); it != Pictures().end();) {
        if (OpenArchives().count(it->first.archive))
            ++it;
        else
            it = Pictures().erase(it);
    }
    for (auto it = FilePictures().begin(); it != FilePictures().end();) {
        if (it->second.used) {
            // Clearing the flag lets the canvas survive this drop only, unless find_file() or
            // keep_file() sets it again.
            it->second.used = false;
            ++it;
        } else {
            it = FilePictures().erase(it);
        }
    }
}

void OMediaPictureStore::clear()
{
    // The open counts stay, as databases may still be open.
    Pictures().clear();
    FilePictures().clear();
}

size_t OMediaPictureStore::count() { return Pictures().size(); }

uint64_t OMediaPictureStore::bytes()
{
    uint64_t n = 0;
    for (const auto& [key, picture] : Pictures())
        n += picture.pixels.size();
    return n;
}
