# The version, the release date and the time stamp of a build, found once.
# Reads project()'s PROJECT_VERSION, CHANGELOG.md, and either the
# PACKAGE_VERSION and SOURCE_DATE_EPOCH files of a source archive or the git
# checkout the sources are; the environment's SOURCE_DATE_EPOCH wins.
# Sets
#   BINARY_DIGITS_PACKAGE_VERSION   what the manual page and the packages say
#   BINARY_DIGITS_RELEASE_DATE      the date of the newest release entry
#   BINARY_DIGITS_PAGE_DATE         the manual page's date: the release's,
#                                   none for a snapshot (its version names
#                                   its commit's time)
#   BINARY_DIGITS_PAGE_SOURCE       the manual page's footer source:
#                                   "binary_digits VERSION", or VERSION
#                                   alone where that would not fit
#   BINARY_DIGITS_SOURCE_DATE_EPOCH every time stamp, or empty if unknown
#   BINARY_DIGITS_GIT_CHECKOUT      ON where the sources are a git checkout
# and writes them to version.txt in the build folder (NAME=value lines),
# for scripts that ask the build.

# The manual page carries the date of the newest release entry of
# CHANGELOG.md ("## 1.2.3 (YYYY-MM-DD)"). Only a release made from this
# project itself needs one.
file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG.md release_entries
    REGEX "^## [0-9][^ ]* \\([0-9-]+\\)$")
set(BINARY_DIGITS_RELEASE_DATE "")
if(release_entries MATCHES "^## [^ ]+ \\(([0-9-]+)\\)")
    set(BINARY_DIGITS_RELEASE_DATE ${CMAKE_MATCH_1})
elseif(PROJECT_IS_TOP_LEVEL)
    message(FATAL_ERROR "CHANGELOG.md has no release entry such as '## 1.0.0 (2026-12-20)'")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md)

find_program(BINARY_DIGITS_GIT git)
mark_as_advanced(BINARY_DIGITS_GIT)
set(git_top "")
set(git_refusal "")
if(BINARY_DIGITS_GIT)
    execute_process(COMMAND ${BINARY_DIGITS_GIT} rev-parse --show-toplevel
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        OUTPUT_VARIABLE git_top OUTPUT_STRIP_TRAILING_WHITESPACE
        ERROR_VARIABLE git_refusal ERROR_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE git_result)
    if(git_result EQUAL 0)
        set(git_refusal "")
    endif()
endif()
file(REAL_PATH ${PROJECT_SOURCE_DIR} source_top)
set(BINARY_DIGITS_GIT_CHECKOUT OFF)
if(git_top STREQUAL source_top)
    set(BINARY_DIGITS_GIT_CHECKOUT ON)
    # A new commit or checkout configures again.
    execute_process(COMMAND ${BINARY_DIGITS_GIT} rev-parse --absolute-git-dir
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        OUTPUT_VARIABLE git_dir OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(EXISTS ${git_dir}/logs/HEAD)
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${git_dir}/logs/HEAD)
    endif()
endif()

# The version. Where the top entry of CHANGELOG.md is the release of
# PROJECT_VERSION, that version. Between releases the top entry is
# "## Unreleased", and the build is a snapshot named after its commit,
# VERSION+git.TIME.HASH (the commit's time, UTC, as YYYYMMDDHHMMSS, and 12
# digits of its hash), so that nothing built from main claims to be a
# release. A shallow clone knows both; the name sorts after VERSION, before
# the next release, and later commits after earlier ones (in Debian's and
# RPM's order alike). A source archive records its version in
# PACKAGE_VERSION. Sources of no known commit are VERSION+git.0.unknown,
# below every dated snapshot of VERSION.
file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG.md top_entry REGEX "^## " LIMIT_COUNT 1)
if(EXISTS ${PROJECT_SOURCE_DIR}/PACKAGE_VERSION)
    file(STRINGS ${PROJECT_SOURCE_DIR}/PACKAGE_VERSION BINARY_DIGITS_PACKAGE_VERSION LIMIT_COUNT 1)
