/*
 * Collects assets as index entries with their encoded bytes, then builds a zip archive from them
 * in memory and optionally saves it to disk. The typed add methods encode an object, describe it
 * in attributes and pass both to add_entry, which keeps the entry list and the payload list in
 * step. Writing puts the index first, then the payloads, then the loose files. Both write methods
 * are const, so the same content can be written more than once.
 */
#include "toolkit/assets/OMediaOmtWriter.h"

#include <zip.h>

#include <charconv>
#include <cstdio>
#include <filesystem>

#include "toolkit/assets/OMedia3DMaterial.h"
#include "toolkit/assets/OMedia3DShape.h"
#include "toolkit/assets/OMediaCanvas.h"
#include "toolkit/assets/OMediaOmtIndex.h"
#include "toolkit/assets/OMediaSound.h"
#include "toolkit/io/OMediaFileStream.h"

namespace {
constexpr time_t kFixedTime = 946684800;  // 2000-01-01: archives do not change with the clock

// Turns a type code into a folder name without spaces, which the index would otherwise have to
// write as %20.
std::string Folder(omt_FourCC type)
{
    std::string s = omt_FourCCToString(type);
    for (char& c : s)
        if (c == ' ')
            c = '_';
    return s;
}

// The shortest text that reads back as the same float.
std::string FloatText(float f)
{
    // 32 characters hold the shortest form of any float, which needs about 15 at most, so the
    // result code needs no check.
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    return std::string(buf, r.ptr);
}
}  // namespace

// Type and id together identify an entry, so two types may use the same id. The scan covers every
// entry added so far.
bool OMediaOmtWriter::taken(omt_FourCC type, int32_t id) const
{
    for (const OMediaDBEntry& e : mEntries)
        if (e.type == type && e.id == id)
            return true;
    return false;
}

// Both refusals come before the first push, because write_to_memory pairs mEntries[i] with
// mPayloads[i] and the two lists must keep equal length. The index's own name is reserved.
bool OMediaOmtWriter::add_entry(OMediaDBEntry entry, std::string payload)
{
    if (taken(entry.type, entry.id))
        return false;
    if (entry.path == "index.txt")
        return false;
    mEntries.push_back(std::move(entry));
    mPayloads.push_back(std::move(payload));
    return true;
}

// Adds bytes without an index line. An entry with a path but an empty payload can refer to them by
// using the same path.
void OMediaOmtWriter::add_file(std::string path, std::string bytes)
{
    mFiles.emplace_back(std::move(path), std::move(bytes));
}

bool OMediaOmtWriter::add_canvas(int32_t id, std::string_view name, const OMediaCanvas& canvas)
{
    // An empty result counts as a failed encode, and nothing is added.
    std::string png = canvas.encode_png();
    if (png.empty())
        return false;
    OMediaDBEntry e{ommt_Canvas, id, std::string(name), Folder(ommt_Canvas) + "/" + std::to_string(id) + ".png", {}};
    e.attributes["size"] = std::to_string(canvas.get_width()) + "x" + std::to_string(canvas.get_height());
    return add_entry(std::move(e), std::move(png));
}

// The keys and the order of numbers must match what omt_ReadMaterialAttributes expects: colour is
// alpha, red, green, blue, so opaque red is "1,1,0,0".
std::map<std::string, std::string> OMediaOmtWriter::MaterialAttributes(const OMedia3DMaterial& m, int32_t textureId)
{
    std::map<std::string, std::string> a;
    const OMediaFARGBColor& c = m.get_color();
    a["color"] = FloatText(c.alpha) + "," + FloatText(c.red) + "," + FloatText(c.green) + "," + FloatText(c.blue);
    const float* w = m.get_color_weights();
    a["weights"] = FloatText(w[0]) + "," + FloatText(w[1]) + "," + FloatText(w[2]) + "," + FloatText(w[3]);
    a["blend"] = std::to_string(m.get_blend_src()) + "," + std::to_string(m.get_blend_dest());
    a["mode"] = std::to_string(m.get_mode_setting());
    a["light"] = std::to_string(m.get_light_mode());
    a["flags"] = std::to_string(m.get_flags());
    a["period"] = FloatText(m.get_anim_period());
    // A negative id means no texture and is left out; the reader then reports -1 for the missing
    // key.
    if (textureId >= 0)
        a["texture"] = std::to_string(textureId);
    return a;
}

bool OMediaOmtWriter::add_material(int32_t id, std::string_view name, const OMedia3DMaterial& material, int32_t textureId)
{
    // Path and payload are both empty: a material lives entirely in its index line, where the path
    // shows as "-", and gets no file in the archive.
    OMediaDBEntry e{ommt_Material, id, std::string(name), "", MaterialAttributes(material, textureId)};
    return add_entry(std::move(e), {});
}

bool OMediaOmtWriter::add_shape(int32_t id, std::string_view name, const OMedia3DShape& shape,
                                const std::vector<int32_t>* materialIds)
{
    OMediaMemStream out;
    // The mesh is serialised before the entry is built, so a failed write leaves the writer
    // unchanged.
    if (!shape.write_mesh(out, materialIds))
        return false;
    OMediaDBEntry e{ommt_Shape, id, std::string(name), Folder(ommt_Shape) + "/" + std::to_string(id) + ".msh", {}};
    e.attributes["vertices"] = std::to_string(shape.vertices().size());
    e.attributes["polygons"] = std::to_string(shape.polygons().size());
    return add_entry(std::move(e), out.data());
}

