// The demo data generator: every file the game reads, made from code and small text sources,
// byte for byte the same on every run. The `mkdemo` program is a thin shell around Generate.
#pragma once
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace mkdemo {

/// Writes the data set into `outDir` (the program folder): "alpha.omt" beside the programs,
/// databases under "omt/", box-figure animations under "ASE/" and their textures under "png/".
/// Sources that go through the packer (manifests, ASE and PNG files) are written under `srcDir`.
bool Generate(const std::string& outDir, const std::string& srcDir, std::ostream& log, std::string* error);

/// Every file Generate writes into the program folder, relative to it.
std::vector<std::string> OutputFiles();

/// The id of each glyph canvas of "alpha.omt" and the character it shows (' ' for a space).
struct GlyphId {
    int id;
    char c;
    int size;  ///< 1 small, 2 medium, 3 large, 4 big space, 5 timer
};
std::vector<GlyphId> GlyphIds();

/// The start-up pictures of "omt/splash.omt" in the order they show: canvas id, name, the words
/// (lines split at '\n') and the colour of their letters, which nothing else in the picture uses.
struct SplashScreen {
    int id;
    const char* name;
    std::string text;
    uint32_t ink;
};
std::vector<SplashScreen> SplashScreens();

int Main(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace mkdemo
