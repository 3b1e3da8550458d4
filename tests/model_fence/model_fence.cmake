# cmake -DCXX=... -DINCLUDES=a|b -DMODEL_DIR=... -DWORK_DIR=... -P model_fence.cmake
string(REPLACE "|" ";" _dirs "${INCLUDES}")
set(_flags -std=c++20 -fsyntax-only)
foreach(_d IN LISTS _dirs)
  list(APPEND _flags "-I${_d}")
endforeach()
file(MAKE_DIRECTORY ${WORK_DIR})

# Compiles one probe that includes <header>; sets <out> to TRUE when it builds.
function(probe header out)
  string(MAKE_C_IDENTIFIER "${header}" _id)
  set(_src ${WORK_DIR}/${_id}.cpp)
  file(WRITE ${_src} "#include ${header}\nint main() { return 0; }\n")
  execute_process(COMMAND ${CXX} ${_flags} ${_src}
    RESULT_VARIABLE _rc OUTPUT_VARIABLE _o ERROR_VARIABLE _e)
  if(_rc EQUAL 0)
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# The model's own headers must build, or the probes below prove nothing.
foreach(_h "\"model/step_rules.h\"" "\"model/level_record.h\"" "\"model/surface.h\"")
  probe(${_h} _ok)
  if(NOT _ok)
    message(FATAL_ERROR "the model header ${_h} does not build on the model's include root")
  endif()
endforeach()

foreach(_h "\"core/game_state.h\"" "\"platform/ports.h\"" "\"render/tiles.h\""
           "\"shell/menus.h\"" "\"editor/edit_bar.h\"" "\"files/replay.h\""
           "<QtCore/QString>" "<QString>")
  probe(${_h} _ok)
  if(_ok)
    message(FATAL_ERROR "a model source can include ${_h}")
  endif()
endforeach()

# A path that climbs out of model/ would get round the include root.
file(GLOB _sources ${MODEL_DIR}/*.h ${MODEL_DIR}/*.cpp)
foreach(_f IN LISTS _sources)
  file(STRINGS ${_f} _lines REGEX "^[ \t]*#[ \t]*include")
  foreach(_l IN LISTS _lines)
    if(NOT _l MATCHES "^[ \t]*#[ \t]*include[ \t]*(<[a-z_]+>|\"model/[a-z_]+\\.h\")")
      message(FATAL_ERROR "${_f}: ${_l} reaches outside the model")
    endif()
  endforeach()
endforeach()
message(STATUS "the model fence holds")
