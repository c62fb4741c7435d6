# What makes a build from scratch cheaper, each with an option to turn it off:
#  - unity builds: each library's and program's files compiled in batches, so the toolkit's
#    templates are instantiated once per batch rather than once per file;
#  - mold as the linker where it is installed (dozens of test executables to link);
#  - ccache as the compiler launcher where it is installed. It is set up so that two clones
#    in different folders share its entries: paths below the source root are hashed
#    relative to it, and the debug information names the root ".".
# Included by the top-level project and by the fuzz project (tests/fuzz) alike.
option(PELLIX_UNITY_BUILD "Compile the files of each library and program in batches" ON)
option(PELLIX_USE_MOLD "Link with mold where it is installed" ON)
option(PELLIX_USE_CCACHE "Compile through ccache where it is installed" ON)
option(PELLIX_LEAN_TEST_CODE
    "Compile the tests' own code and the note's typesetter with -Og and line tables only" OFF)

# The repository's root, whichever project includes this file.
get_filename_component(PELLIX_SOURCE_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)

if(PELLIX_UNITY_BUILD)
    set(CMAKE_UNITY_BUILD ON)
endif()

if(PELLIX_USE_MOLD)
    include(CheckLinkerFlag)
    check_linker_flag(CXX -fuse-ld=mold PELLIX_HAVE_MOLD)
    if(PELLIX_HAVE_MOLD)
        add_link_options(-fuse-ld=mold)
    else()
        message(STATUS "mold not found: linking with the default linker")
    endif()
endif()

if(PELLIX_USE_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    find_program(PELLIX_CCACHE ccache)
    if(PELLIX_CCACHE)
        # The precompiled headers need pch_defines and time_macros; the mtime and ctime checks
        # would refuse headers that a fresh clone or the build itself has just written.
        set(CMAKE_CXX_COMPILER_LAUNCHER
            ${CMAKE_COMMAND} -E env
            CCACHE_BASEDIR=${PELLIX_SOURCE_ROOT}
            CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
            ${PELLIX_CCACHE})
        message(STATUS "Compiling through ${PELLIX_CCACHE}")
    endif()
endif()

# No absolute path of the clone in the debug information (nor, through it, in ccache's hash).
add_compile_options(-fdebug-prefix-map=${PELLIX_SOURCE_ROOT}=.)
file(RELATIVE_PATH pellix_build_below_root ${PELLIX_SOURCE_ROOT} ${CMAKE_BINARY_DIR})
if(pellix_build_below_root MATCHES "^\\.\\.")
    add_compile_options(-fdebug-prefix-map=${CMAKE_BINARY_DIR}=build)
endif()

# pellix_lean_codegen(<target>): with PELLIX_LEAN_TEST_CODE, the target's own files are compiled
# with -Og where the build optimises and with line tables only where it has full debug
# information. For code whose speed nobody measures (a test, a build-time tool), this takes
# about 40 % off its compile; what it links (the model, the window) keeps the build's flags,
# and a failure's stack trace keeps its lines. -Og still defines __OPTIMIZE__, so the
# precompiled headers stay valid.
function(pellix_lean_codegen target)
    if(NOT PELLIX_LEAN_TEST_CODE OR CMAKE_CONFIGURATION_TYPES)
        return()
    endif()
    string(TOUPPER "${CMAKE_BUILD_TYPE}" config)
    set(flags " ${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${config}} ")
    set(options)
    if(flags MATCHES " -O[1-3s]? ")
        list(APPEND options -Og)
    endif()
    if(flags MATCHES " -g ")
        list(APPEND options -g1)
    endif()
    target_compile_options(${target} PRIVATE ${options})
endfunction()
