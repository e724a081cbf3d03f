# Configures the source tree twice in a fresh folder and fails when the second configure rewrote a
# file the build reads (a generated source or a file staged into the install tree): its new time
# would make every program that depends on it compile or link again at each run of the test command,
# which configures every time.
#
#   cmake -DSOURCE_DIR=<tree> -DWORK_DIR=<empty folder> -P reconfigure_keeps_sources.cmake
if(NOT SOURCE_DIR OR NOT WORK_DIR)
    message(FATAL_ERROR "SOURCE_DIR and WORK_DIR are needed")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
set(tree ${WORK_DIR}/tree)

function(configure)
    # The drawing layers need no display to configure, but their packages are not needed here: the
    # plain layers, the tools and the test support write what is checked.
    execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${tree} -G Ninja -DKWO_GUI=OFF
                    RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(failed)
        message(FATAL_ERROR "configure failed:\n${out}")
    endif()
endfunction()

function(built_inputs out)
    file(GLOB_RECURSE sources LIST_DIRECTORIES false ${tree}/*.c ${tree}/*.cpp ${tree}/*.h ${tree}/*.inc)
    list(FILTER sources EXCLUDE REGEX "/CMakeFiles/")
    file(GLOB_RECURSE staged LIST_DIRECTORIES false ${tree}/stage/*)
    set(stamps)
    foreach(f IN LISTS sources staged)
        file(TIMESTAMP ${f} t "%Y-%m-%dT%H:%M:%S.%f" UTC)
        list(APPEND stamps "${f}@${t}")
    endforeach()
    set(${out} "${stamps}" PARENT_SCOPE)
endfunction()

configure()
built_inputs(first)
list(LENGTH first count)
if(count EQUAL 0)
    message(FATAL_ERROR "the configure wrote no file to check")
endif()
# Timestamps are kept to the microsecond, but a coarse file system would hide a rewrite.
execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 1.1)
configure()
built_inputs(second)
if(NOT first STREQUAL second)
    set(changed ${second})
    list(REMOVE_ITEM changed ${first})
    string(REPLACE ";" "\n" changed "${changed}")
    message(FATAL_ERROR "the second configure rewrote:\n${changed}")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
message(STATUS "${count} generated and staged files kept")
