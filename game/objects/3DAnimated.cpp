/*
 * Gives a game object named morph animations, textures, blending and level-driven visibility.
 * ImportAnim converts a file into the database that objects share, and AppendEntry puts the result
 * on the object's own list; SetSequence later finds an entry by prefixed name and hands its
 * sequence and definition to the toolkit. InitDatabase has to come before SetSequence, because
 * Detail stays -1 until then and no prefix is added. The converter's modes are static, so
 * ImportAnim sets them before each import. UnInitObject detaches material and definition before
 * the textures and entries they came from are released.
 */
#include "game/objects/3DAnimated.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <strings.h>

#include "game/core/DebugLog.h"
#include "game/engine/Loaders.h"
#include "game/levels/GameType.h"
#include "toolkit/assets/OMediaASEConverter.h"
#include "toolkit/assets/OMediaDataBase.h"
#include "toolkit/io/OMediaFileStream.h"
#include "toolkit/io/OMediaStreamOperators.h"

long AnimationsCreated = 0;

namespace {
// The shared database lives for the whole run on its own memory stream.
OMediaMemStream* sSharedStream = nullptr;
OMediaDataBase* sSharedDatabase = nullptr;

constexpr int kConverterFirstAnim = 2;  // the file's geometry becomes the shape's
constexpr int kConverterMoreAnims = 3;  // its frames join the shape's definition
constexpr int kConverterMergeObjects = 2;

// Copies text into a name field, cut to fit; true when it had to be cut.
bool copyName(char (&field)[kAnimNameSize], const char* text)
{
    const size_t n = std::strlen(text);
    const size_t keep = n < sizeof field ? n : sizeof field - 1;
    // memmove rather than memcpy, since text may be the field itself, as when GetAnimName's result
    // goes back into SetSequence. Text of 72 characters keeps 63 and returns true.
    std::memmove(field, text, keep);
    field[keep] = 0;
    return keep != n;
}

template <class T>
OMediaDBObject* build() { return new T; }
}  // namespace

C3DAnimated::C3DAnimated()
{
    PickupLink[0] = 0;
    SetTypeName("C3DAnimated");
}

C3DAnimated::~C3DAnimated() { FreeAnimList(); }

// ---- shared database

OMediaDataBase* C3DAnimated::GetSharedDatabase()
{
    if (!sSharedDatabase) {
        sSharedStream = new OMediaMemStream;
        sSharedDatabase = new OMediaDataBase(sSharedStream);
    }
    return sSharedDatabase;
}

void C3DAnimated::ResetSharedDatabaseForTest()
{
    // The database was built on the stream, so it goes first; both pointers are cleared so that
    // GetSharedDatabase builds a new pair on its next call.
    delete sSharedDatabase;
    sSharedDatabase = nullptr;
    delete sSharedStream;
    sSharedStream = nullptr;
    OMediaASEConverter::clear_cache();
}

// ---- database and animations

void C3DAnimated::InitDatabase()
{
    if (ObjectDatabase)
        return;
    OMediaDataBase* db = GetObjectDatabase();
    OMediaDataBase::register_object(ommt_Shape, &build<OMedia3DShape>);
    OMediaDataBase::register_object(ommt_Material, &build<OMedia3DMaterial>);
    OMediaDataBase::register_object(ommt_Canvas, &build<OMediaCanvas>);
    OMediaDataBase::register_object(ommt_MorphAnim, &build<OMedia3DMorphAnimDef>);
    Detail = 0;
    OMedia3DShape* shape = db ? db->get_shape(0) : nullptr;
    // May be null: the object's own database need not hold a shape 0, and the first import then
    // fills HighShape.
    HighShape = shape;
    LowShape.reset();
    set_anim_setting(3);
    if (shape) {
        shape->set_flag_byte(0);
        shape->db_unlock();
    }
    OwnsDatabase = 1;
    DatabaseReady();
}

void C3DAnimated::Anim3D_CreateAnim(const char* sequence, const char* file)
{
    if (!sequence || !file)
        return;
    if (!AnimList)
        DebugLog("CreateAnim1 : %s   ", sequence);
    const std::string path = std::string("ASE\\") + file;
    if (!OMediaFilePath(path).exists()) {
        DebugLog("ERROR: file %s does not exist for %s", path.c_str(), ObjectTag);
        return;
    }
    ImportAnim(sequence, path.c_str());
}

void C3DAnimated::CreateAnim1(const char* sequence, const char* file)
{
    if (!sequence || !file)
        return;
    if (!AnimList)
        DebugLog("CreateAnim1 : %s   ", sequence);
    ImportAnim(sequence, (std::string("ASE\\") + file).c_str());
}

