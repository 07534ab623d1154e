// Decoded pictures of closed databases, kept by archive file and payload, so that the next level
// that opens the same database takes its canvases' pixels instead of inflating and decoding the
// PNGs again. A picture goes back to the store when its database closes (unless its pixels were
// changed meanwhile) and leaves it when a database of that archive takes it. drop_unclaimed()
// (the game calls it once a level has loaded) lets go of the pictures of archives no open
// database holds, so the store keeps only what the running level's databases may still ask for.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/assets/OMediaCanvas.h"

class OMediaPictureStore {
public:
    /// A payload of one archive file: the file's label and size, the payload's path, CRC-32 and
    /// size as the archive's directory gives them (a file written again with another picture
    /// gives another key).
    struct Key {
        std::string archive;
        uint64_t archiveSize = 0;
        std::string path;
        uint32_t crc = 0;
        uint64_t size = 0;
        bool operator<(const Key& o) const;
    };
    struct Picture {
        int width = 0, height = 0;
        std::vector<uint8_t> pixels;  ///< RGBA, width * height * 4
    };

    /// Keeps a picture under the key (replacing one already there).
    static void put(const Key& key, Picture picture);
    /// Moves the picture out of the store; false when there is none under the key.
    static bool take(const Key& key, Picture& out);

    /// Pictures of plain picture files, shared by every canvas read from the same bytes: the
    /// store keeps one canvas of the file (its PNG decoded when first read), and the canvases
    /// read from the file copy it. A file picture asked for or kept since the last
    /// drop_unclaimed() survives the next one; the others are dropped there.
    static Key file_key(const std::string& file, const void* bytes, size_t size);
    static omt_Ref<OMediaCanvas> find_file(const Key& key);
    static void keep_file(const Key& key, omt_Ref<OMediaCanvas> picture);
    static size_t file_count();

    /// A database on the archive opened or closed (the store counts them per archive label).
    static void archive_opened(const std::string& archive);
    static void archive_closed(const std::string& archive);

    /// Drops the pictures of every archive that no open database holds, and the file pictures
    /// nobody asked for since the last call.
    static void drop_unclaimed();
    static void clear();

    static size_t count();
    static uint64_t bytes();
};
