# cmake -DCHECK=layers.cmake -DFIXTURE=<fixture folder> -P fixture_check.cmake
# The layers check run over its fixture must name exactly the lines marked
# "caught", the two faults of the fixture's table, its stray source and its
# graph, and count the two arrows that run back up.
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${FIXTURE} -DTABLE=${FIXTURE}/layers.md -DDRAW=ON -P ${CHECK}
  RESULT_VARIABLE _result OUTPUT_VARIABLE _out ERROR_VARIABLE _report)
if(_result EQUAL 0)
  message(FATAL_ERROR "the layers check let its whole fixture through:\n${_report}")
endif()
set(_wrong "")
foreach(_expected
    "`render/` (layer 2) may include `core/`, a layer above it (3)"
    "`core/` may include `ports/`, which is no folder of the table"
    "stray/loose.cpp: in no folder of the table"
    "the graph under \"The graph the includes draw\" is not the one the includes draw"
    "2  render -> core (up), model"
    "2 folder-level arrows run back up the layers")
  string(FIND "${_report}" "${_expected}" _at)
  if(_at EQUAL -1)
    list(APPEND _wrong "not said: ${_expected}")
  endif()
endforeach()
file(GLOB_RECURSE _sources RELATIVE ${FIXTURE} ${FIXTURE}/*.h ${FIXTURE}/*.cpp)
foreach(_src IN LISTS _sources)
  file(STRINGS ${FIXTURE}/${_src} _lines)
  set(_number 0)
  foreach(_l IN LISTS _lines)
    math(EXPR _number "${_number} + 1")
    string(FIND "${_report}" "${_src}:${_number}:" _at)
    if(_l MATCHES "// caught$" AND _at EQUAL -1)
      list(APPEND _wrong "not caught, ${_src}:${_number}: ${_l}")
    elseif(NOT _l MATCHES "// caught$" AND NOT _at EQUAL -1)
      list(APPEND _wrong "caught though allowed, ${_src}:${_number}: ${_l}")
    endif()
  endforeach()
endforeach()
if(_wrong)
  list(JOIN _wrong "\n  " _text)
  message(FATAL_ERROR "${_text}\nthe check said:\n${_report}")
endif()
message(STATUS "every include the fixture's layers forbid is caught, every allowed one passes")
