#pragma once
// The names of the files the game keeps in its directory and beside it, in
// one place for the game, the level tool and the sound and music back end.

#include <string>

namespace tovrik {

// Shipped with the game.
inline constexpr const char* LevelFileName = "tovrik.tvk";
inline constexpr const char* HelpFileName = "tovrik.hlp";
inline constexpr const char* FirstPieceFile = "TOVRIK1.MID";
inline constexpr const char* SecondPieceFile = "TOVRIK2.MID";
inline constexpr const char* MoveSoundFile = "TVKMOVE.WAV";
inline constexpr const char* GoalSoundFile = "TVKGOAL.WAV";
inline constexpr const char* UndoSoundFile = "TVKUNDO.WAV";
inline constexpr const char* WinSoundFile = "TVKWIN.WAV";

// Made by the player: a level's file is its kind's prefix and its name
// (a number for self-edited levels the game numbers itself).
inline constexpr const char* SelfLevelPrefix = "self.";
inline constexpr const char* OtherLevelPrefix = "other.";
inline constexpr const char* OriginalSolutionPrefix = "tvksol.";
inline constexpr const char* SelfSolutionPrefix = "selfsol.";
inline constexpr const char* OtherSolutionPrefix = "othersol.";

inline std::string selfLevelFile(const std::string& name) { return SelfLevelPrefix + name; }
inline std::string otherLevelFile(const std::string& name) { return OtherLevelPrefix + name; }

// The profile: this file in this folder of the settings' home.
inline constexpr const char* ProfileFolder = "tovrik";
inline constexpr const char* ProfileFileName = "tovrik.ini";

// A safe write's file until it takes the place of the one it replaces.
inline constexpr const char* PartFilePrefix = ".tovrik-";
inline constexpr const char* PartFileSuffix = ".part";

}  // namespace tovrik
