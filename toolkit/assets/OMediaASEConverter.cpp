/*
 * Turns the text of an ASE scene into a shape and morph-animation frames. Lexer cuts the text into
 * tokens with one token of lookahead; Parser descends through the nested blocks, fills an
 * OMediaASEFile and skips keywords it does not read. build_shape() joins the objects into one mesh
 * and build_sequence() lays out frame vertices in the same order, which is what lets a frame move
 * that shape. import() ties these together: take the file from the cache or parse it, make or find
 * the definition, append one sequence. Modes, cache and the last import's ids are globals shared
 * by the calls.
 */
#include "toolkit/assets/OMediaASEConverter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>

#include "toolkit/assets/OMediaDataBase.h"
#include "toolkit/core/OMediaTrace.h"
#include "toolkit/io/OMediaFileStream.h"
#include "toolkit/io/OMediaStreamOperators.h"

namespace {
// import() compares this with 3 alone: 3 looks for a definition the shape already has, and any
// other value makes a new one.
int gAnimMode = 2;
int gObjectMode = 2;
// Ids of the definitions touched by the latest import(): emptied when it starts and given one id
// when it succeeds, so it is empty after a failure.
std::vector<int32_t> gRelated;
// Parsed files by resolved path. An entry stays until clear_cache(), so a file edited on disk is
// not read again before that. The shared pointers keep a file alive for a caller still using it
// when the cache is cleared.
std::map<std::string, std::shared_ptr<const OMediaASEFile>> gCache;

// ---- tokens: *KEYWORD, {, }, "quoted text", and bare words
struct Token {
    enum Kind { End, Key, Open, Close, Text, Word } kind = End;
    std::string_view text;
};

// Tokens are views into the text given to the constructor, so that text must outlive them. peek()
// scans once and keeps the token until next() takes it, which lets the parser look at a word
// without consuming it.
class Lexer {
public:
    explicit Lexer(std::string_view s) : mText(s) {}

    Token peek()
    {
        if (!mHavePeek) {
            mPeek = scan();
            mHavePeek = true;
        }
        return mPeek;
    }
    Token next()
    {
        Token t = peek();
        mHavePeek = false;
        return t;
    }
    // The scanner's line: after a peek() this is already the line of the token peeked at.
    size_t line() const { return mLine; }
    size_t left() const { return mText.size() - mPos; }

private:
    Token scan()
    {
        // Every byte up to the space counts as a blank, control characters included. Newlines are
        // counted here alone, which works because no other branch steps over one.
        while (mPos < mText.size() && static_cast<unsigned char>(mText[mPos]) <= ' ') {
            if (mText[mPos] == '\n')
                ++mLine;
            ++mPos;
        }
        if (mPos >= mText.size())
            return {};
        char c = mText[mPos];
        if (c == '{' || c == '}') {
            ++mPos;
            return {c == '{' ? Token::Open : Token::Close, mText.substr(mPos - 1, 1)};
        }
        if (c == '"') {
            size_t start = ++mPos;
            // A quoted text also ends at the end of its line, so a missing quote costs one line
            // and not the rest of the file. The newline is left for the blank loop to count.
            while (mPos < mText.size() && mText[mPos] != '"' && mText[mPos] != '\n')
                ++mPos;
            std::string_view t = mText.substr(start, mPos - start);
            if (mPos < mText.size() && mText[mPos] == '"')
                ++mPos;
            return {Token::Text, t};
        }
        size_t start = mPos;
        while (mPos < mText.size() && static_cast<unsigned char>(mText[mPos]) > ' ' && mText[mPos] != '{' &&
               mText[mPos] != '}' && mText[mPos] != '"')
            ++mPos;
        std::string_view t = mText.substr(start, mPos - start);
        // t has at least one character: blanks, braces and quotes were dealt with above, so the
        // loop took the first byte. An asterisk makes a keyword only at the start of a word.
        return {t[0] == '*' ? Token::Key : Token::Word, t};
    }

    std::string_view mText;
    size_t mPos = 0;
    size_t mLine = 1;
    Token mPeek;
    bool mHavePeek = false;
};

class Parser {
public:
    // The budget grows with the text: 4000 bytes allow 4000 / 4 + 64 = 1064 elements for the whole
    // file. The 64 leaves very small files some room.
    Parser(std::string_view text, OMediaASEFile& out) : mLex(text), mOut(out), mBudget(text.size() / 4 + 64) {}

