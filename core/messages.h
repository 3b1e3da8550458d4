/*
 * Keeps the wording the handlers share in one place, as pointers to string literals that last for
 * the whole run and need no freeing. Only levelNotSaved builds its text at run time, because it
 * carries a reason. Numbers inside the texts are plain characters and do not follow the constants
 * they repeat.
 */
#pragma once
// The game's own texts, exactly as the player reads them.

#include <string>

namespace tovrik::msg {

inline constexpr const char* NoRelatedFile = "No related file!";
inline constexpr const char* TracingOver = "Tracing over!";
inline constexpr const char* TestOver = "Test over!";
inline constexpr const char* Congratulations = "Congratulations!";
inline constexpr const char* InvalidPosition = "Invalid position!";
inline constexpr const char* OtherLevelNotFound =
    "File of this level not found. You can download it from ADD-ONS on Orvanta website.";
inline constexpr const char* NoSelfLevels = "File of self-edited levels not found. Please edit a new one!";
inline constexpr const char* SelfLevelNotFound = "File of this level not found. Please make sure you have edited it!";
inline constexpr const char* SolutionsNotFound =
    "File of the solutions not found. You can download it from ADD-ONS on Orvanta website.";
inline constexpr const char* SetManPosition = "Please set the initial position of the man!";
inline constexpr const char* ObjectsNotEqualGoals = "Total objects are not equal to total goals!";
inline constexpr const char* SaveEditedLevel = "Save the edited level?";
inline constexpr const char* SelectLevel = "Please select the level:";

// Our own messages for failures the player must know of.
inline constexpr const char* SolutionNotSaved =
    "The solution of this level could not be saved in the game directory.";
// `why` says what the game directory answered ("Permission denied", ...).
inline std::string levelNotSaved(const std::string& why) {
    // With `why` as "Permission denied" the middle reads "in the game directory (Permission
    // denied)." The last sentence is true only if the caller leaves the level in the editor.
    return "The edited level could not be saved in the game directory (" + why + "). It is still in the editor.";
}
// Worded apart from the not-found texts, so a read failure does not send the player off to
// download or edit the file again.
inline constexpr const char* LevelFileUnreadable = "The file of this level could not be read.";
inline constexpr const char* SolutionUnreadable = "The file of the solutions could not be read.";
// 32767 is the largest std::int16_t, the type of TracePos in PlayState.
inline constexpr const char* SolutionTooLong =
    "The file of the solutions holds more than 32767 moves and cannot be replayed.";
inline constexpr const char* ProgressNotKept =
    "The settings file cannot be written: the levels you reach and the levels you edit cannot be counted in it.";
// The number repeats LastSelfLevelNumber in core/game_state.h; change both together.
inline constexpr const char* SelfLevelsFull =
    "No more self-edited levels can be numbered: 32767 is the last number. The edited level is still in the editor.";
inline constexpr const char* PictureMissing = "A picture of the game is missing; the game may look wrong.";

}  // namespace tovrik::msg
