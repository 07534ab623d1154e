// What the object model asks of services that live in other modules: the game type's contact
// sounds, the sound channels, the collision world, the game shell's edit mode and the in-memory
// asset database. Each service is one operation here; the default answers in ObjectServices.cpp
// forward to the owning module once it exists. Tests install their own answers.
#pragma once
#include <cstdint>

class CGameObject;
class OMediaDataBase;
class OMediaMemStream;
struct OMedia3DVector;

enum class TouchSoundKind { Touch, Touching, UnTouch };

class CObjectServices {
public:
    virtual ~CObjectServices() = default;

    /// The current game type's sound channel for a contact of `self` with `other`; -1 for none,
    /// and -1 while no game type runs.
    virtual int32_t TouchSound(TouchSoundKind kind, CGameObject* self, CGameObject* other);
    /// True while the sound channel plays; false for -1 or an unknown channel.
    virtual bool IsChannelPlaying(int32_t channel);
    /// Stops and releases every positional sound channel owned by the object.
    virtual void StopSoundsOfObject(CGameObject* object);
    /// Sweeps a sphere of the object's radius from `position` by `step` against the terrain,
    /// sliding along walls; the result is written back into `position`.
    virtual void SlideAgainstWorld(CGameObject* object, OMedia3DVector& position, const OMedia3DVector& step,
                                   bool edges);
    /// Forgets every reference the collision world holds to the object.
    virtual void RemoveFromCollisionWorld(CGameObject* object);
    /// True while the game shell runs the level editor.
    virtual bool ShellInEditMode();
    /// A new empty database on the memory stream (the stream stays owned by the caller); null
    /// when none can be made.
    virtual OMediaDataBase* OpenMemoryDatabase(OMediaMemStream& stream);
    /// Tells the database broadcaster that the database goes, then deletes it. Null: nothing.
    virtual void CloseMemoryDatabase(OMediaDataBase* database);
};

/// The services in use: the defaults unless a test installed others.
CObjectServices& ObjectServices();
/// nullptr restores the defaults. The caller keeps ownership.
void SetObjectServices(CObjectServices* services);