    bool run(std::string& error)
    {
        // Every export opens with a keyword; anything else (a picture, a wrong file) is refused
        // here rather than read as an empty scene.
        if (mLex.peek().kind != Token::Key)
            fail("not an ASE file");
        while (mOk) {
            Token t = mLex.next();
            if (t.kind == Token::End)
                break;
            if (t.kind == Token::Close) {
                fail("unmatched }");
                break;
            }
            // Loose words and braces between top-level keywords are passed over.
            if (t.kind != Token::Key)
                continue;
            if (t.text == "*SCENE")
                block([&](std::string_view k) { return scene(k); }, 1);
            else if (t.text == "*MATERIAL_LIST")
                block([&](std::string_view k) { return materialList(k); }, 1);
            else if (t.text == "*GEOMOBJECT")
                geomObject();
            else
                skipArgs(0);
        }
        error = mError;
        return mOk;
    }

private:
    // The first failure wins, so the message names the original cause. Clearing mOk also ends the
    // loops of block() and run(), which is how a failure deep in the nesting unwinds without
    // exceptions.
    void fail(const std::string& why)
    {
        if (mOk) {
            mOk = false;
            mError = "line " + std::to_string(mLex.line()) + ": " + why;
        }
    }

    // Skips the words after a keyword and any block that follows it.
    void skipArgs(int depth)
    {
        // Stops at the next keyword or closing brace and leaves it unread, so a keyword without
        // arguments does not swallow its neighbour.
        while (mLex.peek().kind == Token::Word || mLex.peek().kind == Token::Text)
            mLex.next();
        if (mLex.peek().kind == Token::Open) {
            mLex.next();
            skipBlock(depth + 1);
        }
    }
    void skipBlock(int depth)
    {
        if (depth > OMediaASEConverter::kMaxDepth)
            return fail("blocks nested too deep");
        // Starts at 1 because the caller has already taken the opening brace. Counting braces in a
        // loop, not by recursion, keeps the stack flat however deep the skipped text nests.
        int open = 1;
        while (open > 0) {
            Token t = mLex.next();
            if (t.kind == Token::End)
                return fail("file ends inside a block");
            if (t.kind == Token::Open && ++open + depth > OMediaASEConverter::kMaxDepth)
                return fail("blocks nested too deep");
            if (t.kind == Token::Close)
                --open;
        }
    }

    // Reads `{ ... }`, handing each keyword to `handle`, which returns false for keywords it does
    // not read (those are skipped).
    template <class F>
    void block(F handle, int depth)
    {
        if (depth > OMediaASEConverter::kMaxDepth)
            return fail("blocks nested too deep");
        // A keyword expected to open a block may come without one; its words are then skipped and
        // parsing goes on.
        if (mLex.peek().kind != Token::Open) {
            skipArgs(depth);
            return;
        }
        mLex.next();
        while (mOk) {
            Token t = mLex.next();
            if (t.kind == Token::End)
                return fail("file ends inside a block");
            if (t.kind == Token::Close)
                return;
            // Words that a handler left unread end up here and are ignored, so handlers need not
            // consume a whole line.
            if (t.kind != Token::Key)
                continue;
            // Set again before every keyword, because a nested block() changes it. materialList()
            // reads it to know how deep it stands.
            mDepth = depth;
            if (!handle(t.text))
                skipArgs(depth);
        }
    }

