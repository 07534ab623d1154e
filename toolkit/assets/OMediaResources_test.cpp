/*
 * Tests the asset types: counted references, canvases, materials, shapes, sounds and morph
 * animation definitions. Round trips encode an object, decode it into a fresh one and compare the
 * two, while other tests feed cut or spoiled bytes and expect a refusal. Some mesh tests write the
 * byte layout by hand, so a change to the mesh format must be made here as well. All input is
 * built in memory.
 */
#include "toolkit/assets/OMedia3DMaterial.h"
#include "toolkit/assets/OMedia3DMorphAnimDef.h"
#include "toolkit/assets/OMedia3DShape.h"
#include "toolkit/assets/OMediaCanvas.h"
#include "toolkit/assets/OMediaSound.h"
#include "toolkit/io/OMediaStreamOperators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {
// Within each colour the four bytes all differ, and the two colours differ in every byte, so a
// swapped or lost channel shows up in a comparison.
omt_Ref<OMediaCanvas> Checker(int w, int h)
{
    auto c = omt_MakeRef<OMediaCanvas>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            c->set_pixel(x, y, ((x + y) & 1) ? 0xFF102030u : 0x80FFEEDDu);
    return c;
}

// Every polygon's stored normal points the way (b - a) x (c - a) does, and away from the centre.
void ExpectOutwardNormalsAgreeWithWinding(const OMedia3DShape& s)
{
    for (size_t p = 0; p < s.get_num_polygons(); ++p) {
        // The first three corners must not lie on one line, or the cross product has no direction
        // to compare.
        OMedia3DVector a = s.get_polygon_vertex(p, 0), b = s.get_polygon_vertex(p, 1), c = s.get_polygon_vertex(p, 2);
        OMedia3DVector n = (b - a).cross(c - a);
        n.normalize();
        const OMedia3DVector& stored = s.polygons()[p].get_normal();
        // With both vectors of unit length the dot product is the cosine of their angle, so 0.9
        // allows about 26 degrees; reversed winding gives a negative value.
        EXPECT_GT(n.dot(stored), 0.9f) << "polygon " << p;
        // The mean of the corners serves as the direction outward from the origin, so this check
        // suits only shapes built around the origin.
        OMedia3DVector centre;
        for (size_t i = 0; i < s.polygons()[p].get_num_points(); ++i)
            centre += s.get_polygon_vertex(p, i);
        centre = centre / float(s.polygons()[p].get_num_points());
        EXPECT_GT(centre.dot(stored), 0.0f) << "polygon " << p;
    }
}
}  // namespace

TEST(OMediaRef, resourceOutlivesEveryHolderButTheLast)
{
    omt_Ref<OMediaCanvas> a = omt_MakeRef<OMediaCanvas>(2, 2);
    EXPECT_EQ(a->refcount(), 1);
    {
        omt_Ref<OMediaCanvas> b = a;
        OMedia3DMaterial m;
        m.set_texture(a);
        // The three holders are a, b and the material's texture; leaving the block must release
        // the last two.
        EXPECT_EQ(a->refcount(), 3);
    }
    EXPECT_EQ(a->refcount(), 1);
    // A reference to the base class shares the same count, so after a is reset the canvas lives on
    // with one holder.
    omt_Ref<OMediaDBObject> base = a;
    a.reset();
    EXPECT_EQ(base->refcount(), 1);
}

