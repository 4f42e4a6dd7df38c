# Read by CPack before it makes each package (CPACK_PROJECT_CONFIG_FILE),
# with CPACK_GENERATOR set to the generator at work.
#
# The .deb's Depends field, the C and C++ libraries the program needs, comes
# from dpkg-shlibdeps. Without it CPack only warns and makes a package that
# declares no dependencies at all: it installs anywhere and may not run,
# and lintian rejects it. Better no package than that one.
if(CPACK_GENERATOR STREQUAL "DEB" AND CPACK_DEBIAN_PACKAGE_SHLIBDEPS)
  find_program(qolt2wpt_dpkg_shlibdeps dpkg-shlibdeps)
  if(NOT qolt2wpt_dpkg_shlibdeps)
    message(FATAL_ERROR "dpkg-shlibdeps was not found, and the .deb would have no Depends field without it: "
                        "install the Debian package dpkg-dev (apt-get install dpkg-dev) and make the package again.")
  endif()
endif()
