# Compiler, linker and output settings shared by every target.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_LINK_DEPENDS_NO_SHARED ON)
set(CMAKE_PCH_WARN_INVALID OFF)

# The program folder: binaries, libraries and the files from runtime/. A copy of it runs anywhere.
set(KIB_PROGRAM_DIR ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${KIB_PROGRAM_DIR})
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${KIB_PROGRAM_DIR})
set(CMAKE_BUILD_RPATH_USE_ORIGIN ON)

add_compile_options(-fPIC -fno-semantic-interposition -pipe -Wall -Wextra -Werror
    $<$<COMPILE_LANGUAGE:CXX>:-fvisibility-inlines-hidden>
    # Designated initialisers leave members out on purpose.
    -Wno-missing-field-initializers
    # GCC 12 reports these inside the standard library and Qt when it optimises.
    -Wno-maybe-uninitialized -Wno-restrict -Wno-array-bounds -Wno-stringop-overflow)
add_compile_definitions(QT_NO_KEYWORDS QT_FORCE_ASSERTS)
# A call from one of our libraries to a function of its own goes straight to it: nothing replaces our functions
# from outside, so neither the procedure table nor its binding at the first call is needed.
add_link_options(LINKER:-Bsymbolic-functions)
# The calls between the libraries are bound when the program starts rather than each at its first call, which
# made the first run of any work a fifth slower than the next; the table of bound calls is then read-only.
add_link_options(LINKER:-z,now LINKER:-z,relro)

if(KIB_SANITIZE)
    add_compile_options(-fsanitize=${KIB_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${KIB_SANITIZE})
else()
    add_link_options(LINKER:--no-undefined)
endif()

find_program(MOLD_PROGRAM mold)
if(MOLD_PROGRAM)
    add_link_options(-fuse-ld=mold)
endif()

# Relative paths let several checkouts share one cache. The cache must keep refusing an object whose headers
# are newer than its compilation: one saved during a build would otherwise be filed under its new text and
# given to every later build (tools/check-build-cache, the test BuildCache).
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 CCACHE_DEPEND=1
        CCACHE_PCH_EXTSUM=1 CCACHE_SLOPPINESS=pch_defines,time_macros ${CCACHE_PROGRAM})
endif()