    bool word(std::string_view& w)
    {
        // Takes a bare or a quoted word. A keyword or brace stays in the lexer, so a missing value
        // fails without losing the token after it.
        if (mLex.peek().kind != Token::Word && mLex.peek().kind != Token::Text)
            return false;
        w = mLex.next().text;
        return true;
    }
    bool readLong(long& v)
    {
        std::string_view w;
        if (!word(w))
            return false;
        // Face indices are written with a colon, as in "0:", which from_chars() would leave over
        // and so fail the whole-word test below.
        if (!w.empty() && w.back() == ':')
            w.remove_suffix(1);
        // The whole word must be a number. For "12x" the result is false although v has become 12,
        // so callers have to test the result before they use v.
        auto r = std::from_chars(w.data(), w.data() + w.size(), v);
        return r.ec == std::errc() && r.ptr == w.data() + w.size();
    }
    bool readFloat(float& v)
    {
        std::string_view w;
        // strtof() needs a terminated string and w is a view into the text, hence the copy. 64
        // characters and the terminator just fit the 65 bytes.
        if (!word(w) || w.size() > 64)
            return false;
        char buf[65];
        w.copy(buf, w.size());
        buf[w.size()] = '\0';
        char* end = nullptr;
        const float f = std::strtof(buf, &end);
        // NaN and infinities (also a number too large for a float) are no coordinates.
        if (end != buf + w.size() || !std::isfinite(f))
            return false;
        v = f;
        return true;
    }
    bool readVector(OMedia3DVector& v)
    {
        OMedia3DVector r;
        if (!(readFloat(r.x) && readFloat(r.y) && readFloat(r.z)))
            return false;
        // Written only when all three numbers were read, so a failed read leaves the caller's
        // vector as it was.
        v = r;
        return true;
    }
    // Count fields are believed only as far as the text left could hold them.
    long cappedCount(long n, size_t cap, size_t minBytesEach)
    {
        if (n < 0)
            n = 0;
        // The text left sets the limit: with 3200 bytes left and 16 bytes a line, a count of 1000
        // is cut to 3200 / 16 + 1 = 201. mesh() still compares against the uncut count, so a cut
        // vertex list is reported as incomplete.
        size_t limit = std::min(cap, mLex.left() / minBytesEach + 1);
        return long(std::min(size_t(n), limit));
    }
    // Room for n elements, out of one budget for the whole file: counts repeated frame after
    // frame must not claim more memory than the text could ever fill.
    long claim(long n)
    {
        // Gives what the budget still holds, possibly less than asked or nothing. Callers must
        // size their vectors by the result, not by n.
        const size_t k = std::min(size_t(std::max(n, 0L)), mBudget);
        mBudget -= k;
        return long(k);
    }
    // "<key> index x y z" lines into `into`; a line that cannot be read or whose index lies outside
    // is ignored. `given` (when not null, sized like `into`) marks the slots filled; `bad` counts
    // the lines ignored.
    void pointList(std::string_view key, std::vector<OMedia3DVector>& into, int depth,
                   std::vector<uint8_t>* given = nullptr, size_t* bad = nullptr)
    {
        block([&](std::string_view k) {
            if (k != key)
                return false;
            long i = -1;
            OMedia3DVector p;
            // An index given twice overwrites its slot and marks it once, so the marks count
            // distinct slots and a repeat cannot hide a gap.
            if (readLong(i) && readVector(p) && i >= 0 && size_t(i) < into.size()) {
                into[size_t(i)] = p;
                if (given && size_t(i) < given->size())
                    (*given)[size_t(i)] = 1;
            } else if (bad) {
                ++*bad;
            }
            return true;
        }, depth);
    }

    bool scene(std::string_view k)
    {
        long v = 0;
        float f = 0;
        // In these branches a value that is unreadable or out of range leaves the field as it was.
        // The keyword still counts as handled, so the result is true.
        if (k == "*SCENE_FIRSTFRAME")
            readLong(v) ? void(mOut.first_frame = v) : void();
        else if (k == "*SCENE_LASTFRAME")
            readLong(v) ? void(mOut.last_frame = v) : void();
        else if (k == "*SCENE_FRAMESPEED")
            (readFloat(f) && f > 0 && f <= 1000) ? void(mOut.frame_speed = f) : void();
        else if (k == "*SCENE_TICKSPERFRAME")
            (readLong(v) && v > 0) ? void(mOut.ticks_per_frame = v) : void();
        else
            return false;
        return true;
    }

    bool materialList(std::string_view k)
    {
        if (k != "*MATERIAL")
            return false;
        long index = 0;
        // Steps over the number after the keyword. Materials are stored in the order of the file,
        // whatever number they carry.
        readLong(index);
        OMediaASEMaterial m;
        int depth = mDepth + 1;
        block([&](std::string_view mk) {
            if (mk == "*MATERIAL_NAME") {
                std::string_view w;
                if (word(w))
                    m.name = std::string(w);
            } else if (mk == "*MATERIAL_DIFFUSE") {
                // The chain stops at the first component that cannot be read; the ones before it
                // are already stored and the others keep their values.
                readFloat(m.diffuse[0]) && readFloat(m.diffuse[1]) && readFloat(m.diffuse[2]);
            } else if (mk == "*MAP_DIFFUSE") {
                block([&](std::string_view bk) {
                    std::string_view w;
                    if (bk != "*BITMAP")
                        return false;
                    if (word(w))
                        m.bitmap = std::string(w);
                    return true;
                }, depth + 1);
            } else {
                return false;
            }
            return true;
        }, depth);
        // Same limit as the one for *MATERIAL_REF in geomObject(). Materials beyond it are still
        // parsed, which keeps the lexer in step, and then dropped.
        if (mOut.materials.size() < 1024)
            mOut.materials.push_back(std::move(m));
        return true;
    }

