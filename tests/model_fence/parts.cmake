# cmake -DFOLDERS=core|files -DROOT=... -P parts.cmake
# cmake -DFILES=a.cpp|b.cpp -P parts.cmake
# A handler reaches the game's state only through the parts it binds in its
# first lines; through `game` itself only the ports and the random generator.
# Every reference to the whole state is called `game`, and nothing holds it
# under another name: no pointer, no `auto`, no cast, no second reference, no
# type deduced from it, so `auto& whole = game; whole.Board` is caught as
# surely as `game.Board`.
#
# Each code line (comments and texts left out) loses the uses the convention
# allows; any `game` or `GameState` left over is a way round it:
#   GameState& game                         the handler's parameter
#   GameState&)                             a handler's type, e.g. void (*)(GameState&)
#   game.ports, game.random                 the world and the dice
#   Part& name = game;                      binding a part (const or not)
#   (game)  (game,  , game)  , game,        handing the whole state on to a handler
#   [&game]  [&game, ...]  [..., &game]     a lambda that calls a handler later
#   struct GameState :                      the state's own definition
# Type templates and `auto` parameters are refused too: `game` handed to one
# arrives under another name.
set(_parts "Canvas|PlayState|FilesState|MenuState|WindowsState|MusicState")

set(_files "")
if(DEFINED FILES)
  string(REPLACE "|" ";" _files "${FILES}")
else()
  string(REPLACE "|" ";" _folders "${FOLDERS}")
  foreach(_folder IN LISTS _folders)
    file(GLOB _sources ${ROOT}/${_folder}/*.cpp ${ROOT}/${_folder}/*.h)
    list(APPEND _files ${_sources})
  endforeach()
endif()

set(_bad "")
foreach(_f IN LISTS _files)
  if(DEFINED ROOT)
    file(RELATIVE_PATH _rel ${ROOT} ${_f})
  else()
    get_filename_component(_rel ${_f} NAME)
  endif()
  # Read whole and cut at the line ends by hand: a list would split a line at
  # each ';' and join lines at a '\' or an open '['.
  file(READ ${_f} _text)
  string(REPLACE "\\" "@BS@" _text "${_text}")
  string(REPLACE ";" "@SC@" _text "${_text}")
  string(REPLACE "[" "@LB@" _text "${_text}")
  string(REPLACE "]" "@RB@" _text "${_text}")
  string(REPLACE "\n" ";" _lines "${_text}")
  set(_number 0)
  set(_inBlock FALSE)
  foreach(_l IN LISTS _lines)
    math(EXPR _number "${_number} + 1")
    set(_code "${_l}")
    # Block comments, texts and line comments say nothing the compiler sees.
    if(_inBlock)
      if(_code MATCHES "\\*/")
        string(REGEX REPLACE "^.*\\*/" "" _code "${_code}")
        set(_inBlock FALSE)
      else()
        continue()
      endif()
    endif()
    string(REGEX REPLACE "@BS@." "" _code "${_code}")
    string(REGEX REPLACE "\"[^\"]*\"" "\"\"" _code "${_code}")
    string(REGEX REPLACE "'[^']*'" "''" _code "${_code}")
    string(REGEX REPLACE "/\\*[^*]*\\*+([^/*][^*]*\\*+)*/" " " _code "${_code}")
    if(_code MATCHES "/\\*")
      string(REGEX REPLACE "/\\*.*$" "" _code "${_code}")
      set(_inBlock TRUE)
    endif()
    string(REGEX REPLACE "//.*$" "" _code "${_code}")

    set(_why "")
    if(_code MATCHES "template[ \t]*<[^>]*(class|typename)")
      set(_why "a type template")
    elseif(_code MATCHES "[(,][ \t]*(const[ \t]+)?auto[ \t]*(&|&&|\\*)?[ \t]*[A-Za-z_][A-Za-z_0-9]*[ \t]*[,)]")
      set(_why "an auto parameter")
    endif()

    # Take away what the convention allows ...
    string(REGEX REPLACE "(const[ \t]+)?GameState[ \t]*&[ \t]*game([^A-Za-z_0-9]|$)" " \\2" _rest "${_code}")
    string(REGEX REPLACE "GameState[ \t]*&[ \t]*\\)" ")" _rest "${_rest}")
    string(REGEX REPLACE "^[ \t]*struct[ \t]+GameState[ \t]*:" "" _rest "${_rest}")
    string(REGEX REPLACE "(^|[^A-Za-z_0-9.>:])game\\.(ports|random)([^A-Za-z_0-9]|$)" "\\1 \\3" _rest "${_rest}")
    string(REGEX REPLACE "^[ \t]*(const[ \t]+)?(${_parts})[ \t]*&[ \t]*[A-Za-z_][A-Za-z_0-9]*[ \t]*=[ \t]*game[ \t]*@SC@" "" _rest "${_rest}")
    # ... handing it on, but not through a helper that would give it back.
    if(NOT _rest MATCHES "(decltype|ref|cref|addressof|move|forward|as_const)[ \t]*\\([ \t]*game")
      string(REGEX REPLACE "([(,][ \t]*)game([ \t]*[),])" "\\1 \\2" _rest "${_rest}")
      string(REGEX REPLACE "([(,][ \t]*)game([ \t]*[),])" "\\1 \\2" _rest "${_rest}")
    endif()
    string(REGEX REPLACE "(@LB@|,)([ \t]*)&game([ \t]*)(@RB@|,)" "\\1\\2 \\3\\4" _rest "${_rest}")
    string(REGEX REPLACE "(@LB@|,)([ \t]*)&game([ \t]*)(@RB@|,)" "\\1\\2 \\3\\4" _rest "${_rest}")

    if(_why STREQUAL "" AND _rest MATCHES "(^|[^A-Za-z_0-9])(game|GameState)([^A-Za-z_0-9]|$)")
      set(_why "the whole state held or reached past its parts")
    endif()
    if(NOT _why STREQUAL "")
      string(STRIP "${_l}" _shown)
      list(APPEND _bad "${_rel}:${_number}: ${_why}: ${_shown}")
    endif()
  endforeach()
endforeach()
if(_bad)
  list(JOIN _bad "\n  " _text)
  string(REPLACE "@SC@" ";" _text "${_text}")
  string(REPLACE "@LB@" "[" _text "${_text}")
  string(REPLACE "@RB@" "]" _text "${_text}")
  string(REPLACE "@BS@" "\\" _text "${_text}")
  message(FATAL_ERROR "state reached past the parts a handler binds:\n  ${_text}")
endif()
message(STATUS "every handler binds the parts it touches")
