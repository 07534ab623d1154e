// The demo's talking character: Arvo on the story level, his six sequences under "ASE\" (a tall
// figure in a long coat and a hat, moving in poses of his own), his texture, his patrol points
// P1 -> P2 -> P3, and the conversation he starts when he meets Tobin, with its generated voices
// ("omt/arvo1b.omt").
#pragma once
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tools/mkdemo/DemoLevels.h"
#include "tools/mkdemo/FigureKit.h"

class OMediaOmtWriter;

namespace mkdemo {

/// Arvo's conversation: its voice database and clips (Arvo speaks, Tobin answers).
inline constexpr const char* kArvoVoices = "arvo1b.omt";
inline constexpr int32_t kArvoClip = 1, kArvoAnswerClip = 2;

/// One of Arvo's sequence files and its frame count.
using CharacterSequenceFile = FigureSequenceFile;
std::vector<CharacterSequenceFile> ArvoSequenceFiles();
/// The ASE text of one sequence; empty for a name not in the list.
std::string ArvoSequenceAse(const std::string& file);

/// The files MakeCharacterData writes, relative to the program folder.
std::vector<std::string> CharacterFiles();
/// Writes Arvo's sequences, his texture and the conversation's voices.
bool MakeCharacterData(const std::filesystem::path& out, std::ostream& log, std::string* error);
/// The patrol point's edit icon in "icons.omt".
inline constexpr int32_t kPatrolPointIcon = 6;
/// Adds the characters' edit icons to the icon database being written.
void AddCharacterIcons(OMediaOmtWriter& w);
/// Arvo, his three patrol points and his conversation, for the story level.
std::vector<DemoObject> StoryLevelCharacters();

}  // namespace mkdemo
