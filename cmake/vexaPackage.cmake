# The Debian package (make package): CPack's DEB generator over the install
# rules, configured with VEXA_DEBIAN_PACKAGE=ON, CMAKE_INSTALL_PREFIX=/usr and
# VEXA_TCL_PKGDIR=/usr/lib/tcltk/<multiarch> (the Makefile passes them), so
# the package lands where Debian's own binary Tcl packages do. The library
# reaches Tcl and Tk through their stubs, which dpkg-shlibdeps cannot see:
# those dependencies are named here; Cairo, Pango and the C++ runtime come
# from dpkg-shlibdeps as well.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vexa)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "vexa developers <vexa@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "SVG-style vector graphics for Tcl/Tk")
set(CPACK_PACKAGE_DESCRIPTION
"vexa adds ::vx::canvas, a Tk canvas whose items form a tree of groups,
with anti-aliased path items, opacity, dashes, matrices, gradients and
named styles, every classic canvas item, PostScript and export to PNG,
PDF and SVG. Offscreen surfaces draw with Cairo and Pango without a
display, in a plain tclsh.")
set(CPACK_DEBIAN_PACKAGE_SECTION interpreters)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Tk 8.6's library is loaded even without a display: surfaces use its
# option tables.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libtcl8.6 (>= 8.6.0), libtk8.6 (>= 8.6.0)")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "tcl8.6, tk8.6")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
# cpack builds only what it installs (the Makefile builds those targets).
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
include(CPack)
