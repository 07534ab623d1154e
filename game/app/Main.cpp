// Program entry: the data files are found relative to the program, so its folder becomes the
// working folder before anything else happens.
#include "game/app/DataCheck.h"
#include "game/app/QelReal.h"
#include "game/core/BuildDefaults.h"
#include "platform/Platform.h"
#include "toolkit/render/OMediaRenderContext.h"

int main(int argc, char** argv)
{
    platform::QuietLibraryDiagnostics();
    platform::PinTimeZone();
    omt_SizeRasteriser(ScreenWidth, ScreenHeight);
    OMediaStoreStartInfo(argc, argv);
    const std::string folder = platform::FolderOfProgramPath(platform::ProgramPath());
    platform::SetWorkingFolder(folder);
    ReportMissingData(folder);  // the game starts all the same, as it always did
    return RunGame();
}
