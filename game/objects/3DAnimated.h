// The animated 3-D object most visible game objects derive from: morph animations converted at
// load time from ".ase" files under "ASE\" into one shared database, a named list of them with a
// high-detail and a low-detail shape, ten texture slots filled from ".png" files under "png\",
// visibility and collision driven by the task value it follows, and the trigger-chain switch
// NextState.
//
// A subclass's InitObject calls C3DAnimated::InitObject, then InitDatabase, then one
// Anim3D_CreateAnim per sequence, optionally textures, then SetSequence for its first animation.
// Sequences whose name begins with a capital L ("LOWWALK") go into the low-detail shape; with
// detail 0 SetSequence ("WALK") plays "HIWALK", with detail 1 "LOWWALK".
#pragma once
#include <cstdint>

#include "game/objects/3DObject.h"
#include "toolkit/assets/OMedia3DMaterial.h"
#include "toolkit/assets/OMedia3DMorphAnimDef.h"
#include "toolkit/assets/OMediaCanvas.h"

class OMediaDataBase;

inline constexpr int kAnimNameSize = 64;   // with the terminator
inline constexpr int kTextureSlots = 10;

/// Animation entries created by all objects since the start (the sub reads it).
extern long AnimationsCreated;

/// One animation of an object: a sequence of its morph definition under a name.
struct SAnimEntry {
    char Name[kAnimNameSize] = {};
    SAnimEntry* Next = nullptr;
    long Index = 0;                            // position in the object's list
    long FrameCount = 0;                       // frames of its sequence, once played
    omt_Ref<OMedia3DMorphAnimDef> Definition;  // in the shared database
    long Sequence = 0;                         // which sequence of the definition its file made
};

/// A texture slot: a canvas and the material made from it.
struct STextureSlot {
    omt_Ref<OMediaCanvas> Canvas;
    omt_Ref<OMedia3DMaterial> Material;
};

class C3DAnimated : public C3DObject {
public:
    C3DAnimated();
    ~C3DAnimated() override;

    // ---- the element's operations, in order
    /// Anim3D_CreateAnim without the test that the file exists.
    virtual void CreateAnim1(const char* sequence, const char* file);
    /// On an empty list only: a first entry on the shared definition of that id, no file read.
    virtual void CreateAnimVariant(const char* sequence, int32_t definitionId);
    /// Converts "ASE\<file>" into the shared database and appends an entry named `sequence`
    /// (cut to 63 characters). A missing or unreadable file adds nothing.
    virtual void Anim3D_CreateAnim(const char* sequence, const char* file);
    virtual SAnimEntry* FindAnim(const char* name);  ///< any case; null when none
    /// Plays the sequence of this detail: "HI" or "LOW" + name. Flag 1 loops, 0 plays once.
    virtual void SetSequence(const char* name, int flag);
    virtual void SetAnimIndex(long index, int flag);
    virtual SAnimEntry* Anim3D_GetAnim();  ///< the entry of the current index; null (traced) when none
    virtual long GetAnimField() { return EntryCount; }
    /// Reads "png\<file>" into texture slot 0..9 with its material.
    virtual void Anim3D_CreateTexture(const char* file, int slot);
    virtual void ApplyTexture(OMedia3DShape* target, int slot);  ///< the slot's material onto the shape
    /// The shared database of every converted animation, made on first use, never closed.
    virtual OMediaDataBase* GetSharedDatabase();
    virtual void SetEffectSlot(int slot, int source, int destination);  ///< the slot material's blend pair
    virtual const char* GetAnimName() { return SequenceName; }
    virtual void OnAnimEnded() {}  ///< a once-played sequence is at its last frame (every frame)
    /// The object's own database, its high-detail shape (id 0 of it) and detail 0; once.
    virtual void InitDatabase();
    virtual void DatabaseReady() {}  ///< after InitDatabase, and on every ShowObject (show)
    /// Shows or hides the element; unless "HasCollision" is -1 collision and physics follow.
    virtual void ShowObject(bool show);
    /// A factor above 0 blends the high-detail shape additively at that alpha; 0 or less: normal.
    virtual void SetFade(float factor);
    virtual void SetNormalBlend();  ///< ordinary transparency on every material of the shape
    virtual void PauseAnim(bool pause);

    bool IsSequence(const char* name) const;  ///< the current sequence name, any case

    // ---- game operations
    /// 3-D object's, then "RequiredLevel", "ExactLevel", "RemoveLevel", "HasCollision",
    /// "InitiallyVisible" (all -1), "CanMove" (1), "SecondPass" (0), "PickupLink" (empty).
    void InitObject() override;
    void UnInitObject() override;
    /// While the game runs: the 3-D object's update, the "CanMove" pin, the animation clock and
    /// the animation-ended hook.
    void Update(float dt) override;
    void EditorUpdate(float dt) override;  ///< the editor always shows the object
    void PostLoad() override;              ///< "InitiallyVisible" and "SecondPass"
    void SetTaskState(int32_t value) override { CheckLevel(value); }
    /// Task state, then shown or hidden by "ExactLevel", or by "RequiredLevel" and "RemoveLevel".
    virtual void CheckLevel(int32_t value);
    void NextState(int32_t state) override;  ///< 1 shows (and collides), 0 hides, others nothing
    void Pause() override { PauseAnim(true); }
    void Resume() override { PauseAnim(false); }

    // ---- properties (design values, edited and stored in level files)
    int32_t RequiredLevel = -1;     // lowest task value at which it shows; -1 no rule
    int32_t ExactLevel = -1;        // the only task value at which it shows; -1 no rule (wins)
    int32_t RemoveLevel = -1;       // task value from which it hides again; -1 never
    int32_t HasCollision = -1;      // when shown: 0 off, other on, -1 leave alone
    int32_t InitiallyVisible = -1;  // after loading: 0 hidden, 1 shown, -1 as it is
    int32_t CanMove = 1;            // 0: held at the design position and rotation
    int32_t SecondPass = 0;         // 1: after loading every material blends (6, 7)
    char PickupLink[kTextFieldSize];  // stored and edited only

    // ---- run time
    omt_Ref<OMedia3DShape> HighShape;
    omt_Ref<OMedia3DShape> LowShape;  // null unless a subclass sets it
    int16_t Detail = -1;              // 0 high, 1 low; -1 until the database is set up
    SAnimEntry* AnimList = nullptr;   // in creation order
    long EntryCount = 0;
    long CurrentIndex = -1;
    SAnimEntry* CurrentEntry = nullptr;
    char SequenceName[kAnimNameSize] = {};
    float AnimTime = 0.0f;            // s since the sequence started
    uint8_t AnimEnabled = 1;          // both needed by every animation operation
    uint8_t AnimEnabled2 = 1;
    uint8_t AnimPaused = 0;
    STextureSlot Textures[kTextureSlots];

    /// Drops the shared database (tests start from nothing).
    static void ResetSharedDatabaseForTest();

protected:
    /// Empties the list of animations, so the next file read becomes the first again.
    void FreeAnimList();

private:
    void AppendEntry(const char* sequence, OMedia3DMorphAnimDef* definition, long sequenceIndex);
    void ImportAnim(const char* sequence, const char* path);
    void SetBlendOnShape(OMedia3DShape* shape, bool blend, int source, int destination, const OMediaFARGBColor* colour);
};
