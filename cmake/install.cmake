# Installing. Every destination is relative to the install prefix, so the
# prefix can still be chosen when installing (cmake --install --prefix P) or
# staged (DESTDIR=D), and the launcher finds the rest from where it lies:
#   bin/tovrik                    the launcher, the command a player types
#   libexec/tovrik/tovrik         the game program itself
#   share/games/tovrik/           the shipped data files
#   share/games/tovrik/solutions/ the solutions add-on (tovrik --add-solutions)
#   share/applications, share/metainfo, share/icons, share/man, share/doc
# The shipped files lie under games/, where Debian keeps a game's data, and so
# apart from the player's game directory even for --prefix ~/.local, whose
# share/ is the data home: there share/tovrik is the game directory itself,
# which an install would write over and an uninstall empty.

set(TOVRIK_APP_ID example.orvanta.Tovrik)
set(TOVRIK_INSTALL_GAMEDIR ${CMAKE_INSTALL_LIBEXECDIR}/tovrik)
set(TOVRIK_INSTALL_DATA ${CMAKE_INSTALL_DATADIR}/games/tovrik)

# The launcher's way from its own folder to <dir>; an absolute <dir> stays absolute.
function(tovrik_path_from_bindir out dir)
  if(IS_ABSOLUTE "${dir}")
    set(${out} "${dir}" PARENT_SCOPE)
  elseif(IS_ABSOLUTE "${CMAKE_INSTALL_BINDIR}")
    set(${out} "${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
  else()
    file(RELATIVE_PATH _rel "/prefix/${CMAKE_INSTALL_BINDIR}" "/prefix/${dir}")
    set(${out} "${_rel}" PARENT_SCOPE)
  endif()
endfunction()
tovrik_path_from_bindir(TOVRIK_REL_DATA "${TOVRIK_INSTALL_DATA}")
tovrik_path_from_bindir(TOVRIK_REL_GAME "${TOVRIK_INSTALL_GAMEDIR}/tovrik")

set(_staged ${CMAKE_BINARY_DIR}/install)
configure_file(tools/scripts/tovrik-launcher.sh ${_staged}/tovrik @ONLY)
install(PROGRAMS ${_staged}/tovrik DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET tovrik)
  install(TARGETS tovrik RUNTIME DESTINATION ${TOVRIK_INSTALL_GAMEDIR})
endif()
install(FILES ${TOVRIK_DATA_FILES} DESTINATION ${TOVRIK_INSTALL_DATA})
# A folder of its own, which the launcher does not copy by itself: a player
# asks for the solutions of the levels.
file(GLOB TOVRIK_SOLUTION_FILES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/assets/solutions/tvksol.*)
install(FILES ${TOVRIK_SOLUTION_FILES} DESTINATION ${TOVRIK_INSTALL_DATA}/solutions)

# The desktop entry names the launcher by its full path, which is known only
# once the prefix is: it is written while installing.
install(CODE "
  set(TOVRIK_DESKTOP_IN \"${CMAKE_CURRENT_SOURCE_DIR}/assets/tovrik.desktop.in\")
  set(TOVRIK_STAGE \"${_staged}/desktop\")
  set(TOVRIK_APP_ID \"${TOVRIK_APP_ID}\")
  set(TOVRIK_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
  set(TOVRIK_APPDIR \"${CMAKE_INSTALL_DATADIR}/applications\")
")
install(SCRIPT cmake/desktop_entry.cmake)
install(FILES assets/${TOVRIK_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(_size 32 48 64 128 256)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/assets/icons/tovrik-${_size}.png)
    install(FILES assets/icons/tovrik-${_size}.png
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps RENAME tovrik.png)
  endif()
endforeach()

# Manual pages and the change log, compressed as Debian keeps them.
find_program(GZIP_PROGRAM gzip)
foreach(_doc assets/tovrik.6 tools/levels/tovrik-levels.1 assets/changelog)
  get_filename_component(_name ${_doc} NAME)
  if(_name STREQUAL "changelog")
    set(_dest ${CMAKE_INSTALL_DOCDIR})
  else()
    string(REGEX REPLACE ".*\\." "" _section ${_name})
    set(_dest ${CMAKE_INSTALL_MANDIR}/man${_section})
  endif()
  if(GZIP_PROGRAM)
    add_custom_command(OUTPUT ${_staged}/${_name}.gz
      COMMAND ${GZIP_PROGRAM} -9nc ${CMAKE_CURRENT_SOURCE_DIR}/${_doc} > ${_staged}/${_name}.gz
      DEPENDS ${_doc} VERBATIM)
    list(APPEND _compressed ${_staged}/${_name}.gz)
    install(FILES ${_staged}/${_name}.gz DESTINATION ${_dest})
  else()
    install(FILES ${_doc} DESTINATION ${_dest})
  endif()
endforeach()
add_custom_target(compressed_docs ALL DEPENDS ${_compressed})

install(FILES README.md assets/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package: tools/scripts/package.sh (cpack -G DEB in a build for
# /usr with the commands in games/, where Debian keeps its games).
set(CPACK_PACKAGE_NAME tovrik)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Orvanta)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "crate-pushing puzzle game")
set(CPACK_PACKAGE_DESCRIPTION "A man on a grid of 20 by 14 cells pushes crates, one at a time, onto the goals.
Numbered levels, solutions kept and replayed step by step, a mouse-driven
level editor, levels from elsewhere, seven sceneries, two characters, sound
effects and music.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Orvanta <support@orvanta.example>")
if(CMAKE_INSTALL_BINDIR STREQUAL "games")
  set(CPACK_DEBIAN_PACKAGE_SECTION games)
else()
  set(CPACK_DEBIAN_PACKAGE_SECTION misc)
endif()
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.orvanta.example/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The music's synthesizer is loaded at run time, so the computed dependencies miss it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libfluidsynth3")
# The music needs a General MIDI sound font; without one the game stays silent.
# The web pages and mail links of the Help menu and the About window open
# through xdg-open; without it they do nothing.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "timgm6mb-soundfont | fluid-soundfont-gm, xdg-utils")
include(CPack)
