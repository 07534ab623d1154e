// Program entry: the data files are found relative to the program, so its folder becomes the
// working folder before anything else happens.
#include "game/app/QelReal.h"
#include "platform/Platform.h"

int main(int argc, char** argv)
{
    OMediaStoreStartInfo(argc, argv);
    platform::SetWorkingFolder(platform::FolderOfProgramPath(platform::ProgramPath()));
    RunGame();
    return 0;
}
