# What `cmake --install` puts under the prefix, and the Debian package `cpack -G DEB` makes of it.
#   bin/raidline
#   share/raidline/                 the assets the game reads (Resources/, Scenes/, config/, anim/,
#                                   fonts/); the game finds them from its own folder, so the
#                                   prefix can be moved
#   share/doc/raidline/             the licences (LICENSE, LICENSE.assets, copyright, THIRD_PARTY.md)
#   share/applications/raidline.desktop, share/icons/hicolor/<size>/apps/raidline.png
# Nothing is written under the prefix at run time: the save lives in the user's data folder.
include(GNUInstallDirs)

set(RAIDLINE_INSTALL_ASSETS ${CMAKE_INSTALL_DATADIR}/raidline)
set(RAIDLINE_INSTALL_DOCS ${CMAKE_INSTALL_DATAROOTDIR}/doc/raidline)
# The game looks for its assets at this path relative to its own folder (see main.cpp).
# (The FULL_ forms, so that an absolute CMAKE_INSTALL_BINDIR or DATADIR works too.)
file(RELATIVE_PATH installed_assets ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_DATADIR}/raidline)
target_compile_definitions(raidline PRIVATE RAIDLINE_INSTALLED_ASSETS="${installed_assets}")

# Everything goes in the component "game" except the bundled font: the Debian package leaves it
# out and depends on the distribution's copy of the same file (fonts-wqy-microhei), which the
# game looks for when its assets folder has none.
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME game)
install(TARGETS raidline RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Every folder of assets/ is read at run time (the SVG pictures too: they have no PNG twin).
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/Resources ${CMAKE_SOURCE_DIR}/assets/Scenes
                  ${CMAKE_SOURCE_DIR}/assets/config ${CMAKE_SOURCE_DIR}/assets/anim
        DESTINATION ${RAIDLINE_INSTALL_ASSETS})
install(FILES ${CMAKE_SOURCE_DIR}/assets/fonts/wqy-microhei.ttc
              ${CMAKE_SOURCE_DIR}/assets/fonts/LICENSE-Apache-2.0.txt
        DESTINATION ${RAIDLINE_INSTALL_ASSETS}/fonts COMPONENT font)
# copyright: the licences of what the binary holds in the machine-readable form Debian reads,
# nlohmann/json's notice included (it is compiled in).
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/THIRD_PARTY.md
              ${CMAKE_SOURCE_DIR}/packaging/copyright
        DESTINATION ${RAIDLINE_INSTALL_DOCS})
install(FILES ${CMAKE_SOURCE_DIR}/assets/LICENSE DESTINATION ${RAIDLINE_INSTALL_DOCS}
        RENAME LICENSE.assets)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/raidline.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 48 64 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/icons/raidline-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME raidline.png)
endforeach()

# cpack -G DEB (from build/release): the game component only, into /usr.
set(CPACK_PACKAGE_NAME raidline)
set(CPACK_PACKAGE_VERSION 0.1.0)
set(CPACK_PACKAGE_VENDOR "Raidline")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "top-down 2D shooter: raids, a deathmatch and rogue runs")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "A single-player top-down shooter in Chinese and English: loot containers and\n"
       "fallen enemies in dark-zone raids and get out alive, fight a deathmatch to ten,\n"
       "or lead a squad through a rogue run of ever harder waves.")
set(CPACK_PACKAGE_CONTACT "Raidline developers <raidline@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};Raidline;game;/")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries the binary links (SDL2 and its image, font and sound libraries, zlib, the
# C++ runtime), found by dpkg-shlibdeps; the font by hand, since it is a file, not a library.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-microhei")
include(CPack)