    void geomObject()
    {
        if (mOut.objects.size() >= OMediaASEConverter::kMaxObjects) {
            skipArgs(0);
            return;
        }
        if (mLex.peek().kind != Token::Open) {
            skipArgs(0);
            return;
        }
        OMediaASEObject obj;
        bool meshBad = false;
        std::string why;
        // Messages are collected and traced after the block, when the object's name is known
        // wherever *NODE_NAME stood in it.
        std::vector<std::string> badFrames;
        block([&](std::string_view k) {
            if (k == "*NODE_NAME") {
                std::string_view w;
                if (word(w))
                    obj.name = std::string(w);
            } else if (k == "*MESH") {
                meshBad = !mesh(obj.mesh, 2, why);
            } else if (k == "*MESH_ANIMATION") {
                block([&](std::string_view ak) {
                    if (ak != "*MESH")
                        return false;
                    // Frames past the limit are skipped with their whole block, and the object
                    // keeps the ones it has.
                    if (obj.frames.size() >= OMediaASEConverter::kMaxFrames) {
                        skipArgs(3);
                        return true;
                    }
                    // The slot is taken before the mesh is read, and a bad frame keeps it.
                    // Dropping it would shift the later frames of this object against those of the
                    // others, which build_sequence() joins by index.
                    obj.frames.emplace_back();
                    std::string frameWhy;
                    if (!mesh(obj.frames.back(), 3, frameWhy)) {
                        // Emptied, the frame is skipped with the others of its index.
                        obj.frames.back().vertices.clear();
                        badFrames.push_back("frame " + std::to_string(obj.frames.size() - 1) + ", " + frameWhy);
                    }
                    return true;
                }, 2);
            } else if (k == "*MATERIAL_REF") {
                long v = -1;
                if (readLong(v) && v >= 0 && v < 1024)
                    obj.material_ref = int32_t(v);
            } else {
                return false;
            }
            return true;
        }, 1);
        if (!mOk)
            return;
        for (const std::string& f : badFrames)
            omt_Trace("ASE %s: %s, the frame is skipped", obj.name.c_str(), f.c_str());
        // Vertices the list leaves out would sit at the origin and draw the faces wrong: the
        // object goes, the others of the file stay.
        if (meshBad) {
            omt_Trace("ASE %s: %s, the object is dropped", obj.name.c_str(), why.c_str());
            return;
        }
        mOut.objects.push_back(std::move(obj));
    }