elseif(top_entry STREQUAL "## Unreleased")
    set(BINARY_DIGITS_PACKAGE_VERSION ${PROJECT_VERSION}+git.0.unknown)
    if(BINARY_DIGITS_GIT_CHECKOUT)
        execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${BINARY_DIGITS_GIT} log -1
                --no-show-signature --date=format-local:%Y%m%d%H%M%S --format=%cd.%H
            WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
            OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        if(commit MATCHES "^([0-9]+)\\.([0-9a-f]+)$")
            string(SUBSTRING ${CMAKE_MATCH_2} 0 12 hash)
            set(BINARY_DIGITS_PACKAGE_VERSION ${PROJECT_VERSION}+git.${CMAKE_MATCH_1}.${hash})
        endif()
    elseif(git_refusal AND EXISTS ${PROJECT_SOURCE_DIR}/.git)
        message(WARNING "git refuses to read the checkout ${PROJECT_SOURCE_DIR}, so this "
            "build cannot name its commit and says ${BINARY_DIGITS_PACKAGE_VERSION}. "
            "git says:\n${git_refusal}")
    endif()
elseif(top_entry MATCHES "^## ${PROJECT_VERSION} \\(")
    set(BINARY_DIGITS_PACKAGE_VERSION ${PROJECT_VERSION})
elseif(PROJECT_IS_TOP_LEVEL)
    message(FATAL_ERROR "The top entry of CHANGELOG.md, '${top_entry}', is neither "
        "'## Unreleased' nor the release of ${PROJECT_VERSION}, the version in project()")
else()
    set(BINARY_DIGITS_PACKAGE_VERSION ${PROJECT_VERSION})
endif()

if(BINARY_DIGITS_PACKAGE_VERSION STREQUAL PROJECT_VERSION)
    set(BINARY_DIGITS_PAGE_DATE ${BINARY_DIGITS_RELEASE_DATE})
else()
    set(BINARY_DIGITS_PAGE_DATE "")
endif()
# groff 1.23 and later cut the footer's source short, with an ellipsis,
# where its width and half the date's reach half the line: at 80 columns a
# snapshot's "binary_digits 1.0.0+git.<time>.<hash>" would be. Its version
# alone fits.
set(BINARY_DIGITS_PAGE_SOURCE "binary_digits ${BINARY_DIGITS_PACKAGE_VERSION}")
string(LENGTH "${BINARY_DIGITS_PAGE_SOURCE}" source_width)
string(LENGTH "${BINARY_DIGITS_PAGE_DATE}" date_width)
math(EXPR footer_half "${source_width} + ${date_width} / 2")
if(footer_half GREATER_EQUAL 40)
    set(BINARY_DIGITS_PAGE_SOURCE "${BINARY_DIGITS_PACKAGE_VERSION}")
endif()

# Every time stamp (packages, archive members): the environment's
# SOURCE_DATE_EPOCH, else the date a source archive records, else the time
# of the checked-out commit.
set(BINARY_DIGITS_SOURCE_DATE_EPOCH "")
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(BINARY_DIGITS_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
elseif(EXISTS ${PROJECT_SOURCE_DIR}/SOURCE_DATE_EPOCH)
    file(STRINGS ${PROJECT_SOURCE_DIR}/SOURCE_DATE_EPOCH BINARY_DIGITS_SOURCE_DATE_EPOCH
        LIMIT_COUNT 1)
elseif(BINARY_DIGITS_GIT_CHECKOUT)
    execute_process(COMMAND ${BINARY_DIGITS_GIT} log -1 --format=%ct
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        OUTPUT_VARIABLE BINARY_DIGITS_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
        ERROR_QUIET)
endif()
if(NOT BINARY_DIGITS_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    set(BINARY_DIGITS_SOURCE_DATE_EPOCH "")
endif()

file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/version.txt CONTENT "\
VERSION=${BINARY_DIGITS_PACKAGE_VERSION}
RELEASE_DATE=${BINARY_DIGITS_RELEASE_DATE}
SOURCE_DATE_EPOCH=${BINARY_DIGITS_SOURCE_DATE_EPOCH}
")
