// A clickable 2-D picture that level files can place: a canvas that toolkit value messages
// recolour and turn, and that hands mouse presses on it to the window's mouse tracking. No game
// code reacts to its clicks. Also the window caption the game sets at start-up.
#pragma once
#include <cstdint>

#include "game/objects/GameObject.h"
#include "toolkit/app/OMediaBroadcaster.h"
#include "toolkit/scene/OMediaCanvasElement.h"
#include "toolkit/video/OMediaMouseTracking.h"

inline constexpr int32_t kMenuElementCode = omt_FourCCFrom("MELE");

// Value messages of the event manager that a menu element follows (the value is in percent).
inline constexpr long kMenuMsgRed = 10;
inline constexpr long kMenuMsgGreen = 11;
inline constexpr long kMenuMsgBlue = 12;
inline constexpr long kMenuMsgAlpha = 13;
inline constexpr long kMenuMsgRotation = 14;  // percent of a turn

class CMenuElement : public OMediaCanvasElement,
                     public OMediaListener,
                     public OMediaTrackingInterface,
                     public CGameObject {
public:
    /// Blend (6, 7), identifier 'MELE'; listens to the event manager until it is deleted.
    CMenuElement();
    ~CMenuElement() override;

    // ---- toolkit hooks
    /// Value messages 10..13 set red, green, blue, alpha to value * 0.01; 14 turns the picture
    /// to value * 0.01 of a turn. Other messages, and messages without a value, do nothing.
    void listen_to_message(long message, void* sender) override;
    /// A press or release on the picture, with the window that shows it as the owner.
    virtual void clicked(bool pressed);
    /// Ends the tracking once no button is held, then the canvas element's own update.
    void update_logic(float millisecs) override;

    // ---- tracking interface
    /// Hides the cursor; pressed: keeps the pointer position and starts the owner's tracking of
    /// this element; released: ends it.
    void TrackPress(OMediaWindow* owner, bool pressed) override;
    /// With no button held: ends the owner's tracking of this element and shows the cursor.
    void TrackRelease(OMediaWindow* owner) override;
    /// The outline list, when one is set, becomes the four corners of the canvas's rectangle
    /// centred on the element, in its colour at half its alpha (without a canvas: emptied).
    void BuildQuad() override;

    // ---- fields
    uint8_t MenuByte = 0;     // kept as the element always had them; nothing reads them
    int32_t MenuLong1 = 0;
    int32_t MenuLong2 = 0;
    int16_t PressX = 0;       // pointer at the last press, window pixels
    int16_t PressY = 0;
};

/// A new menu element, its game-object part returned; null when the allocation fails.
CGameObject* CreateMenuElement();

/// Sets the caption "Tobin Proxium" on MainWindow (nothing without one).
void SetGameCaption();
