# kwo_add_tests(LABEL <unit|gui|e2e> [TIMEOUT s] [RESOURCE_LOCK name...] LINKS ...)
# One test program per *_test.cpp in the calling folder and its feature sub-folders, named
# <calling folder>_<file> so a test keeps its name whichever sub-folder holds it; ctest runs each
# with its label and a time-out so a hung test fails instead of stalling the run.
include_guard(GLOBAL)

set(KWO_TEST_SUPPORT_DIR ${CMAKE_SOURCE_DIR}/tests/support)

# The environment ctest gives a test program is its target's KWO_TEST_ENVIRONMENT (NAME=value
# entries, a later one of a name winning), and the program's own default too (a variable its caller
# set wins), so the program run by hand finds what it finds under ctest.
function(kwo_test_environment exe)
    set(entries "$<TARGET_GENEX_EVAL:${exe},$<TARGET_PROPERTY:${exe},KWO_TEST_ENVIRONMENT>>")
    set_tests_properties(${exe} PROPERTIES ENVIRONMENT "${entries}")
    set(file ${CMAKE_CURRENT_BINARY_DIR}/${exe}.environment.inc)
    file(GENERATE OUTPUT ${file}
         CONTENT "R\"kwo($<JOIN:${entries},)kwo\"$<COMMA>\nR\"kwo(>)kwo\",\n")
    target_sources(${exe} PRIVATE ${KWO_TEST_SUPPORT_DIR}/environment/DefaultEnvironment.cpp)
    target_compile_definitions(${exe} PRIVATE KWO_TEST_ENVIRONMENT="${file}")
endfunction()

function(kwo_add_tests)
    cmake_parse_arguments(T "" "LABEL;TIMEOUT" "LINKS;ENV;RESOURCE_LOCK" ${ARGN})
    # A sanitized test beside other heavy work runs several times slower than alone: the time-out
    # only ends a test that hangs.
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 300)
    endif()
    # The feature folders of a layer's tests belong to the layer's folder.
    file(GLOB_RECURSE files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
    get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    foreach(f IN LISTS files)
        get_filename_component(stem ${f} NAME_WE)
        set(exe ${folder}_${stem})
        add_executable(${exe} ${f})
        target_link_libraries(${exe} PRIVATE kwo_options ${T_LINKS} GTest::gtest GTest::gmock GTest::gtest_main)
        target_include_directories(${exe} PRIVATE ${CMAKE_SOURCE_DIR})
        target_compile_definitions(${exe} PRIVATE KWO_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                                  KWO_BINARY_DIR="${CMAKE_BINARY_DIR}")
        if(T_LABEL STREQUAL "gui" OR T_LABEL STREQUAL "e2e")
            set_target_properties(${exe} PROPERTIES AUTOMOC ON)
        endif()
        add_test(NAME ${exe} COMMAND ${exe})
        set(env "ASAN_OPTIONS=detect_leaks=0:abort_on_error=0" "UBSAN_OPTIONS=print_stacktrace=1"
                "KWO_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp" ${T_ENV})
        if(T_LABEL STREQUAL "gui" OR T_LABEL STREQUAL "e2e")
            list(APPEND env "QT_QPA_PLATFORM=offscreen" "FONTCONFIG_FILE=${KWO_TEST_SUPPORT_DIR}/fonts.conf"
                            "QTWEBENGINE_DISABLE_SANDBOX=1" "QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu")
        endif()
        set_target_properties(${exe} PROPERTIES KWO_TEST_ENVIRONMENT "${env}")
        set_tests_properties(${exe} PROPERTIES LABELS ${T_LABEL} TIMEOUT ${T_TIMEOUT})
        kwo_test_environment(${exe})
        if(T_RESOURCE_LOCK)
            set_tests_properties(${exe} PROPERTIES RESOURCE_LOCK "${T_RESOURCE_LOCK}")
        endif()
    endforeach()
endfunction()

# kwo_add_test_asan_options(<test> <options>)
# Adds AddressSanitizer options to those a test program runs with.
function(kwo_add_test_asan_options exe options)
    get_target_property(env ${exe} KWO_TEST_ENVIRONMENT)
    set(asan "")
    foreach(entry IN LISTS env)
        if(entry MATCHES "^ASAN_OPTIONS=(.*)$")
            set(asan "${CMAKE_MATCH_1}:")
        endif()
    endforeach()
    set_property(TARGET ${exe} APPEND PROPERTY KWO_TEST_ENVIRONMENT "ASAN_OPTIONS=${asan}${options}")
endfunction()

# kwo_use_built_webengine(<test>...)
# The real-browser tests load the web engine's module from the build, as KWO loads it from its
# folder: each named test that exists gets its path and is built after it.
function(kwo_use_built_webengine)
    foreach(test IN LISTS ARGN)
        if(NOT TARGET ${test})
            continue()
        endif()
        # The engine's own code frees some objects through a base of another size; that is inside
        # the engine's libraries, not ours, and would stop every sanitized run at the first page.
        kwo_add_test_asan_options(${test} new_delete_type_mismatch=0)
        if(TARGET kwo_webengine)
            target_compile_definitions(${test} PRIVATE KWO_WEBENGINE_MODULE="$<TARGET_FILE:kwo_webengine>")
            add_dependencies(${test} kwo_webengine)
        endif()
    endforeach()
endfunction()
