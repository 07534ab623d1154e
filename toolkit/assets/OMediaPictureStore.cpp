#include "toolkit/assets/OMediaPictureStore.h"

#include <map>
#include <tuple>

namespace {
std::map<OMediaPictureStore::Key, OMediaPictureStore::Picture>& Pictures()
{
    static std::map<OMediaPictureStore::Key, OMediaPictureStore::Picture> pictures;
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

void OMediaPictureStore::archive_opened(const std::string& archive) { ++OpenArchives()[archive]; }

void OMediaPictureStore::archive_closed(const std::string& archive)
{
    auto it = OpenArchives().find(archive);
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
}

void OMediaPictureStore::clear() { Pictures().clear(); }

size_t OMediaPictureStore::count() { return Pictures().size(); }

uint64_t OMediaPictureStore::bytes()
{
    uint64_t n = 0;
    for (const auto& [key, picture] : Pictures())
        n += picture.pixels.size();
    return n;
}