    // False (`why` says how) when the vertex list disagrees with *MESH_NUMVERTEX: a slot left
    // out, or a line that is unreadable, not finite or past the count.
    bool mesh(OMediaASEMesh& m, int depth, std::string& why)
    {
        // The count keywords must come before their lists: they size the vectors, and a list line
        // whose index lies outside its vector is not stored.
        m = OMediaASEMesh();  // a second *MESH of one object replaces the first
        long numFaces = 0, numTVFaces = 0, numVertex = 0;
        // Kept for the message, because by the time the mesh is judged the lexer stands at its
        // closing brace.
        const size_t line = mLex.line();
        std::vector<uint8_t> given;
        size_t badLines = 0;
        block([&](std::string_view k) {
            long v = 0;
            if (k == "*TIMEVALUE") {
                if (readLong(v))
                    m.time = v;
            } else if (k == "*MESH_NUMVERTEX") {
                if (readLong(v)) {
                    // Keeps the number as written, not the capped one. If the cap or the budget
                    // gave fewer slots, the count of filled slots cannot reach it and the mesh is
                    // refused.
                    numVertex = v;
                    m.vertices.assign(size_t(claim(cappedCount(v, OMedia3DShape::kMaxVertices, 16))), OMedia3DVector());
                    given.assign(m.vertices.size(), 0);
                }
            } else if (k == "*MESH_NUMFACES") {
                // Nothing is claimed from the budget here: faces are added one by one as their
                // lines are read, so they take no room in advance.
                if (readLong(v))
                    numFaces = cappedCount(v, OMedia3DShape::kMaxPolygons, 16);
            } else if (k == "*MESH_NUMTVERTEX") {
                if (readLong(v))
                    m.tvertices.assign(size_t(claim(cappedCount(v, OMedia3DShape::kMaxVertices, 16))), OMedia3DVector());
            } else if (k == "*MESH_NUMTVFACES") {
                if (readLong(v)) {
                    // The claimed size becomes the index limit for *MESH_TFACE, so a line past a
                    // shortened list is ignored.
                    numTVFaces = claim(cappedCount(v, OMedia3DShape::kMaxPolygons, 16));
                    m.tfaces.assign(size_t(numTVFaces), {0, 0, 0});
                }
            } else if (k == "*MESH_VERTEX_LIST") {
                pointList("*MESH_VERTEX", m.vertices, depth + 1, &given, &badLines);
            } else if (k == "*MESH_FACE_LIST") {
                block([&](std::string_view fk) {
                    if (fk == "*MESH_FACE") {
                        face(m, numFaces);
                    } else if (fk == "*MESH_MTLID") {
                        // The id follows its face in the text, so it goes to the face added last.
                        long id = 0;
                        if (readLong(id) && !m.faces.empty())
                            m.faces.back().mtlid = int32_t(std::clamp(id, -1000000L, 1000000L));
                    } else {
                        return false;
                    }
                    return true;
                }, depth + 1);
            } else if (k == "*MESH_TVERTLIST") {
                pointList("*MESH_TVERT", m.tvertices, depth + 1);
            } else if (k == "*MESH_TFACELIST") {
                block([&](std::string_view tk) {
                    if (tk != "*MESH_TFACE")
                        return false;
                    long i = -1, a = 0, b = 0, c = 0;
                    // Only the face index is checked against its list here. The three texture
                    // vertex indices are limited to what uint32_t holds and compared with
                    // tvertices later, in build_shape().
                    if (readLong(i) && readLong(a) && readLong(b) && readLong(c) && i >= 0 && i < numTVFaces &&
                        a >= 0 && b >= 0 && c >= 0)
                        m.tfaces[size_t(i)] = {uint32_t(std::min(a, 0x7FFFFFFFL)), uint32_t(std::min(b, 0x7FFFFFFFL)),
                                               uint32_t(std::min(c, 0x7FFFFFFFL))};
                    return true;
                }, depth + 1);
            } else if (k == "*MESH_NORMALS") {
                block([&](std::string_view nk) {
                    if (nk != "*MESH_FACENORMAL")
                        return false;  // vertex normals are skipped
                    long i = -1;
                    OMedia3DVector n;
                    if (readLong(i) && readVector(n) && i >= 0 && i < numFaces) {
                        // The list gets its room at the first usable normal, so a mesh without
                        // normals claims none. If the budget gives less than numFaces, normals
                        // past the end are dropped and build_shape() uses the one it computes.
                        if (m.face_normals.size() < size_t(numFaces))
                            m.face_normals.resize(m.face_normals.size() +
                                                  size_t(claim(numFaces - long(m.face_normals.size()))));
                        if (size_t(i) < m.face_normals.size())
                            m.face_normals[size_t(i)] = n;
                    }
                    return true;
                }, depth + 1);
            } else {
                return false;
            }
            return true;
        }, depth);
        // For *MESH_NUMVERTEX 4 with lines for 0, 1 and 3, filled is 3 and the mesh is refused as
        // giving 3 of its 4 vertices. Without a count both numbers are 0, and any vertex line then
        // makes the mesh bad.
        const size_t filled = size_t(std::count(given.begin(), given.end(), uint8_t(1)));
        if (long(filled) == numVertex && badLines == 0)
            return true;
        why = "line " + std::to_string(line) + ": the mesh gives " + std::to_string(filled) + " of its " +
              std::to_string(std::max(numVertex, 0L)) + " vertices";
        if (badLines)
            why += " and " + std::to_string(badLines) + " vertex lines unreadable or past the count";
        return false;
    }

    // *MESH_FACE 0: A: 0 B: 1 C: 2 AB: 1 BC: 1 CA: 0
    void face(OMediaASEMesh& m, long numFaces)
    {
        long index = -1;
        if (!readLong(index))
            return;
        OMediaASEMesh::Face f;
        int got = 0;
        std::string_view w;
        // Reads up to the next keyword, in any order of labels. "AB:" and the other edge labels
        // match no slot, so they and their values fall through.
        while (mLex.peek().kind == Token::Word) {
            w = mLex.next().text;
            int slot = w == "A:" ? 0 : w == "B:" ? 1 : w == "C:" ? 2 : -1;
            long v = 0;
            if (slot >= 0 && readLong(v) && v >= 0 && v <= 0x7FFFFFFF) {
                f.v[slot] = uint32_t(v);
                got |= 1 << slot;
            }
        }
        // 7 is 1 | 2 | 4, one bit for each of A, B and C; a face lacking a corner is not added.
        // The index is only range-checked: faces are stored in the order of the file.
        if (got != 7 || index < 0 || index >= numFaces || long(m.faces.size()) >= numFaces)
            return;
        m.faces.push_back(f);
    }

    Lexer mLex;
    OMediaASEFile& mOut;
    bool mOk = true;
    std::string mError;
    int mDepth = 0;
    size_t mBudget;  // elements that count fields may still make room for
};

// Vertices of one mesh in our axes.
void AppendVertices(const OMediaASEMesh& m, std::vector<OMedia3DVector>& out)
{
    // build_shape() and build_sequence() both add vertices through here, object after object, so
    // vertex i of a frame is vertex i of the shape. The 1 marks points; build_shape() passes 0 for
    // normals.
    for (const OMedia3DVector& v : m.vertices)
        out.push_back(OMediaASEConverter::ToOurAxes(v, 1));
}
}  // namespace

