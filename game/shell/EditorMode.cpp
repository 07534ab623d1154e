// The editor's side of the game shell: its lines, the camera and selection by keys and mouse,
// the menu, the lists and the property panel.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "game/core/Application.h"
#include "game/core/BuildDefaults.h"
#include "game/core/DebugLog.h"
#include "game/engine/Alpha.h"
#include "game/engine/DataBases.h"
#include "game/engine/GameViewPort.h"
#include "game/engine/Gfx.h"
#include "game/engine/Input.h"
#include "game/levels/GameType.h"
#include "game/levels/ObjectFactory.h"
#include "game/objects/3DSky.h"
#include "game/objects/3DTerrain.h"
#include "game/objects/GameObject.h"
#include "game/objects/ObjectList.h"
#include "game/player/PlayerInterface.h"
#include "game/shell/Editor.h"
#include "game/shell/LevelFile.h"
#include "game/ui/HudFunctions.h"
#include "platform/WinConstants.h"
#include "toolkit/assets/OMediaCanvas.h"
#include "toolkit/assets/OMediaCanvasFont.h"
#include "toolkit/io/OMediaFileStream.h"
#include "toolkit/scene/OMedia3DShapeElement.h"
#include "toolkit/scene/OMediaLayer.h"
#include "toolkit/scene/OMediaStringField.h"
#include "toolkit/video/OMediaMouseCursor.h"

// Runs the level editor as a mode laid over the running game: entering it records the layer and
// view port settings it changes, and leaving puts them back. EditTick turns keys and mouse drags
// into camera flight, moves of the selected object and list paging, while MouseClick offers a
// click to the menu first, then to a list or the property panel, and last to the world. ToolMode
// decides where a click may go, and mListKind with mListRows tells what the shared list lines
// hold. A selection replaces material colours in the scene, so it is dropped through
// ClearSelection, which restores them. InitEditorLines has to build the text lines before the mode
// is entered.
OMediaCanvas* EditorFontCanvas = nullptr;
OMediaCanvasFont* EditorFont = nullptr;

