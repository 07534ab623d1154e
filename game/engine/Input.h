// Keyboard and mouse: the key table that the application's message handler fills, one hit per
// press, and mouse motion read as the pointer's offset from the viewport's centre, the pointer
// being put back at the centre after each reading while the mouse is captured.
#pragma once
#include <cstdint>

class OMediaInputEngine;

/// Holds the toolkit's input engine for the run. No controller is ever opened, so nothing but
/// keyboard and mouse reaches the game.
class CInput {
public:
    CInput();
    virtual ~CInput();
    CInput(const CInput&) = delete;
    CInput& operator=(const CInput&) = delete;

    virtual void CreateInputEngine();
    virtual void ReleaseInputEngine();

    OMediaInputEngine* GetInputEngine() const { return InputEngine; }

private:
    OMediaInputEngine* InputEngine = nullptr;
};

extern uint8_t MouseCaptured;

/// True once per press: clears the key's KeyDown entry. A held key reports one hit until it is
/// released and pressed again.
bool KeyHit(int vk);

/// The pointer in window pixels of the mode.
void GetMousePosition(int& x, int& y);
void SetMousePosition(int x, int y);
int GetViewportCenterX();
int GetViewportCenterY();
void CenterMouse();
/// true: hides the pointer, remembers where it was and centres it; false: puts it back where it
/// was and shows it.
void CaptureMouse(bool capture);
/// The pointer's offset from the centre (centre minus pointer: right and down are negative),
/// then the pointer is centred again.
void GetMouseDelta(int16_t& dx, int16_t& dy);

/// Clears the capture state (tests).
void ResetInputForTest();