void OMediaASEConverter::set_anim_mode(int mode) { gAnimMode = mode; }
int OMediaASEConverter::get_anim_mode() { return gAnimMode; }
void OMediaASEConverter::set_object_mode(int mode) { gObjectMode = mode; }
int OMediaASEConverter::get_object_mode() { return gObjectMode; }
// A reference to the shared list, which the next import() empties; copy it to keep the ids longer.
const std::vector<int32_t>& OMediaASEConverter::get_related_morph_defs() { return gRelated; }
void OMediaASEConverter::clear_cache() { gCache.clear(); }

bool OMediaASEConverter::parse(std::string_view text, OMediaASEFile& out, std::string* error)
{
    // `out` is reset here and again on failure, so it holds either a whole file or an empty one.
    out = OMediaASEFile();
    if (text.size() > kMaxTextBytes) {
        if (error)
            *error = "file too large";
        return false;
    }
    std::string why;
    Parser p(text, out);
    if (!p.run(why)) {
        if (error)
            *error = why;
        out = OMediaASEFile();
        return false;
    }
    return true;
}

std::shared_ptr<const OMediaASEFile> OMediaASEConverter::parse_file(const std::string& resolvedPath, std::string* error)
{
    // A hit returns at once without touching the disk or `error`. Failures are not stored, so a
    // file that could not be opened or parsed is tried again on the next call.
    auto it = gCache.find(resolvedPath);
    if (it != gCache.end())
        return it->second;
    OMediaFileStream f(resolvedPath);
    if (!f.open(omt_FileMode::Read)) {
        if (error)
            *error = "cannot open " + resolvedPath;
        return nullptr;
    }
    if (f.getsize() > kMaxTextBytes) {
        if (error)
            *error = resolvedPath + " too large";
        return nullptr;
    }
    std::string text(size_t(f.getsize()), '\0');
    if (!f.read_exact(text.data(), text.size())) {
        if (error)
            *error = "cannot read " + resolvedPath;
        return nullptr;
    }
    auto file = std::make_shared<OMediaASEFile>();
    if (!parse(text, *file, error))
        return nullptr;
    gCache[resolvedPath] = file;
    return file;
}

// Joins the objects into one mesh. mtlIds gets one entry per polygon, in step with polygons(), so
// the caller can hand out materials by index. False means that no face survived.
bool OMediaASEConverter::build_shape(const OMediaASEFile& file, OMedia3DShape& shape, std::vector<int32_t>& mtlIds)
{
    shape.clear();
    mtlIds.clear();
    std::vector<OMedia3DVector>& verts = shape.vertices();
    // Room for everything at once: a model is thousands of faces, each once a vector of corners.
    size_t vertexRoom = 0, faceRoom = 0;
    for (const OMediaASEObject& o : file.objects) {
        vertexRoom += o.mesh.vertices.size();
        faceRoom += o.mesh.faces.size();
    }
    verts.reserve(std::min<size_t>(vertexRoom, OMedia3DShape::kMaxVertices));
    shape.polygons().reserve(std::min<size_t>(faceRoom, OMedia3DShape::kMaxPolygons));
    mtlIds.reserve(std::min<size_t>(faceRoom, OMedia3DShape::kMaxPolygons));
    for (const OMediaASEObject& o : file.objects) {
        const OMediaASEMesh& m = o.mesh;
        // An object that would pass the limit ends the loop, so an object's vertices go in as a
        // whole or not at all.
        if (verts.size() + m.vertices.size() > OMedia3DShape::kMaxVertices)
            break;
        // Face indices count from 0 within their object, so they are shifted by the vertices
        // already there: after an object of 8 vertices, index 3 becomes 11.
        uint32_t base = uint32_t(verts.size());
        AppendVertices(m, verts);
        for (size_t f = 0; f < m.faces.size(); ++f) {
            const OMediaASEMesh::Face& face = m.faces[f];
            // Dropped before anything is pushed, so polygons and mtlIds stay in step.
            if (face.v[0] >= m.vertices.size() || face.v[1] >= m.vertices.size() || face.v[2] >= m.vertices.size()) {
                omt_Trace("ASE %s: face %zu names a vertex past %zu, dropped", o.name.c_str(), f, m.vertices.size());
                continue;
            }
            // Ends this object's faces only. The vertices of later objects are still added, so the
            // vertex count goes on matching frames made from the same objects.
            if (shape.polygons().size() >= OMedia3DShape::kMaxPolygons)
                break;
            // Reversed corners keep the winding right after the axis swap (a mirror).
            static const int order[3] = {0, 2, 1};
            OMedia3DPolygon p;
            p.corners.reserve(3);
            bool haveUV = f < m.tfaces.size();
            for (int k : order) {
                OMedia3DPolygonCorner c;
                c.vertex = base + face.v[k];
                // k picks the same corner in the face and in its texture face, so the reversed
                // order keeps u and v with their vertices. A texture index out of range leaves the
                // corner at (0, 0).
                if (haveUV && m.tfaces[f][size_t(k)] < m.tvertices.size()) {
                    const OMedia3DVector& t = m.tvertices[m.tfaces[f][size_t(k)]];
                    c.u = t.x;
                    c.v = 1.0f - t.y;  // the exporter's v runs upwards
                }
                p.corners.push_back(c);
            }
            OMedia3DVector a = verts[p.corners[0].vertex], b = verts[p.corners[1].vertex], c = verts[p.corners[2].vertex];
            // Computed from the converted positions in the reversed order, so it already points
            // out of the front side. A usable normal from the file replaces it after the same
            // change of axes.
            OMedia3DVector n = (b - a).cross(c - a);
            if (f < m.face_normals.size() && m.face_normals[f].quick_magnitude() > 0)
                n = ToOurAxes(m.face_normals[f], 0);
            n.normalize();
            p.set_normal(n);
            shape.polygons().push_back(std::move(p));
            mtlIds.push_back(face.mtlid);
        }
    }
    shape.compute_bounds();
    return !shape.polygons().empty();
}

