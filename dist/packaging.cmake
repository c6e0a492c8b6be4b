# `make package`: a Debian package made by CPack. Its library dependencies come from
# dpkg-shlibdeps; the fonts are loaded by name at run time, so they are named here.
set(CORVANTA_MAINTAINER "Corvanta developers <corvanta@example.org>"
    CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_SOURCE_GENERATOR "")
set(CPACK_PACKAGE_NAME corvanta)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Corvanta developers")
set(CPACK_PACKAGE_CONTACT "${CORVANTA_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "yacht-race screen saver for X11")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CORVANTA_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-vlgothic, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xscreensaver | mate-screensaver | xss-lock")
# The long description below the summary line; CPack puts one space in front of each line and
# turns the empty line into the control file's paragraph break.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Two yachts race on a black screen: they beat up against the wind, round a
mark, run down and round again without end, keep clear of each other, of a
rowing boat and of a motor boat, while racing calls are shouted in a small
box. Optional password protection, your own message, and your own sail
pictures.

Runs on its own (for example started by xss-lock) or as a module of the
XScreenSaver daemon and of mate-screensaver.")

include(CPack)
