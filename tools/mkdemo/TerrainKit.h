// Building blocks of the demo terrains: floors, boxes, prisms and roofs as mesh pieces in the game's
// axes (y up, corners clockwise seen from the front), and painted texture tiles.
#pragma once
#include <cstdint>
#include <functional>

#include "tools/mkdemo/AseWriter.h"
#include "toolkit/assets/OMediaCanvas.h"

namespace mkdemo {

using V = OMedia3DVector;

// ---- colours and noise, the same on every run
uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed);
/// Packs a colour, each channel clamped to 0..255.
uint32_t Argb(int a, int r, int g, int b);

/// A size x size picture painted pixel by pixel (x, y from the top-left).
omt_Ref<OMediaCanvas> Paint(int size, const std::function<uint32_t(int x, int y)>& pixel);
/// A tile of one colour with per-pixel grain; `stripes` adds that many horizontal waves.
omt_Ref<OMediaCanvas> Tile(int size, int r, int g, int b, int grain, uint32_t seed, float stripes = 0, float shift = 0);

// ---- mesh pieces
/// A quad whose front faces `outward`: the corners are taken in reverse when they face away from it.
void FacingQuad(AseMesh& m, V a, V b, V c, V d, int mtl, V outward);
/// The same quad cut into a grid of pieces of at most `tile` a side, each mapped onto the whole
/// texture, so a big face keeps the texture's scale. The quad must be a parallelogram.
void TiledQuad(AseMesh& m, V a, V b, V c, V d, int mtl, float tile, V outward);
/// A triangle whose front faces `outward`.
void FacingTri(AseMesh& m, V a, V b, V c, int mtl, V outward);

/// An upward quad over the x/z rectangle at height y0 (x0 side) to y1 (x1 side).
void Ground(AseMesh& m, float x0, float z0, float x1, float z1, float y0, float y1, int mtl);
/// cols x rows upward cells of edge `cell` from (x0, z0) at height y; `mtl` (i along x, j along z)
/// picks each cell's material.
void FloorGrid(AseMesh& m, float x0, float z0, int cols, int rows, float cell, float y,
               const std::function<int(int i, int j)>& mtl);
/// A box between two corners, faces out and tiled at `tile`; its top in `topMtl` (-1: `mtl`).
void TiledBox(AseMesh& m, V lo, V hi, int mtl, float tile, int topMtl = -1);
/// An upright prism of `sides` faces round (cx, cz) from y0 to y1, capped at both ends (in
/// `capMtl`, -1: `mtl`); its sides tiled at `tile`.
void Prism(AseMesh& m, float cx, float cz, float radius, float y0, float y1, int sides, int mtl, int capMtl = -1,
           float tile = 400);
/// A ridge roof over the x/z rectangle, eaves at y, ridge along x `rise` higher; gable ends in `endMtl`.
void GableRoof(AseMesh& m, float x0, float z0, float x1, float z1, float y, float rise, int mtl, int endMtl);

}  // namespace mkdemo
