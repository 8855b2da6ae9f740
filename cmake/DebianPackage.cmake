# SPDX-License-Identifier: GPL-3.0-or-later
# `cpack -G DEB` in the build folder makes a Debian package of everything
# `cmake --install` installs, under /usr, with its library dependencies found
# by dpkg-shlibdeps. Its licence terms are /usr/share/doc/rivelta/copyright,
# in Debian's machine-readable form (the top CMakeLists.txt installs it, so a
# plain install carries it too). The package's triggers update the menus, the
# icon cache and the file types; nothing needs a script of ours.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME rivelta)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Rivelta developers")
# The project has no mail address of its own: a packager who publishes the
# package names themselves here ("Name <address>").
set(RIVELTA_MAINTAINER "The Rivelta developers" CACHE STRING
    "Maintainer named in the Debian package")
set(CPACK_PACKAGE_CONTACT ${RIVELTA_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "light pattern editor and player for home-built lighting rigs")
set(CPACK_PACKAGE_DESCRIPTION "Rivelta draws light patterns on a grid of 32 channels and plays them
in a loop through output plugins: BRX_Parport for rigs on a PC parallel
port, BRX_Network for sACN (E1.31) and Art-Net.

Pinscope, the rig diagnostic tool, drives a parallel port by hand.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
if(RIVELTA_HOMEPAGE)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${RIVELTA_HOMEPAGE})
endif()
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads its window-system plugins, and GStreamer its decoders and audio
# outputs, at run time; dpkg-shlibdeps cannot see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, \
gstreamer1.0-pulseaudio | gstreamer1.0-alsa")
# AAC and M4A songs decode through libav.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, gstreamer1.0-libav, gstreamer1.0-pulseaudio, gstreamer1.0-alsa")
include(CPack)