// Makes one sequence whose frames each hold vertexCount points in the shape's order; a frame that
// does not fit is traced and left out, so the sequence may be shorter than the file's animation or
// even empty.
OMedia3DMorphSequence OMediaASEConverter::build_sequence(const OMediaASEFile& file, uint32_t vertexCount,
                                                          const std::string& name)
{
    OMedia3DMorphSequence seq;
    seq.name = name;
    // The longest object sets the length, and a file without animation still gives one frame from
    // the plain meshes. With objects of 10 and 6 frames there are 10, and the second object stands
    // in its *MESH pose from frame 6 on.
    size_t frames = 0;
    for (const OMediaASEObject& o : file.objects)
        frames = std::max(frames, o.frames.size());
    // Frame k joins the k-th frame of every object; an object without frames stands still.
    seq.frames.reserve(std::max<size_t>(frames, 1));
    for (size_t k = 0; k < std::max<size_t>(frames, 1); ++k) {
        OMedia3DMorphFrame frame;
        frame.vertices.reserve(vertexCount);
        for (const OMediaASEObject& o : file.objects) {
            const OMediaASEMesh& m = k < o.frames.size() ? o.frames[k] : o.mesh;
            // An object whose frame differs in size from its mesh, such as one emptied by
            // geomObject(), would shift the vertices of the objects after it. The frame is cleared
            // so that the count test below skips it.
            if (m.vertices.size() != o.mesh.vertices.size()) {
                frame.vertices.clear();
                break;
            }
            AppendVertices(m, frame.vertices);
        }
        if (frame.vertices.size() != vertexCount) {
            omt_Trace("ASE %s: frame %zu has %zu vertices, the shape %u: skipped", name.c_str(), k,
                      frame.vertices.size(), vertexCount);
            continue;
        }
        seq.frames.push_back(std::move(frame));
    }
    // Frames may be sampled every few scene frames: the step between the first two sets the rate.
    float step = 1;
    for (const OMediaASEObject& o : file.objects) {
        if (o.frames.size() >= 2 && file.ticks_per_frame > 0) {
            // The first object with two frames decides. At 160 ticks a frame, times 0 and 320 give
            // a step of 2, so a scene speed of 30 plays at 15 frames per second. A difference of
            // zero or less keeps step 1.
            long dt = o.frames[1].time - o.frames[0].time;
            if (dt > 0)
                step = float(dt) / float(file.ticks_per_frame);
            break;
        }
    }
    seq.frames_per_second = step > 0 ? file.frame_speed / step : file.frame_speed;
    return seq;
}

