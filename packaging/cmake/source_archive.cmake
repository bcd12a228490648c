# The source archive NAME.tar.gz in OUTPUT_DIR: git archive of the checked-out
# commit, under NAME/, so tracked files only, with EPOCH in
# NAME/SOURCE_DATE_EPOCH and VERSION in NAME/PACKAGE_VERSION, for packages
# built from it away from git. The same commit gives the same bytes, whatever
# the builder's git settings. Takes SOURCE_DIR (a git checkout), NAME,
# VERSION, EPOCH (the commit's time, unless the environment's
# SOURCE_DATE_EPOCH chose another; see version.cmake) and OUTPUT_DIR.
execute_process(COMMAND git -C "${SOURCE_DIR}" status --porcelain --untracked-files=no
    OUTPUT_VARIABLE changes COMMAND_ERROR_IS_FATAL ANY)
if(changes)
    message(STATUS "uncommitted changes are not in the archive, which holds the last commit")
endif()
if(NOT EPOCH MATCHES "^[0-9]+$")
    message(FATAL_ERROR "no time stamp for the archive (EPOCH='${EPOCH}')")
endif()
# Modes 0755 and 0644, line ends as committed and gzip without a name or
# time, whatever the user's git configuration says; the virtual files come
# before --prefix, which some git versions apply to them.
execute_process(COMMAND git -C "${SOURCE_DIR}" -c tar.umask=022
        -c "tar.tar.gz.command=gzip -cn" -c core.autocrlf=false -c core.eol=lf
        archive --format=tar.gz
        "--add-virtual-file=${NAME}/SOURCE_DATE_EPOCH:${EPOCH}\n"
        "--add-virtual-file=${NAME}/PACKAGE_VERSION:${VERSION}\n" --prefix=${NAME}/
        -o "${OUTPUT_DIR}/${NAME}.tar.gz" HEAD
    COMMAND_ERROR_IS_FATAL ANY)
message(STATUS "${OUTPUT_DIR}/${NAME}.tar.gz")
