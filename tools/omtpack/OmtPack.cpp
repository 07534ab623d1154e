/*
 * Builds an .omt archive from a text manifest, lists an archive's index and copies a single entry
 * out to a file. Build reads the manifest, ParseManifest turns its lines into items, and
 * PackManifest feeds them in order to a writer, whose file is written only after the last item was
 * accepted. List and Extract both go through OpenArchive, but Extract then reads the payload from
 * the zip data itself to get the stored bytes. Failures travel up as false with an error text,
 * which Main turns into an exit code; references to absent textures or materials are only
 * warnings.
 */
#include "tools/omtpack/OmtPack.h"

#include <zip.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "toolkit/assets/OMedia3DMaterial.h"
#include "toolkit/assets/OMedia3DShape.h"
#include "toolkit/assets/OMediaASEConverter.h"
#include "toolkit/assets/OMediaCanvas.h"
#include "toolkit/assets/OMediaDataBase.h"
#include "toolkit/assets/OMediaOmtIndex.h"
#include "toolkit/assets/OMediaSound.h"
#include "toolkit/core/OMediaTrace.h"
#include "toolkit/io/OMediaFileStream.h"

namespace omtpack {
namespace {
namespace fs = std::filesystem;

// 256 MiB, or 268435456 bytes. It bounds whole files in ReadFile and the unpacked size of a
// payload in Extract, in both cases before memory is set aside for them.
constexpr uint64_t kMaxSourceBytes = uint64_t(256) << 20;

// Takes the size first and then reads exactly that many bytes, so a file that shrinks in between
// gives a short read and false. An empty file succeeds with an empty string. After a failure `out`
// may be unchanged or partly filled.
bool ReadFile(const std::string& path, std::string& out)
{
    std::error_code ec;
    uint64_t size = fs::file_size(path, ec);
    if (ec || size > kMaxSourceBytes)
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(size_t(size), '\0');
    in.read(out.data(), std::streamsize(size));
    return bool(in);
}

// Splits at white space and knows no quotes, so a field cannot hold a blank. In "canvas 1 sky my
// sky.png" the file becomes "my", and "sky.png" is then refused as an attribute without "=".
std::vector<std::string> Split(const std::string& line)
{
    std::vector<std::string> t;
    std::istringstream in(line);
    std::string w;
    while (in >> w)
        t.push_back(w);
    return t;
}

// The whole string must be a decimal number that fits 32 bits: "-5" passes, while "12x", "+5", an
// empty string and 3000000000 do not. `id` can be changed even when the answer is false, as "12x"
// leaves 12 in it.
bool ParseId(const std::string& s, int32_t& id)
{
    auto r = std::from_chars(s.data(), s.data() + s.size(), id);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

std::string Join(const std::string& folder, const std::string& rel)
{
    // Absolute paths stand as they are. An empty `rel` stays empty instead of turning into the
    // folder, which is what a material gets, having no source file.
    if (rel.empty() || rel[0] == '/' || folder.empty())
        return rel;
    return (fs::path(folder) / rel).string();
}

// While one manifest item is packed, the toolkit's traces (a face dropped by the converter) are
// its warnings; the sink that was installed before comes back afterwards.
class TracesAsWarnings {
public:
    // The old sink and its context are saved in the initializer list, before the body installs the
    // new one. `lines` is kept by reference and must outlive this object.
    explicit TracesAsWarnings(std::vector<std::string>& lines)
        : mLines(lines), mSink(omt_GetTraceSink()), mContext(omt_GetTraceContext())
    {
        // The lambda captures nothing, so it can serve as a plain function pointer; the object
        // reaches it through the context argument instead.
        omt_SetTraceSink([](void* c, const char* line) { static_cast<TracesAsWarnings*>(c)->mLines.push_back(line); },
                         this);
    }
    ~TracesAsWarnings() { omt_SetTraceSink(mSink, mContext); }
    // The installed context is this object's address, and a copy's destructor would put the old
    // sink back a second time, perhaps too early.
    TracesAsWarnings(const TracesAsWarnings&) = delete;
    TracesAsWarnings& operator=(const TracesAsWarnings&) = delete;

private:
    std::vector<std::string>& mLines;
    omt_TraceSink mSink;
    void* mContext;
};

// The folder a file is written into, made when missing.
bool MakeFolderFor(const std::string& file, std::string* error)
{
    const fs::path parent = fs::path(file).parent_path();
    // A bare file name has no parent and goes into the current folder, so there is nothing to
    // make.
    if (parent.empty())
        return true;
    std::error_code ec;
    fs::create_directories(parent, ec);
    // The folder test also catches a call that reports no error yet leaves no folder there; the
    // message then ends after the path.
    if (ec || !fs::is_directory(parent)) {
        if (error)
            *error = "cannot make the folder " + parent.string() + (ec ? ": " + ec.message() : "");
        return false;
    }
    return true;
}

// Turns manifest attributes into a material the writer can store, checking each value.
bool MaterialFrom(const ManifestItem& item, OMedia3DMaterial& m, int32_t& texture, std::string& why)
{
    std::vector<std::string> problems;
    // Only the first problem is passed on, though the reader may have gathered several.
    if (!omt_ReadMaterialAttributes(item.attributes, m, texture, &problems)) {
        why = "bad material attribute " + problems.front();
        return false;
    }
    return true;
}
}  // namespace

// Reads one item per line as KIND ID NAME, then FILE for all kinds but material, then key=value
// pairs. Stops at the first bad line, and `out` then still holds the items read before it.
bool ParseManifest(const std::string& text, const std::string& folder, Manifest& out, std::string* error)
{
    out = Manifest();
    out.folder = folder;
    std::istringstream in(text);
    std::string line;
    int n = 0;
    // Captures `n` by reference, so the message names the line being read at the time of the call.
    // For a missing output line that is the last line of the text.
    auto fail = [&](const std::string& why) {
        if (error)
            *error = "manifest line " + std::to_string(n) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        ++n;
        // A comment starts at the first "#" wherever it stands, so neither a name, a path nor an
        // attribute value can contain that character literally.
        size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        std::vector<std::string> t = Split(line);
        if (t.empty())
            continue;
        if (t[0] == "output") {
            if (t.size() != 2)
                return fail("output takes one path");
            out.output = t[1];
            continue;
        }
        ManifestItem item;
        item.kind = t[0];
        item.line = n;
        if (item.kind != "canvas" && item.kind != "material" && item.kind != "shape" && item.kind != "sound")
            return fail("unknown item " + item.kind);
        // Counts the leading fields including the kind, and so is also the index of the first
        // attribute: 3 for a material, which has no FILE, and 4 for the rest.
        size_t fixed = item.kind == "material" ? 3 : 4;
        if (t.size() < fixed)
            return fail(item.kind + " needs ID NAME" + (fixed == 4 ? " FILE" : ""));
        if (!ParseId(t[1], item.id))
            return fail("bad id " + t[1]);
        // A lone "-" stands for no name and leaves it empty; other names are unescaped.
        if (t[2] != "-" && !omt_UnescapeIndexField(t[2], item.name))
            return fail("bad name " + t[2]);
        if (fixed == 4)
            item.source = t[3];
        for (size_t i = fixed; i < t.size(); ++i) {
            // Splits at the first "=", so "a=b=c" gives key "a" and value "b=c". An empty value is
            // accepted, an empty key is not.
            size_t eq = t[i].find('=');
            if (eq == std::string::npos || eq == 0)
                return fail("expected key=value, got " + t[i]);
            item.attributes[t[i].substr(0, eq)] = t[i].substr(eq + 1);
        }
        // An id has to be unique only within its kind: canvas 1 and material 1 may stand side by
        // side, a second canvas 1 may not.
        for (const ManifestItem& other : out.items)
            if (other.kind == item.kind && other.id == item.id)
                return fail(item.kind + " " + t[1] + " given twice");
        out.items.push_back(std::move(item));
    }
    if (out.output.empty())
        return fail("no output line");
    return true;
}

namespace {
// One item into `writer`; false with `why` on a bad item.
bool PackItem(const Manifest& manifest, const ManifestItem& item, const std::set<int32_t>& canvases,
              const std::set<int32_t>& materials, OMediaOmtWriter& writer,
              const std::function<void(const std::string&)>& warn, std::string& why)
{
    auto fail = [&](const std::string& text) {
        why = text;
        return false;
    };
    std::string path = Join(manifest.folder, item.source);
    std::string bytes, problem;
    // A material consists of its attributes alone, so its empty path must not be read.
    if (item.kind != "material" && !ReadFile(path, bytes))
        return fail("cannot read " + path);
    if (item.kind == "canvas") {
        // Decoded only to prove that the PNG is readable and to learn its size for the index,
        // written as width by height, such as "64x32".
        OMediaCanvas c;
        if (!c.decode_png(bytes.data(), bytes.size(), &problem))
            return fail(path + ": " + problem);
        // The source bytes are stored as they are: re-encoding could only lose ancillary data.
        OMediaDBEntry e{ommt_Canvas, item.id, item.name, "Canv/" + std::to_string(item.id) + ".png", {}};
        e.attributes["size"] = std::to_string(c.get_width()) + "x" + std::to_string(c.get_height());
        if (!writer.add_entry(std::move(e), bytes))
            return fail("cannot add canvas");
    } else if (item.kind == "sound") {
        // Unlike a canvas, a sound is handed to the writer as decoded samples and not as the bytes
        // of its source file.
        OMediaSound s;
        if (!s.decode_wav(bytes.data(), bytes.size(), &problem))
            return fail(path + ": " + problem);
        if (!writer.add_sound(item.id, item.name, s))
            return fail("cannot add sound");
    } else if (item.kind == "material") {
        OMedia3DMaterial m;
        // -1 means that the material has no texture, which is why only ids from 0 up are checked
        // against the canvases.
        int32_t texture = -1;
        if (!MaterialFrom(item, m, texture, problem))
            return fail(problem);
        if (texture >= 0 && !canvases.count(texture))
            warn("texture " + std::to_string(texture) + " is not in this database");
        if (!writer.add_material(item.id, item.name, m, texture))
            return fail("cannot add material");
    } else if (item.kind == "shape") {
        OMediaASEFile ase;
        if (!OMediaASEConverter::parse(bytes, ase, &problem))
            return fail(path + ": " + problem);
        OMedia3DShape shape;
        std::vector<int32_t> mtl;
        if (!OMediaASEConverter::build_shape(ase, shape, mtl))
            return fail(path + ": no polygon");
        // The set reduces the faces' materials to distinct ids, so a mesh with 500 faces on one
        // absent material gives one warning, not 500.
        for (int32_t id : std::set<int32_t>(mtl.begin(), mtl.end()))
            if (!materials.count(id))
                warn("faces use material " + std::to_string(id) + ", which is not in this database");
        if (!writer.add_shape(item.id, item.name, shape, &mtl))
            return fail("cannot add shape");
    }
    return true;
}
}  // namespace

bool PackManifest(const Manifest& manifest, OMediaOmtWriter& writer, std::vector<std::string>* warnings,
                  std::string* error)
{
    // The ids are gathered in a pass of their own, before packing starts. A material may therefore
    // name a canvas that comes later in the manifest without causing a warning.
    std::set<int32_t> canvases, materials;
    for (const ManifestItem& item : manifest.items) {
        if (item.kind == "canvas")
            canvases.insert(item.id);
        if (item.kind == "material")
            materials.insert(item.id);
    }
    for (const ManifestItem& item : manifest.items) {
        const std::string where = "manifest line " + std::to_string(item.line) + ": ";
        auto warn = [&](const std::string& why) {
            if (warnings)
                warnings->push_back(where + why);
        };
        std::vector<std::string> traces;
        std::string why;
        bool ok;
        {
            // The inner block ends the collecting before the traces are turned into warnings, so
            // the former sink is back in place by then.
            TracesAsWarnings collect(traces);
            ok = PackItem(manifest, item, canvases, materials, writer, warn, why);
        }
        // Done before the result is looked at, so a failed item's traces reach the caller too.
        // They follow the warnings PackItem gave directly.
        for (const std::string& t : traces)
            warn(t);
        if (!ok) {
            if (error)
                *error = where + why;
            // Stops at the first bad item; those before it stay in `writer`, so a caller should
            // not write it out after a failure.
            return false;
        }
    }
    return true;
}

// Nothing is written to the output path unless the whole manifest was parsed and packed. Warnings
// go to `log` and do not change the result.
bool Build(const std::string& manifestPath, const std::string& outputOverride, std::ostream& log, std::string* error)
{
    std::string text;
    if (!ReadFile(manifestPath, text)) {
        if (error)
            *error = "cannot read " + manifestPath;
        return false;
    }
    Manifest m;
    std::string folder = fs::path(manifestPath).parent_path().string();
    if (!ParseManifest(text, folder, m, error))
        return false;
    OMediaOmtWriter w;
    std::vector<std::string> warnings;
    const bool packed = PackManifest(m, w, &warnings, error);
    // Also when packing stops: the warnings often say why.
    for (const std::string& s : warnings)
        log << "warning: " << s << "\n";
    if (!packed)
        return false;
    // The manifest's own output path is relative to the manifest's folder, while an override is
    // taken as given. For "demo/m.txt" with output "omt/a.omt" the result is "demo/omt/a.omt", but
    // "-o a.omt" writes to the current folder.
    std::string out = outputOverride.empty() ? Join(folder, m.output) : outputOverride;
    if (!MakeFolderFor(out, error) || !w.write_to_file(out, error))
        return false;
    log << out << ": " << w.size() << " objects\n";
    return true;
}

namespace {
bool OpenArchive(const std::string& omtPath, std::unique_ptr<OMediaDataBase>& db, std::string* error)
{
    OMediaFileStream f(omtPath);
    if (!f.open(omt_FileMode::Read)) {
        if (error)
            *error = "cannot open " + omtPath;
        return false;
    }
    // An empty stream makes a valid, empty database in memory; a file must be an archive.
    if (f.getsize() == 0) {
        if (error)
            *error = omtPath + ": empty file, not an .omt archive";
        return false;
    }
    db = std::make_unique<OMediaDataBase>(&f);
    if (!db->is_valid()) {
        if (error)
            *error = omtPath + ": " + db->get_error();
        return false;
    }
    return true;
}
}  // namespace

bool List(const std::string& omtPath, std::ostream& out, std::string* error)
{
    std::unique_ptr<OMediaDataBase> db;
    if (!OpenArchive(omtPath, db, error))
        return false;
    for (const OMediaDBEntry& e : db->entries())
        out << omt_FormatOmtIndexLine(e) << "\n";
    return true;
}

bool Extract(const std::string& omtPath, const std::string& type, int32_t id, const std::string& outPath,
             std::string* error)
{
    auto fail = [&](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    if (type.size() != 4)
        return fail("TYPE is four characters");
    std::unique_ptr<OMediaDataBase> db;
    if (!OpenArchive(omtPath, db, error))
        return false;
    omt_FourCC code = omt_FourCCFrom({type[0], type[1], type[2], type[3], '\0'});
    const OMediaDBEntry* e = db->find_entry(code, id);
    if (!e)
        return fail(type + " " + std::to_string(id) + " is not in " + omtPath);
    std::string bytes;
    // An entry without a payload path lives in the index alone, so its attributes are written out
    // instead, one key=value per line.
    if (e->path.empty()) {
        for (const auto& [k, v] : e->attributes)
            bytes += k + "=" + v + "\n";
    } else {
        // Read the payload straight from the archive, as stored.
        std::string archive;
        // The whole archive is loaded, so the size limit of ReadFile holds for it here as well as
        // for the payload further down.
        if (!ReadFile(omtPath, archive))
            return fail("cannot read " + omtPath);
        zip_error_t zerr;
        zip_error_init(&zerr);
        // The 0 tells libzip not to free the buffer: `archive` still owns the bytes and must live
        // until the zip handle is gone.
        zip_source_t* src = zip_source_buffer_create(archive.data(), archive.size(), 0, &zerr);
        zip_t* za = src ? zip_open_from_source(src, ZIP_RDONLY, &zerr) : nullptr;
        zip_error_fini(&zerr);
        if (!za) {
            // libzip takes over the source only when opening succeeds. After a failure it is still
            // ours to free; after a success zip_discard releases it.
            if (src)
                zip_source_free(src);
            return fail("cannot open the archive");
        }
        bool read = false;
        zip_stat_t st;
        // The size has to be known and within the limit before the buffer is made from it, because
        // it comes from the archive's own directory.
        if (zip_stat(za, e->path.c_str(), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE) && st.size <= kMaxSourceBytes) {
            if (zip_file_t* f = zip_fopen(za, e->path.c_str(), 0)) {
                bytes.resize(size_t(st.size));
                // zip_fread returns the number of bytes read, or -1 on an error, so comparing with
                // the full size refuses short reads too.
                read = zip_fread(f, bytes.data(), st.size) == zip_int64_t(st.size);
                zip_fclose(f);
            }
        }
        // Closes the handle without writing anything back. It comes before the check of `read`, so
        // the failing path releases it as well.
        zip_discard(za);
        if (!read)
            return fail("payload " + e->path + " missing or unreadable");
    }
    if (!MakeFolderFor(outPath, error))
        return false;
    // Opened only once the bytes are complete, so a missing entry or unreadable payload does not
    // overwrite an existing file at that path.
    std::ofstream out(outPath, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out)
        return fail("cannot write " + outPath);
    return true;
}

// Returns 0 on success or for --help, 1 when a command fails, and 2 with the usage text for a
// wrong command line.
int Main(int argc, char** argv, std::ostream& out, std::ostream& err)
{
    std::vector<std::string> a(argv + 1, argv + argc);
    std::string error;
    auto usage = [&](std::ostream& to) {
        to << "usage: omtpack build MANIFEST [-o OUT]\n"
              "       omtpack list FILE.omt\n"
              "       omtpack extract FILE.omt TYPE ID OUT\n";
        return 2;
    };
    if (a.size() == 1 && a[0] == "--help") {
        usage(out);
        return 0;
    }
    if (a.empty())
        return usage(err);
    bool ok = false;
    // The argument counts must match exactly, and "-o OUT" is accepted only after the manifest.
    if (a[0] == "build" && (a.size() == 2 || (a.size() == 4 && a[2] == "-o"))) {
        ok = Build(a[1], a.size() == 4 ? a[3] : "", out, &error);
    } else if (a[0] == "list" && a.size() == 2) {
        ok = List(a[1], out, &error);
    } else if (a[0] == "extract" && a.size() == 5) {
        int32_t id = 0;
        // A malformed ID counts as a wrong command line, so it gives 2 and the archive is never
        // opened.
        if (!ParseId(a[3], id)) {
            err << "omtpack: bad ID " << a[3] << ": a 32-bit decimal number\n";
            return usage(err);
        }
        ok = Extract(a[1], a[2], id, a[4], &error);
    } else {
        return usage(err);
    }
    if (!ok) {
        err << "omtpack: " << error << "\n";
        return 1;
    }
    return 0;
}

}  // namespace omtpack
