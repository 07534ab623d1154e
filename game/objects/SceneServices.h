// What the scene objects ask of the current game type: the report of the ground an object
// stands on. One operation here; the default answer is the game-type base's. Tests install
// their own answers.
#pragma once

class CGameObject;
class OMedia3DMaterial;
class OMediaCanvas;

class CSceneServices {
public:
    virtual ~CSceneServices() = default;

    /// The current game type hears that `object` stands on a polygon of `material` (its texture
    /// canvas, or null) this frame. Nothing while no game type runs.
    virtual void GroundContact(CGameObject* object, OMedia3DMaterial* material, OMediaCanvas* canvas, float dt);
};

/// The services in use: the defaults unless a test installed others.
CSceneServices& SceneServices();
/// nullptr restores the defaults. The caller keeps ownership.
void SetSceneServices(CSceneServices* services);
