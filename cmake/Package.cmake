# The Debian package of the installed program (cpack -G DEB).
set(CPACK_PACKAGE_NAME freecell)
set(CPACK_PACKAGE_VERSION 1.0.0)
set(CPACK_PACKAGE_VENDOR "FreeCell developers")
set(CPACK_PACKAGE_CONTACT "FreeCell developers <freecell@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Solitaire card game with four free cells")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The texts are drawn in these fonts (found through fontconfig). SDL_mixer and SDL2_image are opened
# at run time, so the shared-library scan does not see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-liberation, fonts-wqy-microhei, libsdl2-mixer-2.0-0, libsdl2-image-2.0-0")
include(CPack)
