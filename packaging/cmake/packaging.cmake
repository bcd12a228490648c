# Packages, made in the build folder: cpack -G DEB, RPM or ZIP (Windows),
# and the source archive (target dist). Reads what version.cmake sets and
# the install rules; sets CPack's variables (CPACK_BINARY_DIGITS_* for the
# scripts cpack runs, which take every time from SOURCE_DATE_EPOCH and no
# mode from the umask), includes CPack, and adds the target dist.
set(BINARY_DIGITS_MAINTAINER "binary_digits maintainers <maintainers@binary-digits.invalid>"
    CACHE STRING "Maintainer of the Debian package, packager of the RPM, and their changelogs' signature")

# Refuses a CPACK_PACKAGING_INSTALL_PREFIX other than /usr, as cpack does.
include(${CMAKE_CURRENT_LIST_DIR}/cpack_project_config.cmake)

set(CPACK_PACKAGE_NAME binary-digits) # Debian names allow no underscore
set(CPACK_PACKAGE_VERSION ${BINARY_DIGITS_PACKAGE_VERSION})
set(CPACK_PACKAGE_VENDOR "the binary_digits authors")
set(CPACK_PACKAGE_DESCRIPTION "binary_digits writes a decimal integer in base 2: positive
values as plain binary, negative ones as the two's complement at the
magnitude's length.")
# The builtin's paragraph of its own: the static tools' packages
# (packaging/release.sh) take the first alone.
if(binary_digits_bash_builtin)
    string(APPEND CPACK_PACKAGE_DESCRIPTION "

The package also holds it as a bash loadable builtin,
/usr/lib/bash/binary_digits, which converts in the shell's own process.")
endif()
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_VERBATIM_VARIABLES ON)

# Read by the scripts below, inside cpack.
set(CPACK_BINARY_DIGITS_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_BINARY_DIGITS_AR "${CMAKE_AR}")
set(CPACK_BINARY_DIGITS_STRIP "${CMAKE_STRIP}")
set(CPACK_BINARY_DIGITS_DOCDIR ${CMAKE_INSTALL_DOCDIR})
set(CPACK_BINARY_DIGITS_SOURCE_DATE_EPOCH "${BINARY_DIGITS_SOURCE_DATE_EPOCH}")
set(CPACK_BINARY_DIGITS_CHANGELOG_ENTRY ${PROJECT_VERSION})
if(NOT BINARY_DIGITS_PACKAGE_VERSION STREQUAL PROJECT_VERSION)
    set(CPACK_BINARY_DIGITS_CHANGELOG_ENTRY Unreleased) # a snapshot
endif()
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack_project_config.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/cpack_stage.cmake)

set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${BINARY_DIGITS_MAINTAINER}")
# Depends comes from dpkg-shlibdeps, run by cpack_stage.cmake.
# The package's revision: a Debian version is UPSTREAM-REVISION, and so the
# file's name (binary-digits_VERSION-1_ARCH.deb).
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)

# rpmbuild finds the dependencies; not relocatable; the system's own folders
# are left to the system's packages; the packager is the Debian package's
# maintainer; no build-id links (which would own /usr/lib/.build-id); no
# builder's host name, and every time the source's.
set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
set(CPACK_RPM_PACKAGE_RELEASE 1)
# The bash builtin, built with bash's headers (GPL-3.0-or-later) and run in
# bash, is under that licence as built; the project's sources are MIT.
set(CPACK_RPM_PACKAGE_LICENSE MIT)
if(binary_digits_bash_builtin)
    set(CPACK_RPM_PACKAGE_LICENSE "MIT AND GPL-3.0-or-later")
endif()
set(CPACK_RPM_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_RPM_PACKAGE_AUTOREQPROV ON)
set(CPACK_PACKAGE_RELOCATABLE OFF)
set(CPACK_RPM_USER_FILELIST "%license /usr/share/licenses/${CPACK_PACKAGE_NAME}/LICENSE"
    "%doc /usr/share/doc/${CPACK_PACKAGE_NAME}/CHANGELOG.md")
if(binary_digits_bash_builtin)
    list(APPEND CPACK_RPM_USER_FILELIST "%license /usr/share/licenses/${CPACK_PACKAGE_NAME}/GPL-3")
endif()
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION /usr/share/man /usr/share/man/man1 /usr/share/licenses)
set(CPACK_RPM_PACKAGE_GROUP Applications/System)
set(CPACK_RPM_SPEC_MORE_DEFINE "%define packager ${BINARY_DIGITS_MAINTAINER}
%define _build_id_links none
%define _buildhost reproducible
%define use_source_date_epoch_as_buildtime 1
%define clamp_mtime_to_source_date_epoch 1")

# The ZIP's name is the download's of this build's target in the table
# (cmake/targets.cmake reads CMakePresets.json), V being the version: a
# build with another toolchain file keeps CPack's own.
if(WIN32 AND CMAKE_TOOLCHAIN_FILE)
    execute_process(COMMAND ${CMAKE_COMMAND} "-Dfields=toolchain download"
            -P ${PROJECT_SOURCE_DIR}/cmake/targets.cmake
        OUTPUT_VARIABLE targets RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "cmake/targets.cmake could not read the table of targets")
    endif()
    file(REAL_PATH "${CMAKE_TOOLCHAIN_FILE}" toolchain BASE_DIRECTORY ${PROJECT_SOURCE_DIR})
    string(STRIP "${targets}" targets)
    string(REPLACE "\n" ";" targets "${targets}")
    foreach(target IN LISTS targets)
        string(REPLACE "\t" ";" fields "${target}")
        list(GET fields 0 file)
        list(GET fields 1 download)
        file(REAL_PATH "${file}" file BASE_DIRECTORY ${PROJECT_SOURCE_DIR})
        if(file STREQUAL toolchain AND download MATCHES "^(.+)-V-(.+)[.]zip$")
            set(CPACK_PACKAGE_FILE_NAME
                ${CMAKE_MATCH_1}-${BINARY_DIGITS_PACKAGE_VERSION}-${CMAKE_MATCH_2})
        endif()
    endforeach()
endif()

# CPack's own source package would take whatever lies in the source folder.
set(CPACK_SOURCE_GENERATOR "")
include(CPack)

# The source archive is git's.
add_custom_target(dist
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DGIT_CHECKOUT=${BINARY_DIGITS_GIT_CHECKOUT}
        -DNAME=${PROJECT_NAME}-${BINARY_DIGITS_PACKAGE_VERSION}
        -DVERSION=${BINARY_DIGITS_PACKAGE_VERSION} -DEPOCH=${BINARY_DIGITS_SOURCE_DATE_EPOCH}
        -DOUTPUT_DIR=${PROJECT_BINARY_DIR} -P ${CMAKE_CURRENT_LIST_DIR}/source_archive.cmake
    COMMENT "Source archive ${PROJECT_NAME}-${BINARY_DIGITS_PACKAGE_VERSION}.tar.gz from git"
    VERBATIM)
