# The Debian package. After a build, `cpack -G DEB` in the build folder makes
# vodovev_<version>_<architecture>.deb from the install rules, with the
# libraries it needs found by dpkg-shlibdeps.

set(VODOVEV_PACKAGE_MAINTAINER "The Vodovev developers <vodovev@users.noreply.github.com>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vodovev)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Vodovev developers")
set(CPACK_PACKAGE_CONTACT ${VODOVEV_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "MP3 tagger wizard: finds ID3 tags on the web and writes them")
# The long description; CPack puts the summary above it as its first line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Vodovev collects MP3 files and folders, lets lookup scripts find their tags
on the web, shows the new tags for review and editing, then writes them
(ID3v1 and ID3v2), stores album art beside the files and moves and renames
the files into folders built from templates.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://github.com/vodovev/vodovev)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded when a script first asks for a fingerprint, so dpkg-shlibdeps,
# which reads only the linked libraries, cannot see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS libchromaprint1)
# Lookups and album art travel over HTTPS, whose certificates are checked.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS ca-certificates)

include(CPack)