void C3DAnimated::ImportAnim(const char* sequence, const char* path)
{
    OMediaFileStream stream(path);
    if (!stream.open(omt_FileMode::Read)) {
        DebugLog("ERROR: file %s cannot be read for %s", path, ObjectTag);
        return;
    }
    // An empty list means this file supplies the geometry. The choice goes by the list, not the
    // target shape, so an entry from CreateAnimVariant also makes the next file a later one.
    OMediaASEConverter::set_anim_mode(AnimList ? kConverterMoreAnims : kConverterFirstAnim);
    OMediaASEConverter::set_object_mode(kConverterMergeObjects);
    OMediaDataBase* shared = GetSharedDatabase();
    // A reference to the member, so the import can fill a shape that is still null. The test is
    // for a capital letter: "lowwalk" goes to the high-detail shape.
    omt_Ref<OMedia3DShape>& target = sequence[0] == 'L' ? LowShape : HighShape;
    // The related definitions are those of the import just run, so they are looked at after it; an
    // import that yields none adds no entry.
    if (!OMediaASEConverter::import(shared, stream, target) || OMediaASEConverter::get_related_morph_defs().empty()) {
        DebugLog("ERROR: file %s has no animation for %s", path, ObjectTag);
        return;
    }
    OMedia3DMorphAnimDef* def = shared->get_morph_def(OMediaASEConverter::get_related_morph_defs().front());
    if (def)
        def->db_unlock();
    // The newest sequence is the last of its definition. HIWALK then HISTAND share one and get 0
    // and 1; LOWWALK starts another and gets 0 although its list position is 2.
    AppendEntry(sequence, def, def ? def->get_sequence_count() - 1 : 0);
}

void C3DAnimated::CreateAnimVariant(const char* sequence, int32_t definitionId)
{
    // Only a first entry can be made this way; a later one would need a file.
    if (!sequence || AnimList)
        return;
    OMediaDataBase* shared = GetSharedDatabase();
    OMedia3DMorphAnimDef* def = shared->get_morph_def(definitionId);
    if (def)
        def->db_unlock();
    AppendEntry(sequence, def, 0);
}

void C3DAnimated::AppendEntry(const char* sequence, OMedia3DMorphAnimDef* definition, long sequenceIndex)
{
    auto* entry = new (std::nothrow) SAnimEntry;
    if (!entry) {
        DebugLog("Unable to allocate AnimList in Anim3D_CreateAnim");
        return;
    }
    if (copyName(entry->Name, sequence))
        DebugLog("Truncated Animname %s in Anim3D_CreateAnim", sequence);
    entry->Index = EntryCount;
    entry->Definition = definition;
    entry->Sequence = sequenceIndex < 0 ? 0 : sequenceIndex;
    SAnimEntry** tail = &AnimList;
    while (*tail)
        tail = &(*tail)->Next;
    *tail = entry;
    ++EntryCount;
    ++AnimationsCreated;
}

// The counter goes back to 0 with the list, and CurrentEntry is cleared because it pointed into
// it. CurrentIndex keeps its value, so Anim3D_GetAnim then traces and returns null.
void C3DAnimated::FreeAnimList()
{
    while (SAnimEntry* e = AnimList) {
        AnimList = e->Next;
        delete e;
    }
    EntryCount = 0;
    CurrentEntry = nullptr;
}

SAnimEntry* C3DAnimated::FindAnim(const char* name)
{
    if (!AnimEnabled || !AnimEnabled2 || !name)
        return nullptr;
    // Creation order decides between names that are equal apart from case: the earlier entry wins.
    for (SAnimEntry* e = AnimList; e; e = e->Next)
        if (strcasecmp(e->Name, name) == 0)
            return e;
    return nullptr;
}

void C3DAnimated::SetSequence(const char* name, int flag)
{
    if (!AnimEnabled || !AnimEnabled2 || !name)
        return;
    AnimTime = 0.0f;
    const char* prefix = "";
    if (Detail == 0 || Detail == 1) {
        // SetShape takes over the shape's radius, so the old one is put back, except for collision
        // kind 2, which keeps the shape's.
        const float radius = GetRadius();
        SetShape(Detail == 0 ? HighShape.get() : LowShape.get());
        if (GetCollisionKind() != 2)
            SetRadius(radius);
        prefix = Detail == 0 ? "HI" : "LOW";
    }
    // Recorded before the lookup, so GetAnimName reports the requested name even when no entry
    // matches; the entry, index and definition then stay as they were.
    copyName(SequenceName, name);
    // Room for 3 prefix letters, 63 of the name and the terminator: 67 of 68.
    char full[kAnimNameSize + 4];
    std::snprintf(full, sizeof full, "%s%s", prefix, SequenceName);
    if (SAnimEntry* entry = FindAnim(full)) {
        // Set before SetAnimIndex, which writes the frame count into CurrentEntry.
        CurrentEntry = entry;
        copyName(SequenceName, name);
        SetAnimIndex(entry->Index, flag);
        set_anim_def(entry->Definition.get());
    }
}

