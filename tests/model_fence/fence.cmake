# cmake -DCXX=... -DCOMMANDS=compile_commands.json -DSOURCE=... -DROOT=... -DFOLDER=...
#       -DFORBIDDEN=h1|h2 -DWORK_DIR=... -P fence.cmake
# The compiler as the check: with the include flags the build gives the
# folder, its own headers build and the forbidden ones are not found. What
# each include line may name is the layers test's work (tests/layers).
string(REPLACE "|" ";" _forbidden "${FORBIDDEN}")

# The include flags of the folder's source as the build compiles it.
file(READ ${COMMANDS} _json)
string(JSON _n LENGTH "${_json}")
math(EXPR _last "${_n} - 1")
set(_command "")
foreach(_i RANGE ${_last})
  string(JSON _file GET "${_json}" ${_i} file)
  if(_file STREQUAL SOURCE)
    string(JSON _command GET "${_json}" ${_i} command)
    break()
  endif()
endforeach()
if(_command STREQUAL "")
  message(FATAL_ERROR "${SOURCE} is not in ${COMMANDS}")
endif()
separate_arguments(_args UNIX_COMMAND "${_command}")
set(_flags -std=c++20 -fsyntax-only)
set(_take_next FALSE)
foreach(_a IN LISTS _args)
  if(_take_next)
    list(APPEND _flags "${_a}")
    set(_take_next FALSE)
  elseif(_a MATCHES "^-(I|isystem|iquote)$")
    list(APPEND _flags "${_a}")
    set(_take_next TRUE)
  elseif(_a MATCHES "^-(I|isystem|iquote).")
    list(APPEND _flags "${_a}")
  endif()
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

# The folder's own headers must build, or the probes below prove nothing.
file(GLOB _headers RELATIVE ${FOLDER} ${FOLDER}/*.h)
file(RELATIVE_PATH _name ${ROOT} ${FOLDER})
foreach(_h IN LISTS _headers)
  probe("\"${_name}/${_h}\"" _ok)
  if(NOT _ok)
    message(FATAL_ERROR "${_name}/${_h} does not build with the flags of ${SOURCE}")
  endif()
endforeach()

foreach(_h IN LISTS _forbidden)
  if(_h MATCHES "^<")
    probe("${_h}" _ok)
  else()
    probe("\"${_h}\"" _ok)
  endif()
  if(_ok)
    message(FATAL_ERROR "a source in ${_name}/ can include ${_h}")
  endif()
endforeach()

message(STATUS "the fence of ${_name}/ holds")