// Appends one sequence to a definition and reports its id through get_related_morph_defs(). In
// mode 3, when the shape already has a definition, geometry and materials stay as they are;
// otherwise the file's geometry replaces the shape's and a new definition is made.
bool OMediaASEConverter::import(OMediaDataBase* db, OMediaStreamOperators& stream, omt_Ref<OMedia3DShape>& shape)
{
    gRelated.clear();
    std::string label = "stream";
    std::shared_ptr<const OMediaASEFile> file;
    std::string error;
    // Only a file stream has a path to look up. On a hit the stream's contents are not read at
    // all.
    if (auto fs = dynamic_cast<OMediaFileStream*>(&stream)) {
        label = fs->filepath().path();
        std::string resolved = fs->filepath().resolved();
        auto it = gCache.find(resolved);
        if (it != gCache.end())
            file = it->second;
    }
    if (!db) {
        omt_Trace("ASE %s: no database to import into", label.c_str());
        return false;
    }
    if (!file) {
        // Takes what is left from the stream's current position, and refuses an oversized text
        // before making room for it.
        uint64_t left = stream.bytes_left();
        if (stream.failed() || left == 0 || left > kMaxTextBytes) {
            omt_Trace("ASE %s: nothing readable", label.c_str());
            return false;
        }
        std::string text(size_t(left), '\0');
        if (!stream.read_exact(text.data(), text.size())) {
            omt_Trace("ASE %s: read failed", label.c_str());
            return false;
        }
        auto parsed = std::make_shared<OMediaASEFile>();
        if (!parse(text, *parsed, &error)) {
            omt_Trace("ASE %s: %s", label.c_str(), error.c_str());
            return false;
        }
        file = parsed;
        if (auto fs = dynamic_cast<OMediaFileStream*>(&stream))
            gCache[fs->filepath().resolved()] = file;
    }

    // Find the definition this shape already has (mode 3).
    OMedia3DMorphAnimDef* def = nullptr;
    if (gAnimMode == 3 && shape) {
        const std::vector<OMediaDBEntry>& entries = db->entries();
        // Goes from the last entry down and stops at the first match, so of several definitions
        // for this shape the one listed last is used.
        for (size_t i = entries.size(); i-- > 0 && !def;) {
            if (entries[i].type != ommt_MorphAnim)
                continue;
            if (OMediaDBObject* o = db->get_object(ommt_MorphAnim, entries[i].id)) {
                o->db_unlock();
                auto d = dynamic_cast<OMedia3DMorphAnimDef*>(o);
                if (d && d->get_shape() == shape.get())
                    def = d;
            }
        }
    }

    if (!def) {
        // The file's geometry becomes the shape's.
        auto built = omt_MakeRef<OMedia3DShape>();
        // Built apart from the caller's shape, so a file without geometry leaves that shape
        // untouched.
        std::vector<int32_t> mtlIds;
        if (!build_shape(*file, *built, mtlIds)) {
            omt_Trace("ASE %s: no geometry", label.c_str());
            return false;
        }
        // One plain material per *MESH_MTLID, coloured from the file's first material.
        std::map<int32_t, omt_Ref<OMedia3DMaterial>> mats;
        for (size_t p = 0; p < mtlIds.size(); ++p) {
            // operator[] makes an empty reference for an id not met before. Polygons with the same
            // id share one material, so recolouring it recolours them all.
            auto& m = mats[mtlIds[p]];
            if (!m) {
                m = omt_MakeRef<OMedia3DMaterial>();
                if (!file->materials.empty()) {
                    const float* d = file->materials.front().diffuse;
                    m->set_color({1, d[0], d[1], d[2]});
                }
            }
            built->polygons()[p].set_material(m);
        }
        // A null reference asks for a new shape, which goes into the database under a fresh id. An
        // existing one is refilled in place, so others that hold it see the new geometry.
        if (!shape) {
            shape = omt_MakeRef<OMedia3DShape>();
            db->add_object(shape, db->get_unique_id(ommt_Shape), label);
        }
        // Moving the vectors does not bring the radius and box along, hence compute_bounds() after
        // it. The writable accessors also raise the shape's change count, which tells a renderer
        // to refresh its copy.
        shape->vertices() = std::move(built->vertices());
        shape->polygons() = std::move(built->polygons());
        shape->compute_bounds();

        auto fresh = omt_MakeRef<OMedia3DMorphAnimDef>();
        fresh->set_shape(shape);
        fresh->set_vertex_count(uint32_t(shape->vertices().size()));
        int32_t id = db->get_unique_id(ommt_MorphAnim);
        db->add_object(fresh, id, label);
        // `fresh` ends with this block while `def` is used below, so this relies on the database
        // keeping the object alive.
        def = fresh.get();
    }
    // The vertex count is the shape's present one. In mode 3 a file with another count has its
    // frames skipped, but the sequence is still added, so each successful import adds exactly one.
    def->sequences().push_back(build_sequence(*file, uint32_t(shape->vertices().size()), label));
    gRelated.push_back(def->db_id());
    return true;
}