TEST(OMediaCanvas, pngRoundTripKeepsEveryPixel)
{
    // Unequal sides make a swap of width and height visible.
    omt_Ref<OMediaCanvas> cr = Checker(7, 5);
    OMediaCanvas& c = *cr;
    std::string png = c.encode_png();
    ASSERT_FALSE(png.empty());
    OMediaCanvas back;
    ASSERT_TRUE(back.decode_png(png.data(), png.size()));
    ASSERT_EQ(back.get_width(), 7);
    ASSERT_EQ(back.get_height(), 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ(back.get_pixel(x, y), c.get_pixel(x, y));
}

TEST(OMediaCanvas, aPngCutBeforeItsEndChunkIsRefusedAndLeavesTheCanvasAlone)
{
    std::string png = Checker(9, 9)->encode_png();
    // The last 12 bytes are the end chunk: a picture complete without it still decodes.
    for (size_t n = 0; n + 12 < png.size(); ++n) {
        // The cuts run from 0 bytes to 13 short of the whole. Each gets a fresh canvas one pixel
        // wide, so a width still 1 shows that the failed decode did not resize it.
        OMediaCanvas c(1, 1);
        std::string why;
        EXPECT_FALSE(c.decode_png(png.data(), n, &why)) << "cut at " << n;
        EXPECT_EQ(c.get_width(), 1);
    }
}

TEST(OMediaCanvas, streamsAsPngAndFailsTheStreamOnGarbage)
{
    omt_Ref<OMediaCanvas> c = Checker(3, 4);
    OMediaMemStream s;
    s << *c;
    // Writing leaves the position at the end, so the stream must be rewound before it is read.
    s.setposition(0);
    OMediaCanvas back;
    s >> back;
    EXPECT_TRUE(s.good());
    EXPECT_EQ(back.get_height(), 4);

    // 13 is the length of the text without its closing zero byte.
    OMediaMemStream junk("not a picture", 13);
    OMediaCanvas none;
    junk >> none;
    EXPECT_TRUE(junk.failed());
    EXPECT_EQ(none.get_width(), 0);
}

TEST(OMediaCanvas, pixelAccessOutsideIsHarmless)
{
    OMediaCanvas c(2, 2);
    // With a width of 2 the valid columns are 0 and 1, so -1 and 2 are the nearest misses on
    // either side.
    c.set_pixel(-1, 0, 0xFFFFFFFF);
    c.set_pixel(2, 0, 0xFFFFFFFF);
    EXPECT_EQ(c.get_pixel(5, 5), 0u);
    // A side one past the limit gives an empty canvas, not one cut down to the limit.
    OMediaCanvas huge(OMediaCanvas::kMaxSide + 1, 2);
    EXPECT_EQ(huge.get_width(), 0);
}

TEST(OMedia3DMaterial, blendFactorsAreClampedToTheEnumeration)
{
    OMedia3DMaterial m;
    EXPECT_EQ(m.get_blend_src(), omblendfc_One);
    EXPECT_EQ(m.get_blend_dest(), omblendfc_Zero);
    // Values outside the range move to its nearest end instead of being refused: 9 goes to the
    // last factor and -3 to the first.
    m.set_blend(9, -3);
    EXPECT_EQ(m.get_blend_src(), omblendfc_InvSrcAlpha);
    EXPECT_EQ(m.get_blend_dest(), omblendfc_Zero);
}

TEST(OMedia3DShape, cubeHasSixOutwardQuadsAndItsBounds)
{
    OMedia3DShape s;
    s.make_cube(75, 0);
    ASSERT_EQ(s.get_num_polygons(), 6u);
    ExpectOutwardNormalsAgreeWithWinding(s);
    // The cube is centred on the origin, so a side of 75 reaches 75 / 2 = 37.5 each way. The
    // radius runs to a corner, 37.5 * sqrt(3), or about 64.95.
    EXPECT_FLOAT_EQ(s.get_bounding_box().miny, -37.5f);
    EXPECT_FLOAT_EQ(s.get_bounding_box().maxx, 37.5f);
    EXPECT_NEAR(s.get_radius(), 37.5f * std::sqrt(3.0f), 1e-3f);
}

TEST(OMedia3DShape, sphereIsClosedOutwardAndOfTheGivenRadius)
{
    OMedia3DShape s;
    s.make_sphere(20, 8, 12);
    // The bands at the poles count like the others, giving 8 * 12 = 96 polygons.
    EXPECT_EQ(s.get_num_polygons(), 8u * 12u);
    ExpectOutwardNormalsAgreeWithWinding(s);
    EXPECT_NEAR(s.get_radius(), 20.0f, 1e-3f);
    EXPECT_NEAR(s.get_bounding_box().maxy, 20.0f, 1e-3f);
    EXPECT_NEAR(s.get_bounding_box().miny, -20.0f, 1e-3f);
}

TEST(OMedia3DShape, polygonVertexOutOfRangeGivesTheOrigin)
{
    OMedia3DShape s;
    s.make_cube(10);
    OMedia3DVector v = s.get_polygon_vertex(99, 0);
    EXPECT_EQ(v, OMedia3DVector(0, 0, 0, 1));
    // A cube face has corners 0 to 3, so 4 is the first index past the end; the call above does
    // the same for the polygon index.
    v = s.get_polygon_vertex(0, 4);
    EXPECT_EQ(v, OMedia3DVector(0, 0, 0, 1));
}

TEST(OMedia3DShape, meshRoundTripKeepsCornersFlagsNormalsAndMaterialIds)
{
    OMedia3DShape s;
    s.make_cube(10);
    // The top bit of the 16 is set, so flags that were narrowed or sign-extended on the way would
    // not match.
    s.polygons()[2].set_flags(0xBEEF);
    // One id for each of the six faces, with a -1 and a repeated 7 that must come back in the same
    // places.
    std::vector<int32_t> ids = {5, -1, 7, 7, 100, 189};
    OMediaMemStream out;
    ASSERT_TRUE(s.write_mesh(out, &ids));
    out.setposition(0);
    OMedia3DShape back;
    std::vector<int32_t> got;
    ASSERT_TRUE(back.read_mesh(out, got));
    EXPECT_EQ(got, ids);
    ASSERT_EQ(back.get_num_polygons(), 6u);
    EXPECT_EQ(back.polygons()[2].get_flags(), 0xBEEF);
    EXPECT_EQ(back.polygons()[4].get_normal(), s.polygons()[4].get_normal());
    EXPECT_FLOAT_EQ(back.polygons()[1].corners[2].u, s.polygons()[1].corners[2].u);
    EXPECT_FLOAT_EQ(back.get_radius(), s.get_radius());
}

TEST(OMedia3DShape, aMeshCutAtEveryLengthEndsCleanlyAndEmpty)
{
    OMedia3DShape s;
    s.make_sphere(5, 3, 4);
    OMediaMemStream out;
    s.write_mesh(out);
    const std::string& bytes = out.data();
    // Every shorter length is tried, including cuts that fall exactly between two values, where
    // each value read so far is whole.
    for (size_t n = 0; n < bytes.size(); ++n) {
        OMediaMemStream in(bytes.data(), n);
        OMedia3DShape back;
        std::vector<int32_t> ids;
        std::string why;
        EXPECT_FALSE(back.read_mesh(in, ids, &why)) << "cut at " << n;
        EXPECT_TRUE(back.vertices().empty());
        EXPECT_FALSE(why.empty());
    }
}

TEST(OMedia3DShape, aMeshReadFromMemoryIsTheStreamRead)
{
    OMedia3DShape s;
    s.make_sphere(5, 3, 4);
    s.polygons()[1].set_flags(0xBEEF);
    std::vector<int32_t> ids(s.get_num_polygons(), 3);
    ids[2] = -1;
    OMediaMemStream out;
    ASSERT_TRUE(s.write_mesh(out, &ids));
    const std::string good = out.data();
    // The whole payload, every cut, and every 4-byte value spoiled (NaN, a huge count or index).
    std::vector<std::string> payloads = {good, good + "tail"};
    for (size_t n = 0; n < good.size(); ++n)
        payloads.push_back(good.substr(0, n));
    // The step is 2 because a polygon record starts with 2-byte flags, so the 4-byte values after
    // them need not sit at multiples of 4.
    for (size_t at = 0; at + 4 <= good.size(); at += 2)
        for (uint32_t bad : {0x7FC00000u, 0xFFFFFFFFu, 0x00000040u}) {
            std::string p = good;
            std::memcpy(p.data() + at, &bad, 4);
            payloads.push_back(p);
        }
    for (const std::string& p : payloads) {
        OMedia3DShape a, b;
        // Both lists start with the same stale id, so the two readers must also agree on what a
        // failed read leaves in them.
        std::vector<int32_t> ida = {9}, idb = {9};
        std::string wa, wb;
        OMediaMemStream in(p.data(), p.size());
        // The same payload goes through the stream reader and the memory reader, which must agree
        // on the result, the error text and everything they leave in the shape.
        const bool oka = a.read_mesh(in, ida, &wa);
        const bool okb = b.read_mesh(p.data(), p.size(), idb, &wb);
        ASSERT_EQ(oka, okb) << wa;
        EXPECT_EQ(wa, wb);
        EXPECT_EQ(ida, idb);
        EXPECT_EQ(a.vertices(), b.vertices());
        ASSERT_EQ(a.get_num_polygons(), b.get_num_polygons());
        for (size_t i = 0; i < a.get_num_polygons(); ++i) {
            const OMedia3DPolygon &pa = a.polygons()[i], &pb = b.polygons()[i];
            EXPECT_EQ(pa.get_flags(), pb.get_flags());
            EXPECT_EQ(pa.get_normal(), pb.get_normal());
            ASSERT_EQ(pa.corners.size(), pb.corners.size());
            for (size_t c = 0; c < pa.corners.size(); ++c) {
                EXPECT_EQ(pa.corners[c].vertex, pb.corners[c].vertex);
                // Comparing the bytes is stricter than ==, which would take 0.0 and -0.0 as equal.
                EXPECT_EQ(std::memcmp(&pa.corners[c].u, &pb.corners[c].u, 4), 0);
                EXPECT_EQ(std::memcmp(&pa.corners[c].v, &pb.corners[c].v, 4), 0);
            }
        }
        EXPECT_EQ(a.get_radius(), b.get_radius());
    }
}

TEST(OMedia3DShape, meshWithHugeCountsOrBadIndexIsRefusedBeforeAllocating)
{
    // Each case changes the counts or the index, while the bytes that follow always hold one
    // vertex and one polygon with one corner.
    struct Case {
        const char* what;
        uint32_t vertices, polygons, corners, index;
    };
    const Case cases[] = {
        {"vertex count past the bytes", 0x7FFFFFFF, 0, 0, 0},
        {"polygon count past the bytes", 1, 0x40000000, 0, 0},
        {"corner count past the cap", 1, 1, 100000, 0},
        {"vertex index equal to the count", 1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        OMediaMemStream m;
        // After this 16-byte header come 12 bytes of vertex and 34 of polygon. A count of
        // 0x7FFFFFFF vertices would need about 24 GiB, so it must be checked against the 46 bytes
        // left before any memory is reserved.
        m << omt_FourCCFrom("TPMS") << uint32_t(1) << c.vertices << c.polygons;
        m << 0.0f << 0.0f << 0.0f;  // one vertex
        m << uint16_t(0) << int32_t(-1) << 0.0f << 1.0f << 0.0f << c.corners << c.index << 0.0f << 0.0f;
        m.setposition(0);
        OMedia3DShape s;
        std::vector<int32_t> ids;
        EXPECT_FALSE(s.read_mesh(m, ids)) << c.what;
    }
}

TEST(OMedia3DShape, meshWithAValueThatIsNoFiniteNumberIsRefused)
{
    const float nan = std::nanf(""), inf = INFINITY;
    // One triangle; `slot` picks the value to spoil: 0..8 the vertices, 9..11 the normal, 12..17 u, v.
    for (float bad : {nan, inf, -inf}) {
        for (int slot = 0; slot < 18; ++slot) {
            // Before spoiling, the values describe a triangle with corners (0,0,0), (1,0,0) and
            // (0,0,1), the normal (0,1,0) and the u, v pairs (0,0), (1,0) and (0,1).
            float v[18] = {0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1, 0, 0, 1};
            v[slot] = bad;
            OMediaMemStream m;
            m << omt_FourCCFrom("TPMS") << uint32_t(1) << uint32_t(3) << uint32_t(1);
            for (int i = 0; i < 9; ++i)
                m << v[i];
            m << uint16_t(0) << int32_t(-1) << v[9] << v[10] << v[11] << uint32_t(3);
            // Corner c uses vertex c and its own u, v pair: corner 1 takes v[14] and v[15].
            for (uint32_t c = 0; c < 3; ++c)
                m << c << v[12 + 2 * c] << v[13 + 2 * c];
            m.setposition(0);
            OMedia3DShape s;
            std::vector<int32_t> ids;
            std::string why;
            EXPECT_FALSE(s.read_mesh(m, ids, &why)) << "value " << slot << " = " << bad;
            EXPECT_TRUE(s.vertices().empty());
            // The reason is checked too, so a mesh refused for some other cause does not pass the
            // test.
            EXPECT_NE(why.find("finite"), std::string::npos) << why;
        }
    }
}

TEST(OMediaSound, wavRoundTripForEachLayout)
{
    struct Case {
        int channels, bits, rate;
    };
    for (Case c : {Case{1, 8, 11025}, Case{2, 8, 22050}, Case{1, 16, 44100}, Case{2, 16, 8000}}) {
        // Ten frames in every layout: 16-bit stereo takes 2 * 16 / 8 = 4 bytes a frame, so 40
        // bytes.
        std::vector<uint8_t> data(size_t(c.channels * c.bits / 8) * 10);
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = uint8_t(i * 37);
        OMediaSound s;
        ASSERT_TRUE(s.set_pcm(data, c.rate, c.channels, c.bits));
        std::string wav = s.encode_wav();
        OMediaSound back;
        ASSERT_TRUE(back.decode_wav(wav.data(), wav.size()));
        EXPECT_EQ(back.get_rate(), c.rate);
        EXPECT_EQ(back.get_channels(), c.channels);
        EXPECT_EQ(back.get_bits(), c.bits);
        EXPECT_EQ(back.data(), data);
        EXPECT_EQ(back.get_frame_count(), 10u);
    }
}

TEST(OMediaSound, aTruncatedWavKeepsItsWholeFramesAndAHeaderCutIsRefused)
{
    OMediaSound s;
    s.set_samples16(std::vector<int16_t>(100, 1000), 11025);
    std::string wav = s.encode_wav();
    for (size_t n = 0; n < wav.size(); ++n) {
        OMediaSound back;
        bool ok = back.decode_wav(wav.data(), n);
        // The samples start at byte 44, after 12 bytes of RIFF header, 24 of format chunk and 8 of
        // data chunk header. A shorter cut leaves no whole data chunk header to find.
        if (n < 44) {
            EXPECT_FALSE(ok) << n;
        } else {
            EXPECT_TRUE(ok) << n;
            // Each mono 16-bit frame is 2 bytes, so a cut at 47 has 3 sample bytes and keeps one
            // frame; a cut at 44 is accepted with none.
            EXPECT_EQ(back.get_frame_count(), (n - 44) / 2);
        }
    }
}

TEST(OMediaSound, samplesReadBackScaledAndOutsideIsSilence)
{
    OMediaSound s;
    s.set_pcm({0, 128, 255}, 11025, 1, 8);
    // 8-bit samples are unsigned around 128, so 0 becomes (0 - 128) * 256 = -32768 and 128 becomes
    // silence.
    EXPECT_EQ(s.get_sample(0), -32768);
    EXPECT_EQ(s.get_sample(1), 0);
    EXPECT_EQ(s.get_sample(3), 0);
    EXPECT_EQ(s.get_sample(0, 1), 0);
    EXPECT_FALSE(s.set_pcm({1, 2, 3}, 11025, 1, 16));  // half a frame
    // Empty data is a whole number of frames, so only the three channels can be the cause of this
    // refusal.
    EXPECT_FALSE(s.set_pcm({}, 11025, 3, 16));
}

TEST(OMedia3DMorphAnimDef, frameCountsBySequenceAndOutOfRange)
{
    OMedia3DMorphAnimDef d;
    // Sequence 0 keeps no frames, so a count of 0 is tested both for an empty sequence and for one
    // that does not exist.
    d.sequences().resize(2);
    d.sequences()[1].frames.resize(4);
    EXPECT_EQ(d.get_sequence_count(), 2);
    EXPECT_EQ(d.get_frame_count(0), 0);
    EXPECT_EQ(d.get_frame_count(1), 4);
    EXPECT_EQ(d.get_frame_count(2), 0);
    EXPECT_EQ(d.get_frame_count(-1), 0);
    EXPECT_EQ(d.get_sequence(5), nullptr);
}