namespace {
constexpr int kUpKey = 38, kDownKey = 40, kLeftKey = 37, kRightKey = 39;
constexpr int kEnterKey = 13, kShiftKey = 16, kCtrlKey = 17;
// Two less than kFieldHeight, so the fields of neighbouring rows overlap slightly. The click loops
// stop at the first line that reports a hit, which is the upper of two.
constexpr float kLineStep = 12;
constexpr int kFieldWidth = 32, kFieldHeight = 14;
constexpr int kMenuWidth = 140;   // "Select Object" and its like in 10-pixel cells, and a margin
constexpr uint32_t kSkyShownBit = 0x4;
constexpr float kStatusSeconds = 4.0f;
// Components run alpha, red, green, blue, so the first number is the opacity.
const OMediaFARGBColor kMenuOn{1, 1, 1, 0};       // yellow
const OMediaFARGBColor kMenuOff{0.3f, 1, 0, 1};   // magenta at 30 %
const OMediaFARGBColor kSelected{0.5f, 0, 1, 0};  // green, half seen through
const OMediaFARGBColor kLineColour{1, 1, 1, 1};

/// The small font, once per run: a missing or damaged file leaves the editor without text.
void LoadEditorFont()
{
    // The font pointer is itself the once-only mark. A failed load leaves it null, and a later
    // call tries the file again.
    if (EditorFont)
        return;
    OMediaFileStream file(kEditorFontFile);
    std::string bytes;
    if (file.open()) {
        // The size is capped at 4 MiB before memory is taken for it, so an oversized file cannot
        // force a huge allocation.
        bytes.resize(size_t(std::min<uint64_t>(file.getsize(), 4u << 20)));
        // Trims the buffer to what was really read; after a short read the decoder would otherwise
        // be handed trailing zero bytes.
        bytes.resize(file.read_bytes(bytes.data(), bytes.size()));
        file.close();
    }
    auto* canvas = new OMediaCanvas;
    std::string error;
    // With no bytes the decoder is not called and error stays empty, which is why the log line
    // adds its colon only when there is a message.
    if (bytes.empty() || !canvas->decode_png(bytes.data(), bytes.size(), &error)) {
        DebugLog("ERROR: the editor's font \"%s\" could not be read%s%s; the editor shows no text", kEditorFontFile,
                 error.empty() ? "" : ": ", error.c_str());
        // No reference has been taken at this point, so the canvas is deleted directly instead of
        // being released.
        delete canvas;
        return;
    }
    canvas->retain();  // the run's; the font keeps its own reference too
    EditorFontCanvas = canvas;
    EditorFont = new OMediaCanvasFont(canvas, kEditorFontCell, kEditorFontCell);
}

// A hidden line leaves the text layer, so that only what shows is in it.
void ShowLine(OMediaStringField* line)
{
    line->link_layer(TextLayer);
    line->show();
}
void HideLine(OMediaStringField* line)
{
    line->hide();
    line->unlink_layer();
}

// The line is handed back hidden, and the position given is only a start: InitEditorLines passes
// 0, 0 and LayOutLines puts the lines in place afterwards. EditorFont is read here, so
// LoadEditorFont has to have run before.
OMediaStringField* NewLine(const char* text, float x, float y)
{
    auto* line = new OMediaStringField;
    line->set_font(EditorFont);
    line->set_field_size(kFieldWidth, kFieldHeight);
    line->set_color(kLineColour);
    line->set_text(text);
    if (GameWorld)
        line->link(GameWorld);
    line->place(x, y, 0);
    HideLine(line);
    return line;
}

bool Shift() { return KeyDown[kShiftKey] != 0; }
bool Ctrl() { return KeyDown[kCtrlKey] != 0; }

// ShowObjectList and ListedObject must both count with this one test, or a clicked row would lead
// to a different object than the one it names.
bool Listed(const CGameObject* o) { return o->IsSavedInLevel() && o->ObjectID != k3DTerrainCode; }

/// The registry's name of a code, or the code's four characters.
void NameOfCode(int32_t code, char (&out)[33])
{
    // The first record with this code and a name wins. Records without a name are passed over, so
    // a nameless code still gets a readable label below.
    for (const ObjectTypeRecord& r : ObjectTypeRegistry())
        if (r.code == code && r.name[0]) {
            std::snprintf(out, sizeof out, "%.31s", r.name);
            return;
        }
    // The highest byte comes first: 0x41424344 gives "ABCD". The unsigned copy keeps a negative
    // code from being shifted with its sign.
    const uint32_t c = uint32_t(code);
    std::snprintf(out, sizeof out, "%c%c%c%c", char(c >> 24), char(c >> 16), char(c >> 8), char(c));
}

// Gives null for a null object. MouseClick and SelectPolygon use the same converter the other way
// round: they pass an element's id and the element, and get the owning object.
OMediaElement* ElementOf(CGameObject* o)
{
    OMediaElement* element = nullptr;
    if (o)
        ConvertObjectPointer(o->ObjectID, o, element);
    return element;
}

// The cast yields null for a null element and for one that is no shape element, so callers need no
// test before the call.
OMedia3DShape* ShapeOf(OMediaElement* e)
{
    auto* se = dynamic_cast<OMedia3DShapeElement*>(e);
    return se ? se->get_shape() : nullptr;
}

/// The rows of the type list: the registry without its end record.
int TypeRows() { return int(ObjectTypeRegistry().size()) - 1; }
// The last record is left out here too, so a row below this count never lands on it.
int LevelRows() { return int(LevelRegistry().size()) - 1; }

/// Clamps into an integer field of `size` bytes.
void WriteInteger(void* data, size_t size, long long v)
{
    // Sizes 1, 2 and 8 are matched exactly. Writing 300 into a one-byte field stores 127 instead
    // of wrapping to 44. The bytes are copied because a property's address need not be aligned for
    // its type.
    switch (size) {
    case 1: { int8_t x = int8_t(std::clamp<long long>(v, INT8_MIN, INT8_MAX)); std::memcpy(data, &x, 1); break; }
    case 2: { int16_t x = int16_t(std::clamp<long long>(v, INT16_MIN, INT16_MAX)); std::memcpy(data, &x, 2); break; }
    case 8: std::memcpy(data, &v, 8); break;
    default:
        // Other sizes from 4 up get only their first four bytes written; a size of 0 or 3 changes
        // nothing, since no integer here fits it.
        if (size >= 4) {
            int32_t x = int32_t(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
            std::memcpy(data, &x, 4);
        }
        break;
    }
}

// Mirrors WriteInteger's choice of sizes, so what was written reads back the same. Values are
// signed: a byte of 0xFF reads as -1. A size of 0 or 3 gives 0.
long long ReadInteger(const void* data, size_t size)
{
    switch (size) {
    case 1: { int8_t x; std::memcpy(&x, data, 1); return x; }
    case 2: { int16_t x; std::memcpy(&x, data, 2); return x; }
    case 8: { long long x; std::memcpy(&x, data, 8); return x; }
    default:
        if (size >= 4) {
            int32_t x;
            std::memcpy(&x, data, 4);
            return x;
        }
        return 0;
    }
}
}  // namespace

// The font goes before the canvas it draws from. Both pointers end as null, so LoadEditorFont can
// load afresh and a second release does nothing.
void ReleaseEditorFont()
{
    delete EditorFont;
    EditorFont = nullptr;
    if (EditorFontCanvas)
        EditorFontCanvas->release();
    EditorFontCanvas = nullptr;
}

// ---- construction and the editor's lines

void CEditor::LayOutLines()
{
    // Places are measured from the middle of the screen with y pointing up: -W / 2 is the left
    // edge and H / 2 the top. MouseClick converts picks to the same axes before it tests the
    // lines.
    const float W = ScreenWidth, H = ScreenHeight;
    mCompact = ScreenWidth < 640;
    const float menuX = W / 2 - kMenuWidth;
    const float listX = mCompact ? -W / 2 : W / 2 - 260;
    // One cell stays free before the menu. On a wide screen the gap is 120, so 10-pixel cells give
    // 120 / 10 - 1 = 11 columns; the max keeps at least one column where there is no gap.
    const int listColumns = std::max(1, int((menuX - listX) / kEditorFontCell) - 1);
    // A small mode's page of 20 rows fits its height only from the very top.
    const float listTop = mCompact ? H / 2 - 2 : H / 2 - 16;
    for (int i = 0; i < kEditorLines; ++i) {
        ListLines[i]->place(listX, listTop - kLineStep * float(i), 0);
        ListLines[i]->set_max_columns(listColumns);
    }
    for (int i = 0; i < kEditorMenuLines; ++i)
        MenuLines[i]->place(menuX, H / 2 - 16 - kLineStep * float(i), 0);
    // Columns of names and values; one that reaches the bottom goes on at the top, 200 further.
    const float top = mCompact ? H / 2 - 16 : H / 2 - 48;
    float column = 0, y = top;
    // Starts as "all rows fit" and is lowered below only in a small mode, at the first row that
    // would need a second column.
    mPropertyRows = kEditorLines;
    for (int i = 0; i < kEditorLines; ++i) {
        // At a height of 480 the top is 192, and row 35 would start at -228 and end at -242, below
        // the edge at -240, so it opens the second column. In a 320 by 240 mode the top is 104 and
        // row 18 is the first that does not fit, so mPropertyRows becomes 18.
        if (y - kFieldHeight < -H / 2) {  // a line stands wholly on the screen
            column += 200;
            y = top;
            // A small mode has no room right of the first column: the rest is not shown.
            if (mCompact && mPropertyRows == kEditorLines)
                mPropertyRows = i;
        }
        const float nameX = column - W / 2, valueX = column + 100 - W / 2;
        NameLines[i]->place(nameX, y, 0);
        // Nine 10-pixel cells keep a long name clear of its value, which starts 100 further right.
        NameLines[i]->set_max_columns(9);
        ValueLines[i]->place(valueX, y, 0);
        // In a small mode the values stop at the menu.
        ValueLines[i]->set_max_columns(mCompact ? std::max(1, int((menuX - valueX) / kEditorFontCell) - 1) : 0);
        y -= kLineStep;
    }
}

// A null level allows the editor without asking for a level to open. A refused name leaves the
// editor allowed too, but with mOpenInEditor off and no name stored.
void CEditor::AllowEditor(const char* level)
{
    mEditorAllowed = true;
    mOpenInEditor = false;
    mEditorLevel[0] = 0;
    // The size of mEditorLevel goes into the check because the strcpy below has no bound of its
    // own.
    if (level && IsPlainFileName(level, sizeof mEditorLevel)) {
        std::strcpy(mEditorLevel, level);
        mOpenInEditor = true;
    } else if (level) {
        DebugLog("ERROR: the editor refuses the level name \"%.100s\"", level);
    }
}

// The guard matters: a second InitEditor would record the editor's own layer settings as the ones
// to restore, and the game's would be lost.
void CEditor::EnterEditMode()
{
    if (EditMode)
        return;
    EditMode = true;
    InitEditor();
}

// Does nothing outside the mode, so UnInitEditor cannot write back settings that no InitEditor
// recorded.
void CEditor::LeaveEditMode()
{
    if (!EditMode)
        return;
    EditMode = false;
    UnInitEditor();
}

// ---- entering and leaving

void CEditor::InitEditor()
{
    UnInitCaptions();
    ResetLevel();
    // Taken after ResetLevel, so this is the camera as that call left it.
    if (GameViewPort)
        SavedCameraPosition = {GameViewPort->x, GameViewPort->y, GameViewPort->z, 1};
    // Leaving puts back what we found.
    mSkyFlags = SkyLayer ? SkyLayer->flags : 0;
    mSkyFill = SkyLayer ? SkyLayer->fill_mode : 0;
    mWorldFlags = WorldLayer ? WorldLayer->flags : 0;
    mWorldFill = WorldLayer ? WorldLayer->fill_mode : 0;
    mWorldFarPlane = WorldLayer ? WorldLayer->far_plane : 0;
    mViewMode = GameViewPort ? GameViewPort->mode_value : 0;
    // The HUD and its pop-ups would cover the editor's lines; they come back on leaving.
    mHudFlags = HudLayer ? HudLayer->flags : 0;
    ClearLayerFlags(HudLayer, omlf_Visible);
    if (GameViewPort)
        GameViewPort->mode_value = 5;
    // The camera flies freely and can end up behind or inside a surface; without culling, its back
    // is drawn as well. The flags were recorded above, before this change.
    ClearLayerFlags(SkyLayer, omlf_CullBackFaces);
    ClearLayerFlags(WorldLayer, omlf_CullBackFaces);
    for (OMediaStringField* line : MenuLines)
        ShowLine(line);
    HighlightMenu("Select Object");
    ToolMode = kToolSelect;
    // Frees the mouse for pointing at the menu. EditTick captures it again for as long as a button
    // is held.
    CaptureMouse(false);
    // Said once, not at each entry. The message still shows without the editor's font because the
    // status goes through PrintAlpha and not through the editor's lines.
    if (!EditorFont && !mFontTold) {
        mFontTold = true;
        SetStatus("NO EDITOR FONT (FONTSMALL.PNG)");
    }
}

// Undoes InitEditor and also what was done while editing: Toggle may have changed the fill modes
// and the far plane, and a selection or picked polygon may have altered materials.
void CEditor::UnInitEditor()
{
    CaptureMouse(true);
    ResetLevel();
    if (SkyLayer) {
        SkyLayer->flags = mSkyFlags;
        SkyLayer->fill_mode = mSkyFill;
    }
    if (WorldLayer) {
        WorldLayer->flags = mWorldFlags;
        WorldLayer->fill_mode = mWorldFill;
        WorldLayer->far_plane = mWorldFarPlane;
    }
    if (GameViewPort)
        GameViewPort->mode_value = mViewMode;
    if (HudLayer)
        HudLayer->flags = mHudFlags;
    for (OMediaStringField* line : MenuLines)
        HideLine(line);
    // Has to come before the selection is dropped: in a small mode hiding a list brings the
    // property panel back, and the calls below then take it away.
    HideList(true);
    OMediaMouseCursor::hide();
    HighlightSelection(false);
    RestorePolygon();
    UnInitCaptions();
    ClearSelection();
    // Emptied along with the timer, so a message still running does not reappear on the next
    // entry.
    mStatus[0] = 0;
    mStatusTimer = 0;
}

// ---- the selection

void CEditor::RestoreColours()
{
    for (auto& [material, colour] : mSavedColours)
        if (material)
            material->set_color(colour);
    // An empty list is how HighlightSelection knows that no colours are replaced, so it must be
    // cleared as soon as they are back.
    mSavedColours.clear();
}

// May be called with no polygon selected. The index is tested against the shape again because its
// polygon count may differ from that at the time of the pick.
void CEditor::RestorePolygon()
{
    if (mPolygonShape && SelectedPolygon >= 0 && size_t(SelectedPolygon) < mPolygonShape->get_num_polygons())
        mPolygonShape->polygons()[size_t(SelectedPolygon)].set_material(SavedMaterial.get());
    mPolygonShape = nullptr;
    mPolygonObject = nullptr;
    SavedMaterial = nullptr;
    SelectedPolygon = -1;
}

// Leaves the polygon selection alone; that one has its own RestorePolygon. Callers that replace
// the selected object come here first, so the old object's materials get their colours back before
// the pointers are lost.
void CEditor::ClearSelection()
{
    RestoreColours();
    if (mShownProperties)
        ShowProperties(false);
    EditNameLine = EditValueLine = nullptr;
    SelectedObject = nullptr;
    SelectedElement = nullptr;
    PickedShape = nullptr;
}

// For an object that is going away: it lets go of what the shell holds on it, since EditTick would
// otherwise keep calling into it through SelectedObject. The two tests are separate because the
// picked polygon and the selection can belong to different objects.
void CEditor::ForgetObject(CGameObject* gone)
{
    CEditor* shell = GameShell;
    if (!shell)
        return;
    if (gone == shell->mPolygonObject)
        shell->RestorePolygon();
    if (gone == shell->SelectedObject) {
        shell->ClearSelection();
        shell->LastPick = OMediaPickResult{};
    }
}

// The pick must have an element, which MouseClick has checked. A pick without a valid polygon
// still drops the earlier one.
void CEditor::SelectPolygon(const OMediaPickResult& pick)
{
    // Must come before the material is read below. If the same polygon is picked twice, its
    // material is null at this point, and that null would be saved as the one to restore.
    RestorePolygon();
    if (!pick.shape || pick.polygon < 0 || size_t(pick.polygon) >= pick.shape->get_num_polygons())
        return;
    mPolygonShape = pick.shape;
    SelectedPolygon = pick.polygon;
    OMedia3DPolygon& polygon = pick.shape->polygons()[size_t(pick.polygon)];
    SavedMaterial = polygon.get_material();
    polygon.set_material(nullptr);
    CGameObject* owner = nullptr;
    OMediaElement* element = pick.element;
    // The owner is kept only so that ForgetObject can tell when the polygon's object goes.
    ConvertObjectPointer(int32_t(pick.element->id), owner, element);
    mPolygonObject = owner;
}

void CEditor::HighlightSelection(bool on)
{
    if (!SelectedObject)
        return;
    if (on) {
        // Colours are saved only while none are held. A second call would otherwise store the
        // green as the material's own colour, and the object would stay green. Without a shape
        // nothing is coloured, but the panel below still opens.
        if (PickedShape && mSavedColours.empty()) {
            PickedShape->for_each_material([this](OMedia3DMaterial* m) {
                mSavedColours.emplace_back(m, m->get_color());
                m->set_color(kSelected);
            });
        }
    } else {
        RestoreColours();
    }
    ShowProperties(on);
}

bool CEditor::DeleteSelection()
{
    if (!SelectedObject)
        return false;
    CGameObject* o = SelectedObject;
    // A cast to void* gives the start of the whole object. The player and the selection are held
    // through different base types, so comparing those casts is what tells whether they are one
    // object.
    const bool player = ThePlayer && dynamic_cast<void*>(ThePlayer) == dynamic_cast<void*>(o);
    // Nobody would be in control after leaving, or the level would have no game.
    if (player || o == CurrentGame || !o->GetLevelBound()) {
        SetStatus(player ? "THE PLAYER CANNOT BE DELETED" : "THIS OBJECT CANNOT BE DELETED");
        return false;
    }
    o->MarkedForDeletion = 1;
    // The selection has to be let go before DeleteMarkedObjects: restoring colours and closing the
    // panel afterwards would work on an object already gone.
    HighlightSelection(false);
    ClearSelection();
    DeleteMarkedObjects();
    return true;
}

// Needs a selected object, which EditTick checks. The design position must follow the live one
// because ApplyProperty later copies it over the live position, and the object would jump back to
// where it was before the drag.
void CEditor::MoveSelection(const OMedia3DVector& delta)
{
    const OMedia3DVector p = SelectedObject->GetPosition();
    SelectedObject->SetPosition(p.x + delta.x, p.y + delta.y, p.z + delta.z);
    SelectedObject->SetDesignPosition(p.x + delta.x, p.y + delta.y, p.z + delta.z);
}

// The angles are whole units of which 16384 make a full turn, so 4096 turns the object by 90
// degrees. The turn about z is left as it was.
void CEditor::TurnSelection(int ax, int ay)
{
    // The object's own rotation, or the next transform refresh would put the old one back.
    constexpr float kDegreesPerUnit = 360.0f / 16384.0f;
    const OMedia3DVector r = SelectedObject->GetDesignRotation();
    SelectedObject->SetDesignRotation(r.x + float(ax) * kDegreesPerUnit, r.y + float(ay) * kDegreesPerUnit, r.z);
}

// Text longer than the buffer is cut, and null counts as empty. A new message replaces the old and
// starts the four seconds again; EditTick draws it and counts the time down.
void CEditor::SetStatus(const char* text)
{
    std::snprintf(mStatus, sizeof mStatus, "%s", text ? text : "");
    mStatusTimer = kStatusSeconds;
    DebugLog("Editor: %s", mStatus);
}

// ---- saving

bool CEditor::KeepLevelAsLoaded()
{
    // One copy for each loaded level: mKeptLevel names the file last kept. Without this test a
    // second save would overwrite the copy of the original with the already edited level.
    if (!CurrentLevelFile[0] || std::strcmp(mKeptLevel, CurrentLevelFile) == 0)
        return true;
    OMediaFileStream in(std::string(kLevelFolder) + CurrentLevelFile);
    if (!in.fileexists()) {
        std::snprintf(mKeptLevel, sizeof mKeptLevel, "%s", CurrentLevelFile);
        return true;  // nothing was loaded from a file
    }
    // The spare 16 characters are room for MakeBackupName, which turns the name into the backup's
    // name in place.
    char backup[sizeof CurrentLevelFile + 16];
    std::snprintf(backup, sizeof backup, "%s", CurrentLevelFile);
    if (!MakeBackupName(backup, sizeof backup))
        return false;
    std::string bytes;
    if (in.open()) {
        bytes.resize(size_t(in.getsize()));
        bytes.resize(in.read_bytes(bytes.data(), bytes.size()));
        in.close();
    }
    OMediaFileStream out(std::string(kLevelFolder) + backup);
    // Nothing is opened for writing when the read gave no bytes, so a failed read cannot replace
    // an existing copy. The result of close counts as well, since late write errors can surface
    // there. On failure mKeptLevel stays unchanged, and the next save tries again.
    const bool ok = !bytes.empty() && out.open(omt_FileMode::SafeReplace) &&
                    out.write_bytes(bytes.data(), bytes.size()) == bytes.size() && out.close();
    if (!ok) {
        DebugLog("ERROR: the level as loaded could not be kept in %s", backup);
        return false;
    }
    DebugLog("Editor: the level as loaded is kept in %s", backup);
    std::snprintf(mKeptLevel, sizeof mKeptLevel, "%s", CurrentLevelFile);
    return true;
}

bool CEditor::SaveFromEditor()
{
    // Without a copy of the level as loaded, nothing is saved over it.
    if (!CurrentGame || !KeepLevelAsLoaded())
        return false;
    // The player's record is part of the level as it was loaded: without it the saved level
    // could not be started on its own.
    auto* player = ThePlayer ? dynamic_cast<CGameObject*>(ThePlayer) : nullptr;
    const bool wasSaved = player && player->IsSavedInLevel();
    if (player)
        player->SetSavedInLevel(true);
    const bool ok = SaveWithBackup();
    // The mark goes back to its former value whether or not the save succeeded; it also decides
    // whether Listed shows the player in the object list.
    if (player)
        player->SetSavedInLevel(wasSaved);
    return ok;
}

// ---- the tick

void CEditor::TypeIntoValueLine()
{
    // Keys are text only while a value line is open for typing. With Ctrl held they are left for
    // commands such as Ctrl+E.
    if (!EditValueLine || !EditValueLine->in_entry() || Ctrl())
        return;
    static constexpr int kTypingKeys[] = {8, 32, 46, 109, 110, 189, 190};
    auto take = [this](int vk) {
        // Only a key the line accepts is cleared; a refused one stays down for the steps that
        // follow. An accepted Delete is thereby gone before EditTick looks for it.
        if (KeyDown[vk] && EditValueLine->type_key(vk, Shift()))
            KeyDown[vk] = 0;  // one character a press
    };
    for (int vk = 'A'; vk <= 'Z'; ++vk)
        take(vk);
    for (int vk = '0'; vk <= '9'; ++vk)
        take(vk);
    for (int vk = 96; vk <= 105; ++vk)
        take(vk);
    for (int vk : kTypingKeys)
        take(vk);
}

// The start of the last page that has a row on it. With pages of 20, 45 rows give 44 / 20 * 20 =
// 40, while exactly 40 rows give 20 and not an empty third page.
int CEditor::LastPageOffset() const
{
    return mListRows > 0 ? ((mListRows - 1) / kEditorPage) * kEditorPage : 0;
}

// One frame of editing. The level swap stands at the very end, so the steps before it still work
// on the level that the selection and the lists belong to.
void CEditor::EditTick(float seconds)
{
    // Typed text first: Delete in a value line edits the text only.
    TypeIntoValueLine();
    if (KeyDown[VK_DELETE] && SelectedObject) {
        KeyDown[VK_DELETE] = 0;
        DeleteSelection();
    }

    const bool up = KeyDown[kUpKey] != 0, down = KeyDown[kDownKey] != 0;
    // The up and down keys page a list and fly the camera at once. The latch turns one page for a
    // press however long the key is held, while the flight below goes on.
    if ((up || down) && !PageKeyLatch) {
        PageKeyLatch = true;
        if (up)
            ListOffset = std::max(0, ListOffset - kEditorPage);
        if (down)
            ListOffset = std::min(ListOffset + kEditorPage, LastPageOffset());
        if (ToolMode == kToolObjectList)
            ShowObjectList();
        else if (ToolMode == kToolCreate)
            ShowTypeList();
    }
    if (!up && !down)
        PageKeyLatch = false;

    PrintAlpha(20, 100, kFontSmall, "%d", int(ListOffset));

    bool skipFlight = false;
    if (KeyHit(kEnterKey)) {
        if (EditValueLine && SelectedObject)
            ApplyProperty();
        skipFlight = true;
    }
    // Enter and Ctrl+E suspend only the flight forward and back for this tick; the sideways keys
    // and the mouse still act.
    if (Ctrl() && KeyHit('E'))
        skipFlight = true;

    if (GameViewPort) {
        // Turns a direction seen from the camera into world axes and scales it by the frame time,
        // so speed does not depend on the frame rate. Flight forward uses 900 and back 300, three
        // times as fast with the same vector.
        auto fly = [&](float x, float y, float z, float scale) {
            const OMedia3DVector d = ViewToWorldDirection(x, y, z);
            GameViewPort->place(GameViewPort->x + d.x * scale * seconds, GameViewPort->y + d.y * scale * seconds,
                                GameViewPort->z + d.z * scale * seconds);
        };
        if (!skipFlight) {
            if (KeyDown[kDownKey])
                fly(0, 0, -10, 300);
            if (KeyDown[kUpKey])
                fly(0, 0, 10, 900);
        }
        if (KeyDown[kLeftKey])
            fly(-10, 0, 0, 100);
        if (KeyDown[kRightKey])
            fly(10, 0, 0, 100);

        // Capture happens further down, so the tick in which a button goes down only captures the
        // mouse. Movement is read from the next tick on.
        if ((PrimaryButtonDown || SecondaryButtonDown) && MouseCaptured) {
            int16_t dx = 0, dy = 0;
            GetMouseDelta(dx, dy);
            // With MoveFactor at 100 and a frame of 0.02 seconds this is 2, so a drag of 3 moves
            // by about 6 units.
            const float scale = MoveFactor * seconds;
            const bool onSelection = (Shift() || Ctrl()) && SelectedObject;
            // Both buttons are tested first, since a single-button branch would otherwise claim
            // the drag. Both together change only the height, the primary alone only x and z, and
            // the secondary alone turns.
            if (PrimaryButtonDown && SecondaryButtonDown) {
                const OMedia3DVector v = ViewToWorldDirection(-float(dx), float(dy), 0);
                if (onSelection)
                    MoveSelection({0, v.y * scale, 0});
                else
                    GameViewPort->y += v.y * scale;
            } else if (PrimaryButtonDown) {
                const OMedia3DVector v = ViewToWorldDirection(-float(dx), float(dy), 0);
                if (onSelection)
                    MoveSelection({v.x * scale, 0, v.z * scale});
                else
                    GameViewPort->place(GameViewPort->x + v.x * scale, GameViewPort->y, GameViewPort->z + v.z * scale);
            } else {
                const int ax = int(float(dy) * scale), ay = int(float(dx) * scale);
                // Turning the selection needs Ctrl. Shift, which does move the selection in the
                // two branches above, turns the camera here.
                if (Ctrl() && SelectedObject)
                    TurnSelection(ax, ay);
                else
                    GameViewPort->set_angles(GameViewPort->anglex + ax, GameViewPort->angley + ay, GameViewPort->anglez);
            }
        }
    }
    if (PrimaryButtonDown || SecondaryButtonDown) {
        if (!MouseCaptured)
            CaptureMouse(true);
    } else if (MouseCaptured) {
        CaptureMouse(false);
    }
    // Called in each tick with a selection, whether or not one of the steps above moved it.
    if (SelectedObject)
        SelectedObject->PositionChanged();

    if (mStatusTimer > 0) {
        PrintAlpha(-1, ScreenHeight - 24, kFontSmall, "%s", mStatus);
        mStatusTimer -= seconds;
    }
    // A level picked from the load list swaps as any other, between frames.
    if (PendingLoad) {
        SwapLevel();
        HideList(true);
    }
}

// ---- clicks

void CEditor::MouseClick(const OMediaPickResult& pick)
{
    // A click anywhere first applies the value being edited, so typed text is not lost when the
    // click selects something else. Without a value line this does nothing.
    if (SelectedObject)
        ApplyProperty();
    // From pixels counted down from the top left to the lines' axes: on a 640 by 480 screen a pick
    // at 600, 30 becomes 280, 210.
    const float x = float(pick.x) - float(ScreenWidth) / 2, y = float(ScreenHeight) / 2 - float(pick.y);
    switch (ToolMode) {
    case kToolCreate:
    case kToolObjectList:
        if (!MenuClick(x, y))
            ListClick(x, y);
        return;
    case kToolToggles:
    case kToolLoad:
        if (!MenuClick(x, y))
            ListClick(x, y);
        return;
    case kToolDatabases:
        MenuClick(x, y);
        return;
    default:
        // Menu and panel lie over the scene, so a click they take must end here and not also
        // select what is behind them.
        if (MenuClick(x, y))
            return;
        if (SelectedObject && PropertyClick(x, y))
            return;
        break;
    }
    // A click that meets nothing keeps the selection, unlike one on the terrain or the sky, which
    // drops it further down.
    if (!pick.element)
        return;
    // With an object locked neither branch applies, so a click in the world cannot change the
    // selection.
    if (ToolMode == kToolSelect) {
        HighlightSelection(false);
        ClearSelection();
        LastPick = pick;
        CGameObject* o = nullptr;
        OMediaElement* element = pick.element;
        ConvertObjectPointer(int32_t(pick.element->id), o, element);
        if (!o)
            return;
        if (o->ObjectID == k3DTerrainCode || o->ObjectID == k3DSkyCode)
            return;
        SelectedObject = o;
        SelectedElement = pick.element;
        // The shape from the pick comes first; the element's own shape serves only when the pick
        // names none.
        PickedShape = pick.shape ? pick.shape : ShapeOf(pick.element);
        HighlightSelection(true);
    } else if (ToolMode == kToolPolygon) {
        SelectPolygon(pick);
    }
}

// Names are compared as text and must match kEditorMenu exactly. Null or an unknown name dims all
// lines.
void CEditor::HighlightMenu(const char* name)
{
    for (int i = 0; i < kEditorMenuLines; ++i)
        MenuLines[i]->set_color(name && std::strcmp(kEditorMenu[i], name) == 0 ? kMenuOn : kMenuOff);
}

// True means that a menu line was hit, even if its command had nothing to do, such as locking
// without a selection; the caller then lets the click go no further. Commands are matched by text,
// so their order in kEditorMenu is free.
bool CEditor::MenuClick(float x, float y)
{
    int hit = -1;
    for (int i = 0; i < kEditorMenuLines; ++i)
        if (!MenuLines[i]->hidden() && MenuLines[i]->hit(x, y)) {
            hit = i;
            break;
        }
    if (hit < 0)
        return false;
    const char* command = kEditorMenu[hit];
    auto is = [command](const char* c) { return std::strcmp(command, c) == 0; };
    if (is("Select Object")) {
        HideList(true);
        ToolMode = kToolSelect;
        HighlightMenu(command);
        // Only the colour and the panel go. SelectedObject stays set, so Delete and the drags with
        // Shift or Ctrl still act on it.
        if (SelectedObject)
            HighlightSelection(false);
    } else if (is("Create Object")) {
        HideList(true);
        HighlightMenu(command);
        ListOffset = 0;
        ShowTypeList();
        ToolMode = kToolCreate;
    } else if (is("Select Poly")) {
        HideList(true);
        ToolMode = kToolPolygon;
        HighlightMenu(command);
        if (SelectedObject)
            HighlightSelection(false);
        ClearSelection();
    } else if (is("Lock Object")) {
        // Without a selection, or with the terrain, the command is ignored and the tool stays as
        // it was.
        if (SelectedObject && !SelectedObject->IsA("C3DTERRAIN")) {
            HideList(true);
            HighlightMenu(command);
            ToolMode = kToolLocked;
        }
    } else if (is("UnLock Object")) {
        if (ToolMode == kToolLocked) {
            HideList(true);
            HighlightMenu("Select Object");
            ToolMode = kToolSelect;
        }
    } else if (is("Toggles")) {
        HideList(true);
        HighlightMenu(command);
        ToolMode = kToolToggles;
        for (int i = 0; i < kEditorToggleCount; ++i)
            ListLines[i]->set_text(kEditorToggles[i]);
        // Set after HideList, which resets the kind, and before ShowListLines, which reads it to
        // decide whether ListOffset applies.
        mListKind = ListKind::Toggles;
        ShowListLines(kEditorToggleCount);
    } else if (is("Save Game")) {
        SetStatus(SaveFromEditor() ? "LEVEL SAVED" : "SAVE FAILED");
    } else if (is("Load Game")) {
        HighlightMenu(command);
        ToolMode = kToolLoad;
        HideList(true);
        // This list does not page: levels beyond the number of lines are not offered, and
        // ListClick takes the line number directly as the registry row.
        const int rows = std::min(LevelRows(), kEditorLines);
        for (int i = 0; i < rows; ++i)
            ListLines[i]->set_text(LevelRegistry()[size_t(i)].file);
        mListKind = ListKind::Levels;
        ShowListLines(rows);
    } else if (is("Delete Object")) {
        DeleteSelection();
    } else if (is("Databases")) {
        HideList(true);
        ToolMode = kToolDatabases;
        int rows = 0;
        while (rows < kEditorLines) {
            // A null name ends the list, and the loop bound stops it when the lines run out first.
            const char* name = GetDatabaseName(rows);
            if (!name)
                break;
            ListLines[rows++]->set_text(name);
        }
        mListKind = ListKind::Databases;
        ShowListLines(rows);
    } else if (is("List Objects")) {
        HideList(true);
        HighlightMenu(command);
        if (SelectedObject) {
            HighlightSelection(false);
            ClearSelection();
        }
        ToolMode = kToolObjectList;
        ListOffset = 0;
        ShowObjectList();
    }
    return true;
}

// Paging counts only for types and objects. With 45 rows and ListOffset at 40, just the first five
// lines can be hit; the other lists start at row 0 whatever ListOffset holds.
void CEditor::ListClick(float x, float y)
{
    // Only the lines that show a row act.
    const int shown = std::min(mListRows - (mListKind == ListKind::Types || mListKind == ListKind::Objects ? ListOffset : 0),
                               kEditorLines);
    int b = -1;
    for (int i = 0; i < shown; ++i)
        if (!ListLines[i]->hidden() && ListLines[i]->hit(x, y)) {
            b = i;
            break;
        }
    if (b < 0)
        return;
    switch (ToolMode) {
    case kToolCreate: {
        if (mListKind != ListKind::Types)
            return;
        const auto registry = ObjectTypeRegistry();
        const size_t row = size_t(ListOffset + b);
        if (row >= size_t(TypeRows()))
            return;
        int32_t code = registry[row].code;
        // The first record bearing the row's name supplies the code, so rows that repeat a name
        // create the same type. Separators and the end record are sorted out only after this.
        for (const ObjectTypeRecord& r : registry)
            if (std::strcmp(r.name, registry[row].name) == 0) {
                code = r.code;
                break;
            }
        if (code == kRegistrySeparator || code == kRegistryEnd)
            return;
        // Looked up before CreateObject, so a second object of a persistent type is never made
        // here.
        if (CGameObject* existing = FindObjectByID(code); existing && existing->Persistent) {
            SetStatus("ONLY ONE OF THESE IN A LEVEL");
            return;
        }
        CGameObject* o = CreateObject(code);
        if (!o) {
            SetStatus("NOT IN THE GAME YET");
            return;
        }
        o->ApplyProperties();
        // A point 300 in front of the camera and 90 below its line of sight, so the new object
        // appears in view.
        const OMedia3DVector p = ViewToWorld(0, -90, 300);
        if (OMediaElement* e = ElementOf(o))
            e->place(p.x, p.y, p.z);
        // The element, the live position and the design position all get the same place. Were the
        // design position left behind, the first edited property would move the object there.
        o->SetPosition(p.x, p.y, p.z);
        o->SetDesignPosition(p.x, p.y, p.z);
        HideList(true);
        HighlightMenu("Select Object");
        ToolMode = kToolSelect;
        break;
    }
    case kToolToggles:
        Toggle(b);
        break;
    case kToolObjectList: {
        CGameObject* o = ListedObject(ListOffset + b);
        // The rows were drawn earlier, and the list of objects may have become shorter since.
        if (!o)
            return;
        HighlightSelection(false);
        ClearSelection();
        SelectedObject = o;
        const OMedia3DVector p = o->GetPosition();
        if (GameViewPort)
            GameViewPort->place(p.x, p.y, p.z);
        SelectedElement = ElementOf(o);
        PickedShape = ShapeOf(SelectedElement);
        ShowProperties(true);
        // An object without an element has nothing to see in the world, so the list stays open for
        // the next choice. Otherwise HideList comes after ShowProperties: in a small mode it shows
        // the panel again only if that call has filled it.
        if (SelectedElement) {
            HighlightMenu("Select Object");
            ToolMode = kToolSelect;
            HideList(true);
        }
        break;
    }
    case kToolLoad: {
        if (mListKind != ListKind::Levels || b >= LevelRows())
            return;
        // Selection and polygon are let go while the old level's objects still exist; EditTick
        // performs the pending swap later.
        HighlightSelection(false);
        ClearSelection();
        RestorePolygon();
        HideList(true);
        ToolMode = kToolSelect;
        HighlightMenu("Select Object");
        // The shell's own swap: the player, HUD and task list stay as they are.
        LoadLevel(LevelRegistry()[size_t(b)].file);
        break;
    }
    default:
        break;
    }
}

// ---- lists

void CEditor::ShowListLines(int rows)
{
    mListRows = rows;
    // Counts the rows that lie before the page. Lines past the last row are hidden below, so text
    // left from an earlier, longer list does not show.
    const int from = (mListKind == ListKind::Types || mListKind == ListKind::Objects) ? ListOffset : 0;
    const int shown = std::clamp(rows - from, 0, kEditorLines);
    for (int i = 0; i < kEditorLines; ++i) {
        if (i < shown)
            ShowLine(ListLines[i]);
        else
            HideLine(ListLines[i]);
    }
    // In a small mode the list takes the property panel's place while it shows.
    if (mCompact && shown > 0 && mShownProperties) {
        for (int i = 0; i < mShownProperties; ++i) {
            HideLine(NameLines[i]);
            HideLine(ValueLines[i]);
        }
    }
}

void CEditor::HideList(bool hide)
{
    if (!hide) {
        ShowListLines(mListRows);
        return;
    }
    for (OMediaStringField* line : ListLines)
        HideLine(line);
    // Read before the reset. ShowProperties at the end must then run after it, because it hides
    // the panel again for as long as mListKind names a list.
    const bool wasShown = mListKind != ListKind::None;
    mListKind = ListKind::None;
    mListRows = 0;
    if (mCompact && wasShown && SelectedObject && mShownProperties)
        ShowProperties(true);
}

void CEditor::ShowTypeList()
{
    const auto registry = ObjectTypeRegistry();
    // Keeps the offset at the start of a page that has rows; 45 types with pages of 20 allow at
    // most 40. An empty registry gives 0.
    ListOffset = std::clamp(ListOffset, 0, std::max(0, ((TypeRows() - 1) / kEditorPage) * kEditorPage));
    for (int i = 0; i < kEditorLines && ListOffset + i < TypeRows(); ++i)
        ListLines[i]->set_text(registry[size_t(ListOffset + i)].name);
    mListKind = ListKind::Types;
    ShowListLines(TypeRows());
}

CGameObject* CEditor::ListedObject(int n) const
{
    if (n < 0)
        return nullptr;
    int i = 0;
    // The counter moves only for listed objects, because && skips i++ for the rest. Row 0 is
    // therefore the first listed object and not the first object.
    return CObjectList::Find([&](CGameObject* o) { return Listed(o) && i++ == n; });
}

void CEditor::ShowObjectList()
{
    // Counted in a pass of its own, because the offset has to be clamped before rows are assigned:
    // after a deletion the page shown may no longer exist.
    int count = 0;
    CObjectList::ForEach([&](CGameObject* o) {
        if (Listed(o))
            ++count;
    });
    ListOffset = std::clamp(ListOffset, 0, count > 0 ? ((count - 1) / kEditorPage) * kEditorPage : 0);
    int n = 0;
    CObjectList::ForEach([&](CGameObject* o) {
        if (!Listed(o))
            return;
        const int line = n++ - ListOffset;
        if (line < 0 || line >= kEditorLines)
            return;
        char name[33];
        NameOfCode(o->ObjectID, name);
        char text[sizeof name + 1 + kTextFieldSize];  // the line cuts it to its own length
        std::snprintf(text, sizeof text, "%s:%.99s", name, o->ObjectTag);
        ListLines[line]->set_text(text);
    });
    mListKind = ListKind::Objects;
    ShowListLines(count);
}

bool CEditor::Toggle(int index)
{
    switch (index) {
    case 0:  // Sky
    case 2:  // Info
    case 3:  // Terrain
        return true;
    case 1:
        if (WorldLayer) {
            float& f = WorldLayer->far_plane;
            // Steps through 5000, 10000, 35000 and 1000. The tests are on ranges, so another
            // starting value joins in as well: 7000 goes to 10000.
            f = f < 5000 ? 5000 : f < 10000 ? 10000 : f < 35000 ? 35000 : 1000;
        }
        return true;
    case 4:
        if (WorldLayer) {
            // Goes round the three fill modes. The world's mode leads and the sky is set to the
            // same one, so the two cannot drift apart; with points the sky is hidden altogether.
            const int mode = (WorldLayer->fill_mode + 1) % 3;
            WorldLayer->fill_mode = mode;
            if (SkyLayer) {
                SkyLayer->fill_mode = mode;
                if (mode == omfm_Points)
                    SkyLayer->flags &= ~kSkyShownBit;
                else
                    SkyLayer->flags |= kSkyShownBit;
            }
        }
        return true;
    default:
        return false;
    }
}

// ---- properties

bool CEditor::PropertyClick(float x, float y)
{
    for (int i = 0; i < mShownProperties; ++i) {
        OMediaStringField* value = ValueLines[i];
        if (value->hidden() || !value->hit(x, y))
            continue;
        if (EditValueLine && EditValueLine != value)
            EditValueLine->end_entry();
        EditValueLine = value;
        // Name and value line are set as a pair, since ApplyProperty finds the property by the
        // text of the name line.
        EditNameLine = NameLines[i];
        if (std::strcmp(value->get_text(), "TRUE") == 0 || std::strcmp(value->get_text(), "FALSE") == 0) {
            // Flipped and applied in the same click, so a truth value never opens for typing.
            value->set_text(std::strcmp(value->get_text(), "TRUE") == 0 ? "FALSE" : "TRUE");
            ApplyProperty();
        } else {
            value->begin_entry();
        }
        return true;
    }
    return false;
}

// Writes the value line's text into the object's own memory through the property record, which
// gives its type, address and size. Then it lets the object react and reads everything back into
// the panel.
void CEditor::ApplyProperty()
{
    if (!SelectedObject || !EditNameLine || !EditValueLine)
        return;
    SObjectProperty* p = SelectedObject->FindProperty(EditNameLine->get_text());
    if (!p || !p->data)
        return;
    const char* text = EditValueLine->get_text();
    switch (p->type) {
    case EDIT_ALPHA: {
        if (p->size == 0)
            break;
        char* field = static_cast<char*>(p->data);
        // A value longer than the line is shown cut: unchanged, it is kept whole.
        const size_t shownMax = EditValueLine->get_max_length();
        if (strnlen(field, p->size) > shownMax && std::strncmp(field, text, shownMax) == 0)
            break;
        // One byte is kept for the terminator: a field of 32 bytes takes at most 31 characters.
        // The rest is cut.
        const size_t n = std::min(std::strlen(text), p->size - 1);
        std::memmove(field, text, n);
        field[n] = 0;
        break;
    }
    case EDIT_BOOL: {
        // Text other than "TRUE", in upper or lower case, counts as false. Fields of four bytes or
        // more are written as an integer, smaller ones in their first byte only.
        const uint8_t v = strcasecmp(text, "TRUE") == 0 ? 1 : 0;
        if (p->size >= 4)
            WriteInteger(p->data, 4, v);
        else if (p->size >= 1)
            std::memcpy(p->data, &v, 1);
        break;
    }
    case EDIT_FLOAT: {
        const double d = std::strtod(text, nullptr);
        const float f = float(d);
        // Both widths are tested, since 1e40 is finite as a double but does not fit a float. The
        // field then keeps its old value, and the panel shows that again.
        if (!std::isfinite(d) || !std::isfinite(f)) {
            SetStatus("NOT A NUMBER: VALUE KEPT");
            break;
        }
        if (p->size >= sizeof f)
            std::memcpy(p->data, &f, sizeof f);
        break;
    }
    case EDIT_SPECIFIC:
    case EDIT_LONG: {
        const long long v = std::strtoll(text, nullptr, 10);  // saturates out of range
        WriteInteger(p->data, p->size, v);
        break;
    }
    default:
        break;
    }
    SelectedObject->ApplyProperties();
    // A typed position or turn shows at once, as a move does.
    const OMedia3DVector at = SelectedObject->GetDesignPosition();
    SelectedObject->SetPosition(at.x, at.y, at.z);
    const OMedia3DVector r = SelectedObject->GetDesignRotation();
    SelectedObject->SetDesignRotation(r.x, r.y, r.z);
    // The line shows what the object now holds.
    EditValueLine->end_entry();
    // Works only because typing was ended just before: ShowProperties leaves a line in entry
    // untouched, and a number that was clamped would still stand there as typed.
    ShowProperties(true);
}

// Filling can run again while the panel is open, as it does after each applied value. Hiding also
// forgets the line being edited, so nothing typed there is applied later.
void CEditor::ShowProperties(bool show)
{
    if (!show) {
        for (int i = 0; i < mShownProperties; ++i) {
            HideLine(NameLines[i]);
            ValueLines[i]->end_entry();
            HideLine(ValueLines[i]);
        }
        mShownProperties = 0;
        EditNameLine = EditValueLine = nullptr;
        return;
    }
    if (!SelectedObject)
        return;
    // Lines of an earlier, longer panel go.
    const int before = mShownProperties;
    int n = 0;
    for (const SObjectProperty* p = SelectedObject->FirstProperty(); p && n < kEditorLines; p = p->next, ++n) {
        NameLines[n]->set_text(p->name);
        char value[OMediaStringField::kMaxText + 1] = "";
        omt_TextEntryKind kind = omt_TextEntryKind::None;
        size_t capacity = OMediaStringField::kMaxText;
        switch (p->type) {
        case EDIT_ALPHA:
            // The length is measured within the field's size, so a text that fills its field
            // without a terminator is not read past its end.
            if (p->data && p->size)
                std::snprintf(value, sizeof value, "%.*s", int(strnlen(static_cast<const char*>(p->data), p->size)),
                              static_cast<const char*>(p->data));
            kind = omt_TextEntryKind::Text;
            // Typing is limited to what ApplyProperty can store: the field without its terminator,
            // or nothing for a field of size 0.
            capacity = p->size ? std::min(p->size - 1, capacity) : 0;
            break;
        case EDIT_BOOL:
            // The first byte decides. ApplyProperty writes 1 or 0, and on a little-endian machine
            // that byte comes first even in a four-byte field.
            std::snprintf(value, sizeof value, "%s", p->data && ReadInteger(p->data, std::min<size_t>(p->size, 1)) ? "TRUE" : "FALSE");
            break;
        case EDIT_FLOAT:
            if (p->data && p->size >= sizeof(float)) {
                float f;
                std::memcpy(&f, p->data, sizeof f);
                std::snprintf(value, sizeof value, "%f", double(f));
            }
            kind = omt_TextEntryKind::Float;
            break;
        case EDIT_SPECIFIC:
        case EDIT_LONG:
            if (p->data)
                std::snprintf(value, sizeof value, "%lld", ReadInteger(p->data, p->size));
            kind = omt_TextEntryKind::Integer;
            break;
        default:
            break;
        }
        OMediaStringField* line = ValueLines[n];
        // A line being typed in keeps its text. For the others the limit is first raised to the
        // full length, so that a shorter one left from an earlier property cannot cut the new
        // value, and then lowered to this property's own.
        if (line != EditValueLine || !line->in_entry()) {
            line->set_max_length(OMediaStringField::kMaxText);
            line->set_text(value);
            line->set_max_length(capacity);
        }
        line->set_entry_kind(kind);
        if (n < mPropertyRows) {
            ShowLine(NameLines[n]);
            ShowLine(line);
        } else {
            HideLine(NameLines[n]);
            HideLine(line);
        }
    }
    for (int i = n; i < before; ++i) {
        HideLine(NameLines[i]);
        ValueLines[i]->end_entry();
        HideLine(ValueLines[i]);
    }
    // Counts the filled rows, including those beyond mPropertyRows that stay hidden, so later
    // hiding and entry handling reach them all.
    mShownProperties = n;
    // In a small mode an open list has the space, so the panel is filled but kept hidden; HideList
    // shows it when the list closes.
    if (mCompact && mListKind != ListKind::None && mListRows > 0)
        for (int i = 0; i < n; ++i) {
            HideLine(NameLines[i]);
            HideLine(ValueLines[i]);
        }
}

// The font is loaded first because each new line is given EditorFont as it stands at that moment.
// The layout follows once all lines exist, since it places every one of them.
void CEditor::InitEditorLines()
{
    LoadEditorFont();
    for (int i = 0; i < kEditorLines; ++i)
        ListLines[i] = NewLine("Empty now", 0, 0);
    for (int i = 0; i < kEditorMenuLines; ++i)
        MenuLines[i] = NewLine(kEditorMenu[i], 0, 0);
    for (int i = 0; i < kEditorLines; ++i) {
        NameLines[i] = NewLine("", 0, 0);
        ValueLines[i] = NewLine("", 0, 0);
    }
    LayOutLines();
    HighlightMenu("Select Object");
    ToolMode = kToolSelect;
    MoveFactor = 100.0f;
    ListOffset = 0;
}
