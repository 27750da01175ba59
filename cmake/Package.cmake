# The Debian package: `cpack -G DEB` in the build folder (or the target
# `package_deb`) makes trovelin_VERSION_ARCH.deb of everything `cmake --install`
# puts down, for /usr, with its dependencies computed by dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME trovelin)
set(CPACK_PACKAGE_VENDOR "The Trovelin team")
set(CPACK_PACKAGE_CONTACT "The Trovelin team <team@trovelin.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "find and pack the custom files of Kingpin maps")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://trovelin.example.org/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The first line of the package's description is the summary above.
set(CPACK_PACKAGE_DESCRIPTION
    "Trovelin is a tool for people who build and share maps for Kingpin. Add
your maps (compiled .bsp or editor .map files) and it finds the textures,
sounds and sky each one uses, drops what the game already ships, and packs
the custom files into a ZIP archive or a self-extracting Windows installer.

This package holds the desktop program trovelin and the command-line tool
trovelin-cli.")
include(CPack)