void C3DAnimated::SetAnimIndex(long index, int flag)
{
    if (!AnimEnabled2 || index < 0)
        return;
    CurrentIndex = index;
    // The entry knows which sequence of its definition holds its frames: low-detail entries
    // number theirs within the low-detail shape's definition.
    long sequence = index;
    for (SAnimEntry* e = AnimList; e; e = e->Next)
        if (e->Index == index) {
            sequence = e->Sequence;
            break;
        }
    set_current_sequence(sequence);
    set_sequence_flag(flag);
    set_time_based(true);
    // Frames are counted once the sequence is chosen, and only in a definition that has one.
    // Update needs this count to find the last frame.
    if (CurrentEntry && CurrentEntry->Definition && CurrentEntry->Definition->get_sequence_count() > 0)
        CurrentEntry->FrameCount = CurrentEntry->Definition->get_frame_count(get_current_sequence());
}

SAnimEntry* C3DAnimated::Anim3D_GetAnim()
{
    for (SAnimEntry* e = AnimList; e; e = e->Next)
        if (e->Index == CurrentIndex)
            return e;
    DebugLog("Animation  not found in Anim3D_GetAnim for %s", ObjectTag);
    return nullptr;
}

bool C3DAnimated::IsSequence(const char* name) const { return name && strcasecmp(SequenceName, name) == 0; }

// ---- textures

void C3DAnimated::Anim3D_CreateTexture(const char* file, int slot)
{
    if (!file || slot < 0 || slot >= kTextureSlots) {
        DebugLog("ERROR: no texture slot %d for %s", slot, ObjectTag);
        return;
    }
    const std::string path = std::string("png\\") + file;
    omt_Ref<OMediaCanvas> canvas = LoadCanvasFile(path.c_str());
    if (!canvas) {
        DebugLog("ERROR: texture %s cannot be read for %s", path.c_str(), ObjectTag);
        return;
    }
    canvas->set_display_switch1(false);
    canvas->set_display_switch2(true);
    canvas->changed();
    STextureSlot& s = Textures[slot];
    s.Canvas = canvas;
    size_t all = 0;
    for (const STextureSlot& t : Textures)
        if (t.Canvas)
            all += t.Canvas->pixel_bytes();
    DebugLog("MEMLOG 2 Anim3D_CreateTexture %s:%d   %d   ALL:%d", file, slot, int(canvas->pixel_bytes()), int(all));
    s.Material = omt_MakeRef<OMedia3DMaterial>();
    s.Material->set_blend(omblendfc_One, omblendfc_Zero);
    s.Material->set_texture(canvas.get());
}

void C3DAnimated::ApplyTexture(OMedia3DShape* target, int slot)
{
    if (!target || slot < 0 || slot >= kTextureSlots)
        return;
    // A slot with no texture passes null, which takes the material off the shape as in
    // UnInitObject.
    target->set_material(Textures[slot].Material.get());
}

void C3DAnimated::SetEffectSlot(int slot, int source, int destination)
{
    if (slot < 0 || slot >= kTextureSlots || !Textures[slot].Material)
        return;
    Textures[slot].Material->set_blend(source, destination);
}

// ---- blending

void C3DAnimated::SetBlendOnShape(OMedia3DShape* shape, bool blend, int source, int destination,
                                  const OMediaFARGBColor* colour)
{
    if (!shape)
        return;
    shape->for_each_material([&](OMedia3DMaterial* m) {
        // Only the blending bit changes; the other flags stay. The pair is set even when blending
        // goes off, and a null colour keeps the old one, so SetNormalBlend after SetFade(0.25f)
        // leaves alpha 0.25.
        m->set_flags(blend ? (m->get_flags() | om3dmf_Blending) : (m->get_flags() & ~om3dmf_Blending));
        m->set_blend(source, destination);
        if (colour)
            m->set_color(*colour);
    });
}

// Alpha is the first colour component and isn't clamped. At 0.25 a quarter of the shape's colour
// is added to the picture; at 0 or below, white at full alpha undoes an earlier fade.
void C3DAnimated::SetFade(float factor)
{
    if (factor > 0.0f) {
        const OMediaFARGBColor c{factor, 1.0f, 1.0f, 1.0f};
        SetBlendOnShape(HighShape.get(), true, omblendfc_SrcAlpha, omblendfc_One, &c);
    } else {
        const OMediaFARGBColor c{1.0f, 1.0f, 1.0f, 1.0f};
        SetBlendOnShape(HighShape.get(), false, omblendfc_SrcAlpha, omblendfc_InvSrcAlpha, &c);
    }
}

