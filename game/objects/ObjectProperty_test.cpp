/*
 * Checks the property list of a game object and the record it is saved as. Record builds the bytes
 * by hand, independently of write_class, so tests can store wrong lengths, types, counts and
 * checksums; load feeds them to read_class, and the fields and captured trace lines are compared.
 * Where an entry is damaged or skipped, an intact one behind it often shows that the reader kept
 * its place in the stream. save and load together cover the round trip.
 */
#include "game/objects/ObjectProperty.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/objects/GameObject.h"
#include "game/objects/ObjectList.h"
#include "game/objects/TaskObject.h"
#include "tests/driver/TraceCapture.h"
#include "toolkit/io/OMediaStreamOperators.h"

namespace {
// Copies the bits instead of converting the number, since the record and its checksum work on the
// raw pattern: -2.0f gives 0xC0000000.
uint32_t bitsOf(float f)
{
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

// Writes a record entry by entry, as a level file holds it, keeping the checksum.
class Record {
public:
    explicit Record(int32_t count) { mStream << count; }
    // A negative length stands for the true size of the value, so a deliberately wrong length has
    // to be zero or more here.
    Record& text(const char* name, const std::string& value, int32_t length = -1)
    {
        mStream << name << EDIT_ALPHA << (length < 0 ? int32_t(value.size()) : length) << value;
        return *this;
    }
    Record& word(const char* name, int32_t type, uint32_t value, int32_t length = 4)
    {
        // The length is written as given, but the value is four bytes in any case, which lets a
        // test store a length that lies.
        mStream << name << type << length << value;
        sum += value;
        return *this;
    }
    Record& real(const char* name, float value) { return word(name, EDIT_FLOAT, bitsOf(value)); }
    // Writes no value and leaves the sum alone, as fits the types that carry nothing.
    Record& empty(const char* name, int32_t type, int32_t length = 0)
    {
        mStream << name << type << length;
        return *this;
    }
    std::string bytes() const { return mStream.data(); }
    std::string withChecksum() const { return withChecksum(sum); }
    std::string withChecksum(uint32_t checksum) const
    {
        // Works on a copy of the bytes, so one Record can be closed with several checksums. The
        // position is moved to the end first, so that the checksum is appended and does not
        // overwrite the start.
        OMediaMemStream s(mStream.data().data(), mStream.data().size());
        s.setposition(s.getsize());
        s << checksum;
        return s.data();
    }
    uint32_t sum = 0;

private:
    OMediaMemStream mStream;
};

void load(CGameObject& o, const std::string& bytes)
{
    OMediaMemStream s(bytes.data(), bytes.size());
    o.read_class(s);
}

std::string save(CGameObject& o)
{
    OMediaMemStream s;
    // write_class leaves out the count that read_class reads first, so it is put in front here.
    s << o.NumProperties;
    o.write_class(s);
    return s.data();
}

bool anyLineStartsWith(const TraceCapture& t, const char* prefix)
{
    for (const std::string& l : t.lines())
        if (l.rfind(prefix, 0) == 0)
            return true;
    return false;
}

class ObjectRecordTest : public ::testing::Test {
protected:
    // Objects declared inside a test are destroyed before this runs, so UnInitObjects does not
    // meet them and cannot delete something that lives on the stack.
    void TearDown() override { UnInitObjects(); }
    // Collects the lines logged during the test. Tests that care only about loading clear it once
    // their objects are built.
    TraceCapture trace;
};
}  // namespace

// The order matters, because write_class stores the properties as they stand in the list.
TEST_F(ObjectRecordTest, baseClassesRegisterElevenPropertiesInClassOrder)
{
    CTaskObject o;
    const struct {
        const char* name;
        int32_t type;
    } want[] = {{"ObjectTag", EDIT_ALPHA}, {"RotateToDest", EDIT_BOOL}, {"ObjectID", EDIT_LONG},
                {"PositionX", EDIT_FLOAT}, {"PositionY", EDIT_FLOAT},   {"PositionZ", EDIT_FLOAT},
                {"RotationX", EDIT_FLOAT}, {"RotationY", EDIT_FLOAT},   {"RotationZ", EDIT_FLOAT},
                {"TaskName", EDIT_ALPHA},  {"Debug", EDIT_LONG}};
    ASSERT_EQ(o.NumProperties, 11);
    const SObjectProperty* p = o.FirstProperty();
    for (const auto& w : want) {
        ASSERT_NE(p, nullptr);
        EXPECT_STREQ(p->name, w.name);
        EXPECT_EQ(p->type, w.type);
        EXPECT_EQ(p->extra, 0);
        p = p->next;
    }
    EXPECT_EQ(p, nullptr);
    // Shows that the property points at the design position itself, so loading it changes the
    // object without a further copy.
    EXPECT_EQ(o.FindProperty("positionx")->data, &o.Design.Position.x);
    EXPECT_EQ(o.FindProperty("TASKNAME")->size, sizeof o.TaskName);
}

// Reads the record back piece by piece rather than through read_class, so an error made alike in
// writing and reading could not hide. There is no count at the front, as write_class alone was
// called.
TEST_F(ObjectRecordTest, theElevenEntryRecordEndsWithTheWrappingSumOfItsNumbers)
{
    CTaskObject o;
    std::strcpy(o.ObjectTag, "TOB1");
    o.RotateToDest = 1;
    o.ObjectID = 0x7FFFFFFF;
    o.Design.Position = {-1.5f, 2.5f, -300.25f, 1};
    o.Design.Rotation = {0, 90, 0, 1};
    o.Debug = 3;
    OMediaMemStream s;
    o.write_class(s);
    s.setposition(0);

    const struct {
        const char* name;
        int32_t type, length;
        uint32_t value;  // numbers only
        const char* text;
    } want[] = {
        {"ObjectTag", EDIT_ALPHA, 4, 0, "TOB1"}, {"RotateToDest", EDIT_BOOL, 4, 1, nullptr},
        {"ObjectID", EDIT_LONG, 4, 0x7FFFFFFF, nullptr}, {"PositionX", EDIT_FLOAT, 4, 0xBFC00000, nullptr},
        {"PositionY", EDIT_FLOAT, 4, 0x40200000, nullptr}, {"PositionZ", EDIT_FLOAT, 4, 0xC3962000, nullptr},
        {"RotationX", EDIT_FLOAT, 4, 0, nullptr}, {"RotationY", EDIT_FLOAT, 4, 0x42B40000, nullptr},
        {"RotationZ", EDIT_FLOAT, 4, 0, nullptr}, {"TaskName", EDIT_ALPHA, 5, 0, "scene"},
        {"Debug", EDIT_LONG, 4, 3, nullptr},
    };
    for (const auto& w : want) {
        std::string name, text;
        int32_t type = -1, length = -1;
        s >> name >> type >> length;
        EXPECT_EQ(name, w.name);
        EXPECT_EQ(type, w.type);
        EXPECT_EQ(length, w.length);
        if (w.text) {
            s >> text;
            EXPECT_EQ(text, w.text);
        } else {
            uint32_t v = 0;
            s >> v;
            EXPECT_EQ(v, w.value) << w.name;
        }
    }
    uint32_t checksum = 0;
    s >> checksum;
    // Step by step: 1 + 0x7FFFFFFF is 0x80000000, adding 0xBFC00000 wraps to 0x3FC00000,
    // 0x40200000 makes 0x7FE00000, 0xC3962000 wraps to 0x43762000, 0x42B40000 makes 0x862A2000,
    // and the last 3 gives the result.
    EXPECT_EQ(checksum, 0x862A2003u);  // 1 + 0x7FFFFFFF + the six bit patterns + 3, modulo 2^32
    EXPECT_TRUE(s.good());
    EXPECT_EQ(s.bytes_left(), 0u);
}

TEST_F(ObjectRecordTest, aWrittenRecordReadsBackFieldForField)
{
    CTaskObject a;
    std::strcpy(a.ObjectTag, "Gate2");
    std::strcpy(a.TaskName, "door_task");
    a.RotateToDest = 1;
    a.ObjectID = 0x33444F52;
    a.Design.Position = {-120.5f, 0.0f, 1e9f, 1};
    // Negative zero differs from zero in its bits but compares equal to it.
    a.Design.Rotation = {-0.0f, 359.75f, -45, 1};
    a.Debug = -7;
    const std::string bytes = save(a);

    CTaskObject b;
    trace.clear();
    load(b, bytes);
    EXPECT_STREQ(b.ObjectTag, "Gate2");
    EXPECT_STREQ(b.TaskName, "door_task");
    EXPECT_EQ(b.RotateToDest, 1);
    EXPECT_EQ(b.ObjectID, 0x33444F52);
    EXPECT_EQ(b.Design.Position, a.Design.Position);
    EXPECT_EQ(b.Design.Rotation, a.Design.Rotation);
    EXPECT_EQ(b.Debug, -7);
    EXPECT_TRUE(trace.lines().empty()) << trace.lines().front();
    // Comparing bytes is stricter than comparing fields: it would notice if -0.0f had come back as
    // 0.0f.
    EXPECT_EQ(save(b), bytes);
}

TEST_F(ObjectRecordTest, namesInTheFileMatchInAnyCase)
{
    CTaskObject o;
    Record r(2);
    r.real("positionx", 12.0f).text("OBJECTTAG", "tob1");
    load(o, r.withChecksum());
    EXPECT_EQ(o.Design.Position.x, 12.0f);
    EXPECT_STREQ(o.ObjectTag, "tob1");
}

TEST_F(ObjectRecordTest, aPropertyTheClassNoLongerHasIsSkippedForEveryType)
{
    const int32_t types[] = {EDIT_NONE, EDIT_ALPHA, EDIT_BOOL, EDIT_FLOAT, EDIT_SPECIFIC, EDIT_EMPTY, EDIT_LONG};
    for (int32_t type : types) {
        Record r(3);
        // The entries on both sides of the unknown one must load; PositionY does so only if
        // exactly the bytes of Gone were consumed.
        r.real("PositionX", 1.0f);
        if (type == EDIT_ALPHA)
            r.text("Gone", "old text");
        else if (type == EDIT_NONE || type == EDIT_EMPTY)
            r.empty("Gone", type);
        else
            r.word("Gone", type, 0xDEADBEEF);
        r.real("PositionY", 2.0f);
        CTaskObject o;
        trace.clear();
        load(o, r.withChecksum());
        EXPECT_EQ(o.Design.Position.x, 1.0f) << "type " << type;
        EXPECT_EQ(o.Design.Position.y, 2.0f) << "type " << type;
        EXPECT_TRUE(trace.contains("WARNING: Could not find variable Gone in object CGAMEOBJECT")) << type;
        EXPECT_FALSE(anyLineStartsWith(trace, "ERROR")) << "type " << type;  // skipped values count in the sum
    }
}

// The stored length never moves the reader; the type does. An EDIT_FLOAT that claims 8 bytes is
// still read as four, and a text that claims 99 is read by its own count of 3, so PositionZ behind
// it arrives intact.
TEST_F(ObjectRecordTest, aSkippedPropertyWithAWrongLengthIsTracedAndStillConsumedByItsType)
{
    const struct {
        int32_t type, length;
        const char* trace;
    } cases[] = {
        {EDIT_NONE, 3, "ERROR: bad EDIT_NONE for Gone during load of CGAMEOBJECT"},
        {EDIT_ALPHA, 99, "ERROR: Invalid EDIT_ALPHA for Gone during load of CGAMEOBJECT"},
        {EDIT_BOOL, 1, "ERROR: bad EDIT_BOOL for Gone during load of CGAMEOBJECT"},
        {EDIT_FLOAT, 8, "ERROR: bad EDIT_FLOAT for Gone during load of CGAMEOBJECT"},
        {EDIT_SPECIFIC, 0, "ERROR: bad EDIT_SPECIFIC for Gone during load of CGAMEOBJECT"},
        {EDIT_LONG, -1, "ERROR: bad EDIT_LONG for Gone during load of CGAMEOBJECT"},
        {9, 4, "ERROR: invalid type reading variable Gone in object CGAMEOBJECT"},
    };
    for (const auto& c : cases) {
        Record r(2);
        if (c.type == EDIT_ALPHA)
            r.text("Gone", "abc", c.length);
        else if (c.type == EDIT_NONE || c.type == 9)
            r.empty("Gone", c.type, c.length);
        else
            r.word("Gone", c.type, 5, c.length);
        r.real("PositionZ", -3.0f);
        CTaskObject o;
        trace.clear();
        load(o, r.withChecksum());
        EXPECT_TRUE(trace.contains(c.trace)) << c.trace;
        EXPECT_EQ(o.Design.Position.z, -3.0f) << c.trace;
        EXPECT_FALSE(trace.contains("ERROR: Cheat warning: Invalid FILE checksum"));
    }
}

TEST_F(ObjectRecordTest, aBoolWordSetsTheFieldToItsLowByteAndCountsWholeInTheSum)
{
    const struct {
        uint32_t word;
        uint8_t field;
    } cases[] = {{0x12345601, 1}, {0x00000100, 0}, {0xFFFFFF00, 0}, {0x00000001, 1}, {0x000000FF, 0xFF}};
    for (const auto& c : cases) {
        // Tries the sum of the whole word and the sum of its low byte. For 0x12345601 the second
        // is 1 and must be reported; for 0xFF both are equal, so neither is.
        for (bool wholeWordInSum : {true, false}) {
            Record r(1);
            r.word("RotateToDest", EDIT_BOOL, c.word);
            CTaskObject o;
            trace.clear();
            load(o, r.withChecksum(wholeWordInSum ? c.word : c.word & 0xFF));
            EXPECT_EQ(o.RotateToDest, c.field) << std::hex << c.word;
            EXPECT_EQ(trace.contains("ERROR: Cheat warning: Invalid FILE checksum"),
                      !wholeWordInSum && c.word > 0xFF)
                << std::hex << c.word;
        }
    }
}

// The sum works on unsigned words, so passing 2^32 is ordinary and must not be reported as a wrong
// checksum.
TEST_F(ObjectRecordTest, aNegativeFloatAddsItsRawBitsAndTheSumWraps)
{
    Record r(2);
    r.real("PositionX", -2.0f).word("ObjectID", EDIT_LONG, 0x50000000);
    ASSERT_EQ(r.sum, 0x10000000u);  // 0xC0000000 + 0x50000000, wrapped
    CTaskObject o;
    load(o, r.withChecksum(0x10000000));
    EXPECT_FALSE(trace.contains("ERROR: Cheat warning: Invalid FILE checksum"));
    EXPECT_EQ(o.Design.Position.x, -2.0f);
}

TEST_F(ObjectRecordTest, aWrongChecksumIsTracedAndTheValuesStay)
{
    Record r(1);
    r.word("ObjectID", EDIT_LONG, 1234);
    CTaskObject o;
    // One less than the right sum of 1234, so a single unit of difference has to be noticed.
    load(o, r.withChecksum(1233));
    EXPECT_TRUE(trace.contains("ERROR: Cheat warning: Invalid FILE checksum"));
    EXPECT_EQ(o.ObjectID, 1234);
}

// The first three entries carry a type other than the registered one: a float for a bool, a long
// for a text, a text for a float. Their fields must stay as they were, while PositionY behind them
// and the checksum show that each value was still consumed and summed.
TEST_F(ObjectRecordTest, aStoredTypeThatDiffersIsConsumedByItsOwnTypeAndLeavesTheField)
{
    Record r(4);
    r.real("RotateToDest", 1.0f).word("ObjectTag", EDIT_LONG, 0x41414141).text("PositionX", "12").real("PositionY", 8.0f);
    CTaskObject o;
    std::strcpy(o.ObjectTag, "KEEP");
    o.Design.Position.x = 5.0f;
    trace.clear();
    load(o, r.withChecksum());
    EXPECT_EQ(o.RotateToDest, 0);
    EXPECT_STREQ(o.ObjectTag, "KEEP");
    EXPECT_EQ(o.Design.Position.x, 5.0f);
    EXPECT_EQ(o.Design.Position.y, 8.0f);
    EXPECT_FALSE(trace.contains("ERROR: Cheat warning: Invalid FILE checksum"));
}

TEST_F(ObjectRecordTest, textsAndNamesLongerThanTheirFieldsAreCut)
{
    const std::string tag(300, 'T');
    Record r(3);
    r.text("ObjectTag", tag).text(std::string(200, 'n').c_str(), "x").real("PositionY", 4.0f);
    CTaskObject o;
    trace.clear();
    load(o, r.withChecksum());
    // The last byte of the field is kept for the terminator; the remaining characters are skipped,
    // so the next entry begins in the right place.
    EXPECT_EQ(std::string(o.ObjectTag), std::string(sizeof o.ObjectTag - 1, 'T'));
    EXPECT_EQ(o.Design.Position.y, 4.0f);
    // The 200 characters of the name are cut to 63 before the lookup, so the message carries the
    // short form.
    EXPECT_TRUE(trace.contains("WARNING: Could not find variable " + std::string(63, 'n') + " in object CGAMEOBJECT"));
}

TEST_F(ObjectRecordTest, aLongPropertyNameIsCutAlikeWhenRegisteredAndWhenRead)
{
    CTaskObject o;
    int32_t value = 0;
    const std::string name(80, 'v');
    o.AddProperty(name.c_str(), value, EDIT_LONG);
    // Even the shortened name finds the property, since 63 characters are all that was kept at
    // registration.
    EXPECT_EQ(std::strlen(o.FindProperty(std::string(63, 'v').c_str())->name), 63u);
    Record r(1);
    // The record holds all 80 characters; read_class cuts them to the same 63, and so the value
    // still finds its field.
    r.word(name.c_str(), EDIT_LONG, 99);
    load(o, r.withChecksum());
    EXPECT_EQ(value, 99);
}

TEST_F(ObjectRecordTest, aTextLengthThatDisagreesIsTracedButTheTextIsKept)
{
    Record r(1);
    // The entry claims 7 characters while the text's own count says 4, and the count wins.
    r.text("ObjectTag", "BOAT", 7);
    CTaskObject o;
    load(o, r.withChecksum());
    EXPECT_TRUE(trace.contains("ERROR: Invalid EDIT_ALPHA writing variable ObjectTag in object CGAMEOBJECT"));
    EXPECT_STREQ(o.ObjectTag, "BOAT");
}

// None of these counts equals the eleven of the class, so the warning is due each time. With 0 and
// -5 no entry is read and the next word is taken as the checksum, which is 0 for an empty Record.
TEST_F(ObjectRecordTest, aCountOtherThanTheClassesIsTracedAndTheFilesCountIsRead)
{
    for (int32_t count : {0, 2, -5}) {
        Record r(count);
        if (count > 0)
            r.real("PositionX", 1.0f).real("PositionY", 2.0f);
        CTaskObject o;
        trace.clear();
        load(o, r.withChecksum());
        EXPECT_TRUE(trace.contains("WARNING: Num properties in file does not match current NumProperties"));
        EXPECT_EQ(o.Design.Position.y, count > 0 ? 2.0f : 0.0f);
        EXPECT_FALSE(trace.contains("ERROR: Cheat warning: Invalid FILE checksum"));
    }
}

TEST_F(ObjectRecordTest, aRecordCutAtAnyLengthStopsCleanlyAndNeverHalfWritesAField)
{
    CTaskObject a;
    std::strcpy(a.ObjectTag, "TOB1");
    a.Design.Position = {1, 2, 3, 1};
    a.Debug = 1;
    const std::string full = save(a);
    // Tries each length short of the full record. Even with one byte missing the read must fail,
    // because the checksum at the end is then incomplete.
    for (size_t cut = 0; cut < full.size(); ++cut) {
        CTaskObject o;
        trace.clear();
        OMediaMemStream s(full.data(), cut);
        o.read_class(s);
        EXPECT_TRUE(s.failed()) << cut;
        EXPECT_TRUE(trace.contains("ERROR: record of CGAMEOBJECT ends early")) << cut;
        // Either the loaded tag or the one the object started with is allowed, but no part of a
        // tag: readText refuses a text whose count exceeds the bytes left before it touches the
        // field.
        EXPECT_TRUE(!std::strcmp(o.ObjectTag, "TOB1") || !std::strcmp(o.ObjectTag, "CGAMEOBJECT")) << cut;
        EXPECT_TRUE(o.Design.Position.z == 3.0f || o.Design.Position.z == 0.0f) << cut;
        EXPECT_FALSE(trace.contains("ERROR: Cheat warning: Invalid FILE checksum")) << cut;
    }
}

TEST_F(ObjectRecordTest, hugeCountsAndTextCountsEndTheReadAtTheEndOfTheData)
{
    // The count promises over two thousand million entries and one follows. The second pass fails
    // on its name, which ends the loop, and the first value stays.
    Record r(0x7FFFFFFF);
    r.real("PositionX", 1.0f);
    CTaskObject o;
    load(o, r.bytes());
    EXPECT_EQ(o.Design.Position.x, 1.0f);
    EXPECT_TRUE(trace.contains("ERROR: record of CGAMEOBJECT ends early"));

    OMediaMemStream s;
    // The name's count is larger than the bytes left, so readText fails the stream without copying
    // anything.
    s << int32_t(1) << uint32_t(0xFFFFFFF0) << "x";  // a name longer than the file
    s.setposition(0);
    CTaskObject p;
    p.read_class(s);
    EXPECT_TRUE(s.failed());
    EXPECT_STREQ(p.ObjectTag, "CGAMEOBJECT");
}

TEST_F(ObjectRecordTest, writingAPropertyOfUnknownTypeWritesLengthZeroAndNoValue)
{
    CGameObject o;
    // Removes the properties the object registered itself, so the record holds just the two added
    // here.
    o.DeleteAllProperties();
    int32_t weird = 5, id = 6;
    o.AddProperty("Weird", weird, 9);
    o.AddProperty("Id", id, EDIT_LONG);
    OMediaMemStream s;
    o.write_class(s);
    EXPECT_TRUE(trace.contains("ERROR: invalid type writing variable Weird"));
    s.setposition(0);
    std::string name;
    int32_t type, length, value;
    uint32_t checksum;
    s >> name >> type >> length;
    EXPECT_EQ(type, 9);
    EXPECT_EQ(length, 0);
    // The name of the next entry follows directly on the zero length, so reading Id correctly
    // proves that no value was written for Weird.
    s >> name >> type >> length >> value >> checksum;
    EXPECT_EQ(name, "Id");
    EXPECT_EQ(value, 6);
    // Only Id counts; the 5 held by Weird is not part of the sum.
    EXPECT_EQ(checksum, 6u);
}

// The three refusals have different grounds: one byte offered where a long needs four, no field at
// all, and a text with no room for its terminator.
TEST_F(ObjectRecordTest, aFieldTooSmallForItsTypeIsNeverRegistered)
{
    CGameObject o;
    const int32_t before = o.NumProperties;
    uint8_t small = 0;
    o.AddProperty("Small", small, EDIT_LONG);
    o.AddProperty("NoText", nullptr, EDIT_ALPHA, 0, 10);
    char none[1];
    o.AddProperty("EmptyText", none, EDIT_ALPHA, 0, 0);
    EXPECT_EQ(o.NumProperties, before);
    EXPECT_EQ(o.FindProperty("Small"), nullptr);
    EXPECT_TRUE(trace.contains("ERROR: bad field for variable Small in AddProperty"));
}

TEST_F(ObjectRecordTest, findPropertyGivesTheFirstOfEqualNamesAndDeleteAllEmptiesTheList)
{
    CGameObject o;
    int32_t first = 0, second = 0;
    // The extra values 11 and 12 tell the two registrations apart, besides the addresses of their
    // fields.
    o.AddProperty("Dup", first, EDIT_LONG, 11);
    o.AddProperty("DUP", second, EDIT_LONG, 12);
    EXPECT_EQ(o.FindProperty("dup")->data, &first);
    EXPECT_EQ(o.FindProperty("dup")->extra, 11);
    EXPECT_EQ(o.FindProperty(nullptr), nullptr);
    o.DeleteAllProperties();
    EXPECT_EQ(o.NumProperties, 0);
    EXPECT_EQ(o.FirstProperty(), nullptr);
    o.InitObject();  // registration starts afresh
    // Nine are the eleven of a CTaskObject without TaskName and Debug.
    EXPECT_EQ(o.NumProperties, 9);
}
