# Runs while installing: writes the desktop entry with the launcher's full
# path under the prefix chosen now (DESTDIR only stages, so it is left out).
function(tovrik_under_prefix out dir)
  if(IS_ABSOLUTE "${dir}")
    set(${out} "${dir}" PARENT_SCOPE)
  else()
    set(${out} "${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
  endif()
endfunction()
tovrik_under_prefix(_bindir "${TOVRIK_BINDIR}")
# A relative --prefix is taken from the folder the install was started in.
get_filename_component(_bindir "${_bindir}" ABSOLUTE BASE_DIR "$ENV{PWD}")
tovrik_under_prefix(_appdir "${TOVRIK_APPDIR}")
set(_exec "${_bindir}/tovrik")
# A path with characters the Exec key reserves is quoted, and the quoted
# string escaped once more as every desktop entry value is.
if(_exec MATCHES "[^A-Za-z0-9/._+-]")
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" _exec "${_exec}")
  string(REPLACE "\\" "\\\\" _exec "\"${_exec}\"")
endif()
set(TOVRIK_EXEC "${_exec}")
# One file per destination, so installs to several prefixes never mix.
string(MD5 _key "$ENV{DESTDIR}${_appdir}")
set(_entry "${TOVRIK_STAGE}/${_key}/${TOVRIK_APP_ID}.desktop")
configure_file("${TOVRIK_DESKTOP_IN}" "${_entry}" @ONLY)
file(INSTALL DESTINATION "${_appdir}" TYPE FILE FILES "${_entry}")