void C3DAnimated::SetNormalBlend()
{
    OMedia3DShape* shape = AnimEnabled ? HighShape.get() : get_shape();
    SetBlendOnShape(shape, true, omblendfc_SrcAlpha, omblendfc_InvSrcAlpha, nullptr);
}

// ---- visibility

void C3DAnimated::ShowObject(bool visible)
{
    if (visible) {
        DatabaseReady();
        if (hidden())
            show();
        if (HasCollision == -1)
            return;
        if (HasCollision != 0) {
            EnableCollision();
            SetPhysicsActive(true);
        } else {
            DisableCollision();
            SetPhysicsActive(false);
        }
        return;
    }
    hide();
    if (HasCollision != -1) {
        DisableCollision();
        SetPhysicsActive(false);
    }
}

void C3DAnimated::PauseAnim(bool pause)
{
    if (bool(AnimPaused) == pause)
        return;
    AnimPaused = pause;
    pause_anim(pause);
}

void C3DAnimated::CheckLevel(int32_t value)
{
    // The class name is needed: the virtual SetTaskState calls CheckLevel and would recurse
    // without end.
    CTaskObject::SetTaskState(value);
    // With 30 and 40 as required and remove levels the object shows from 30 to 39. RemoveLevel
    // without RequiredLevel decides nothing.
    if (ExactLevel != -1)
        ShowObject(value == ExactLevel);
    else if (RequiredLevel != -1)
        ShowObject(value >= RequiredLevel && (RemoveLevel == -1 || value < RemoveLevel));
}

void C3DAnimated::NextState(int32_t state)
{
    DebugLog("Calling NextState for %s at %d", ObjectTag, int(state));
    if (state == 1) {
        // Unlike ShowObject, -1 turns collision on here, and physics is left alone.
        if (HasCollision != 0)
            EnableCollision();
        if (hidden())
            show();
    } else if (state == 0) {
        DisableCollision();
        hide();
    }
}

// ---- game operations

void C3DAnimated::InitObject()
{
    C3DObject::InitObject();
    AddProperty("RequiredLevel", RequiredLevel, EDIT_LONG);
    AddProperty("ExactLevel", ExactLevel, EDIT_LONG);
    AddProperty("RemoveLevel", RemoveLevel, EDIT_LONG);
    AddProperty("HasCollision", HasCollision, EDIT_LONG);
    AddProperty("InitiallyVisible", InitiallyVisible, EDIT_LONG);
    AddProperty("CanMove", CanMove, EDIT_LONG);
    AddProperty("SecondPass", SecondPass, EDIT_LONG);
    AddProperty("PickupLink", PickupLink, EDIT_ALPHA);
}

void C3DAnimated::UnInitObject()
{
    // The shape lets go of its material before the slots below release theirs.
    if (OMedia3DShape* shape = get_shape()) {
        shape->set_material(nullptr);
        shape->set_flag_byte(0);
    }
    C3DObject::UnInitObject();
    if (!OwnsDatabase)
        return;
    // Detached before FreeAnimList drops the entries' references to it.
    set_anim_def(nullptr);
    DebugLog("1 C3DAnimated::Autodeallocating %s", ObjectTag);
    for (STextureSlot& s : Textures) {
        s.Canvas.reset();
        s.Material.reset();
    }
    FreeAnimList();
}

void C3DAnimated::Update(float dt)
{
    if (!IsGameRunning())
        return;
    C3DObject::Update(dt);
    // After the base update, so movement made there is overwritten.
    if (CanMove == 0) {
        const OMedia3DVector p = GetDesignPosition();
        const OMedia3DVector r = GetDesignRotation();
        SetPosition(p.x, p.y, p.z);
        SetRotation(r.x, r.y, r.z);
    }
    if (!AnimEnabled || !AnimEnabled2)
        return;
    AnimTime += dt;
    // With 4 frames the last is 3. While the frame stays there, the hook comes again on each later
    // update.
    if (get_sequence_flag() == omsf_PlayOnce && CurrentEntry && get_current_frame() >= CurrentEntry->FrameCount - 1)
        OnAnimEnded();
}

void C3DAnimated::EditorUpdate(float dt)
{
    (void)dt;
    if (hidden())
        show();
}

void C3DAnimated::PostLoad()
{
    C3DObject::PostLoad();
    if (InitiallyVisible == 0)
        hide();
    else if (InitiallyVisible == 1 && hidden())
        show();
    if (SecondPass == 1)
        SetNormalBlend();
}
