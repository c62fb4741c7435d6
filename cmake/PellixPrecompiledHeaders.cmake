# Parsing Qt's headers takes most of the compile time of each file that uses widgets or
# charts, and there are dozens of them (the window's library and every test). Each precompiled header here is built once and reused by every target that asks.
# Qt Test stays out: its headers read QT_TESTCASE_BUILDDIR, which differs from test to test,
# and the compiler refuses a precompiled header whose macros differ from the file's.
option(PELLIX_PRECOMPILED_HEADERS "Precompile Qt's headers once for the files that use them" ON)

# pellix_precompiled_qt(<name> HEADERS <headers...> LIBS <Qt targets...>)
function(pellix_precompiled_qt name)
    cmake_parse_arguments(P "" "" "HEADERS;LIBS" ${ARGN})
    if(NOT PELLIX_PRECOMPILED_HEADERS)
        return()
    endif()
    set(anchor ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
    file(CONFIGURE OUTPUT ${anchor} CONTENT "// Only the precompiled header is built here.\n")
    add_library(${name} OBJECT ${anchor})
    # Nothing here for moc or uic; their empty output would be compiled with the header.
    set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
    target_link_libraries(${name} PRIVATE ${P_LIBS})
    target_precompile_headers(${name} PRIVATE ${P_HEADERS})
endfunction()

# pellix_use_precompiled(<target> <name>): the target's files start with that header.
function(pellix_use_precompiled target name)
    if(PELLIX_PRECOMPILED_HEADERS)
        target_precompile_headers(${target} REUSE_FROM ${name})
    endif()
endfunction()

# pellix_skip_precompiled_for_moc(<target>): the file that moc's output of the target's headers
# goes into (most often none) is compiled without the precompiled header, which would cost it
# seconds where it needs a fraction of one.
function(pellix_skip_precompiled_for_moc target)
    set_source_files_properties(
        ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp
        PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()
