# Shared compile settings and the helpers every layer uses to declare its targets.
include_guard(GLOBAL)

add_library(kwo_options INTERFACE)
target_compile_options(kwo_options INTERFACE -Wall -Wextra -Wno-unused-parameter)
# GCC 12 reports -Wrestrict on std::string inlined at -O2 where no overlap exists (GCC bug 105651).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(kwo_options INTERFACE -Wno-restrict)
endif()
if(KWO_WERROR)
    # Qt, GTest and the other libraries come in as system headers, so only our own code counts.
    target_compile_options(kwo_options INTERFACE -Werror)
endif()
target_compile_definitions(kwo_options INTERFACE QT_NO_KEYWORDS)
if(KWO_SANITIZE)
    target_compile_options(kwo_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                 -fno-sanitize-recover=undefined)
    target_link_options(kwo_options INTERFACE -fsanitize=address,undefined)
endif()

if(KWO_FUZZ)
    target_compile_options(kwo_options INTERFACE -fsanitize=fuzzer-no-link)
endif()

find_package(Threads REQUIRED)

# Qt is looked up once so each drawing layer can name the modules it needs.
if(KWO_GUI)
    find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets DBus Network Test)
    find_package(Qt6 6.4 QUIET COMPONENTS WebEngineWidgets WebEngineCore)
endif()

# kwo_layer(<target> [QT] [SUBDIRS d1 d2 ...] LINKS ...)
# Every .cpp in the layer's folder (and the named sub-folders) belongs to the target, so adding a
# unit never means editing a list shared with the other layers.
function(kwo_layer target)
    cmake_parse_arguments(L "QT" "" "SUBDIRS;LINKS;EXCLUDE" ${ARGN})
    set(globs ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    foreach(d IN LISTS L_SUBDIRS)
        list(APPEND globs ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.h)
    endforeach()
    file(GLOB sources CONFIGURE_DEPENDS ${globs})
    foreach(ex IN LISTS L_EXCLUDE)
        list(FILTER sources EXCLUDE REGEX "${ex}")
    endforeach()
    if(NOT sources)
        # A layer that has no units yet still gives its dependants a target to link.
        set(stub ${CMAKE_CURRENT_BINARY_DIR}/${target}_empty.cpp)
        # Written only when its text changes, so a new configure leaves the target up to date.
        file(CONFIGURE OUTPUT ${stub} CONTENT "// no units yet\n")
        set(sources ${stub})
    endif()
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC kwo_options ${L_LINKS})
    if(L_QT)
        set_target_properties(${target} PROPERTIES AUTOMOC ON AUTORCC ON)
    endif()
endfunction()

# kwo_soname_definitions(<target> <library name>...)
# Defines KWO_<NAME>_SONAME for the target's own units (upper-cased link name) as the run-time name
# (SONAME) of each library found by its link name: the units open these with dlopen when first
# needed instead of linking them, and the name is the one the build's headers belong to.
function(kwo_soname_definitions target)
    foreach(name IN LISTS ARGN)
        find_library(KWO_LIBRARY_FILE_${name} NAMES ${name} REQUIRED)
        execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${KWO_LIBRARY_FILE_${name}} OUTPUT_VARIABLE dump
                        RESULT_VARIABLE failed)
        if(failed OR NOT dump MATCHES "SONAME[ \t]+([^ \t\r\n]+)")
            message(FATAL_ERROR "No SONAME found in ${KWO_LIBRARY_FILE_${name}}")
        endif()
        string(TOUPPER ${name} upper)
        target_compile_definitions(${target} PRIVATE KWO_${upper}_SONAME="${CMAKE_MATCH_1}")
    endforeach()
endfunction()
