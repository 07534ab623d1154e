// Builds an .omt archive: objects are added in the order they will be stored, then written to
// memory or to a file (through a temporary file and a rename, so a failed write leaves the old
// one). The output depends only on what was added: fixed time stamps, stored order.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/assets/OMediaDataBase.h"

class OMediaCanvas;
class OMedia3DMaterial;
class OMedia3DShape;
class OMediaSound;

class OMediaOmtWriter {
public:
    /// Each add returns false (and adds nothing) when the type and id are already taken or the
    /// payload cannot be encoded.
    bool add_canvas(int32_t id, std::string_view name, const OMediaCanvas& canvas);
    /// `textureId` is the id of a 'Canv' of the same database, -1 for none.
    bool add_material(int32_t id, std::string_view name, const OMedia3DMaterial& material, int32_t textureId = -1);
    /// Polygon materials are written by their database ids (materialIds per polygon when given).
    bool add_shape(int32_t id, std::string_view name, const OMedia3DShape& shape,
                   const std::vector<int32_t>* materialIds = nullptr);
    bool add_sound(int32_t id, std::string_view name, const OMediaSound& sound);
    /// Any entry with its payload. An empty payload writes no file (attribute-only entries, or a
    /// path given by add_file).
    bool add_entry(OMediaDBEntry entry, std::string payload);

    /// A file in the archive that no index line names (tests, notes).
    void add_file(std::string path, std::string bytes);

    size_t size() const { return mEntries.size(); }
    const std::vector<OMediaDBEntry>& entries() const { return mEntries; }

    /// The archive bytes; empty on failure (`error` says why).
    std::string write_to_memory(std::string* error = nullptr) const;
    /// Writes the archive to a game path; false and the old file kept on failure.
    bool write_to_file(std::string_view path, std::string* error = nullptr) const;

    /// The material attributes as the index stores them.
    static std::map<std::string, std::string> MaterialAttributes(const OMedia3DMaterial& m, int32_t textureId);

private:
    bool taken(omt_FourCC type, int32_t id) const;

    std::vector<OMediaDBEntry> mEntries;
    std::deque<std::string> mPayloads;  // parallel to mEntries
    std::vector<std::pair<std::string, std::string>> mFiles;
};