bool OMediaOmtWriter::add_sound(int32_t id, std::string_view name, const OMediaSound& sound)
{
    OMediaDBEntry e{ommt_Sound, id, std::string(name), Folder(ommt_Sound) + "/" + std::to_string(id) + ".wav", {}};
    e.attributes["rate"] = std::to_string(sound.get_rate());
    e.attributes["channels"] = std::to_string(sound.get_channels());
    e.attributes["bits"] = std::to_string(sound.get_bits());
    return add_entry(std::move(e), sound.encode_wav());
}

std::string OMediaOmtWriter::write_to_memory(std::string* error) const
{
    auto fail = [&](const std::string& why) {
        if (error)
            *error = why;
        return std::string();
    };
    std::string index = "# Tobin Proxium asset database: TYPE ID NAME PATH key=value...\n";
    for (const OMediaDBEntry& e : mEntries)
        index += omt_FormatOmtIndexLine(e) + "\n";

    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* src = zip_source_buffer_create(nullptr, 0, 0, &err);
    if (!src) {
        zip_error_fini(&err);
        return fail("out of memory");
    }
    // zip_close and zip_discard release the archive's reference to the source. This extra
    // reference keeps the buffer alive so the finished bytes can be read afterwards.
    zip_source_keep(src);
    zip_t* za = zip_open_from_source(src, ZIP_TRUNCATE, &err);
    if (!za) {
        // The message belongs to err, so it is copied before zip_error_fini releases it.
        std::string why = zip_error_strerror(&err);
        zip_error_fini(&err);
        zip_source_free(src);
        return fail("cannot start archive: " + why);
    }
    zip_error_fini(&err);

    auto addFile = [&](const std::string& path, const std::string& bytes, bool store) {
        // The last argument 0 means libzip neither copies nor frees the bytes. It reads them
        // during zip_close, so the strings passed in must live until then; a temporary would
        // dangle.
        zip_source_t* s = zip_source_buffer(za, bytes.data(), bytes.size(), 0);
        if (!s)
            return false;
        // Success hands the source over to the archive; on failure it is still ours to free. A
        // name already in the archive is refused, so two files with one path make the whole write
        // fail.
        zip_int64_t idx = zip_file_add(za, path.c_str(), s, ZIP_FL_ENC_UTF_8);
        if (idx < 0) {
            zip_source_free(s);
            return false;
        }
        zip_file_set_mtime(za, zip_uint64_t(idx), kFixedTime, 0);
        if (store)
            zip_set_file_compression(za, zip_uint64_t(idx), ZIP_CM_STORE, 0);
        return true;
    };
    bool ok = addFile("index.txt", index, false);
    for (size_t i = 0; ok && i < mEntries.size(); ++i) {
        if (mEntries[i].path.empty() || mPayloads[i].empty())
            continue;  // attribute-only, or a file given by add_file
        const std::string& p = mEntries[i].path;
        // Pictures are compressed already; meshes are read at every level load, and a mesh's
        // few kilobytes are cheaper read as they are than inflated.
        auto endsWith = [&p](const char* ext) { return p.size() > 4 && p.compare(p.size() - 4, 4, ext) == 0; };
        // The match is exact and case-sensitive. Sound files ending in ".wav" do not match and get
        // the default compression.
        const bool store = endsWith(".png") || endsWith(".msh");
        ok = addFile(p, mPayloads[i], store);
    }
    for (size_t i = 0; ok && i < mFiles.size(); ++i)
        ok = addFile(mFiles[i].first, mFiles[i].second, false);
    if (!ok) {
        zip_discard(za);
        zip_source_free(src);
        return fail("cannot add a file to the archive");
    }
    // The real compression and writing happen here. After a failure the archive handle is still
    // valid, so its message is read first and the handle then discarded.
    if (zip_close(za) != 0) {
        std::string why = zip_strerror(za);
        zip_discard(za);
        zip_source_free(src);
        return fail("cannot finish archive: " + why);
    }
    std::string out;
    // The source now holds the finished archive; seeking to its end and asking for the position
    // gives its size.
    if (zip_source_open(src) == 0) {
        zip_source_seek(src, 0, SEEK_END);
        zip_int64_t size = zip_source_tell(src);
        zip_source_seek(src, 0, SEEK_SET);
        if (size > 0) {
            out.resize(size_t(size));
            zip_int64_t got = zip_source_read(src, out.data(), zip_uint64_t(size));
            // A short read is cleared so that it counts as failure. Even a zip without files has
            // an end record, so an empty string can never be a good result.
            if (got != size)
                out.clear();
        }
        zip_source_close(src);
    }
    zip_source_free(src);
    if (out.empty())
        return fail("cannot read the finished archive");
    return out;
}

bool OMediaOmtWriter::write_to_file(std::string_view path, std::string* error) const
{
    // The archive is complete in memory before the file is opened, so a failure here leaves the
    // target alone, and error already holds the reason.
    std::string bytes = write_to_memory(error);
    if (bytes.empty())
        return false;
    OMediaFileStream f(path);
    if (!f.open(omt_FileMode::SafeReplace)) {
        if (error)
            *error = "cannot create " + std::string(path);
        return false;
    }
    f.write_exact(bytes.data(), bytes.size());
    if (!f.close()) {
        if (error)
            *error = "cannot write " + std::string(path);
        return false;
    }
    // The temporary file it was written to is private; a database is data anyone may read.
    std::error_code ec;
    // Sets mode 0644. The overload with ec does not throw, and a failure to change the permissions
    // still counts as a successful write.
    std::filesystem::permissions(f.filepath().resolved(),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                     std::filesystem::perms::group_read | std::filesystem::perms::others_read,
                                 ec);
    return true;
}
