# How a folder becomes a library, a test program and a benchmark program.

# Adds each folder, then the tests and benchmarks that mirror it.
function(kib_add_folders)
    foreach(root IN ITEMS . tests bench)
        if((root STREQUAL "tests" AND NOT KIB_BUILD_TESTS)
            OR (root STREQUAL "bench" AND NOT KIB_BUILD_BENCHMARKS))
            continue()
        endif()
        foreach(folder IN ITEMS support ${ARGN})
            file(GLOB list_file CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${root}/${folder}/CMakeLists.txt)
            if(list_file)
                add_subdirectory(${root}/${folder})
            endif()
        endforeach()
    endforeach()
endfunction()

# The sources below the current folder, less sub-folders that have a CMakeLists.txt of their own.
function(kib_folder_sources result)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} *.cpp)
    file(GLOB_RECURSE nested RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} */CMakeLists.txt)
    foreach(list_file IN LISTS nested)
        get_filename_component(folder ${list_file} DIRECTORY)
        if(folder)
            list(FILTER sources EXCLUDE REGEX "^${folder}/")
        endif()
    endforeach()
    set(${result} ${sources} PARENT_SCOPE)
endfunction()

# Headers are included by their path from the root, yet a target must see only its own folder and those
# of the libraries it links. So each gets an include directory that holds one link, to its folder.
function(kib_expose_folder target scope)
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    set(root ${PROJECT_BINARY_DIR}/include/${target})
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
    target_include_directories(${target} ${scope} ${root})
endfunction()

function(kib_precompiled_header name)
    cmake_parse_arguments(ARG "" "" "HEADERS;LINKS;OPTIONS" ${ARGN})
    file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/empty.cpp CONTENT "")
    add_library(${name} OBJECT ${PROJECT_BINARY_DIR}/empty.cpp)
    target_link_libraries(${name} PRIVATE ${ARG_LINKS})
    target_compile_options(${name} PRIVATE ${ARG_OPTIONS})
    target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
    # The compiled header is huge and never twice the same, so ccache hashes this in its place.
    file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/CMakeFiles/${name}.dir/cmake_pch.hxx.gch.sum
        CONTENT "${ARG_HEADERS} ${CMAKE_CXX_COMPILER_VERSION} ${Qt6_VERSION} ${GTest_VERSION}\n")
endfunction()

set(core_headers <algorithm> <array> <cmath> <functional> <map> <memory> <optional> <set> <span>
    <unordered_map> <unordered_set> <variant> <vector>
    <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QSet> <QString> <QStringList>)
kib_precompiled_header(pch_core HEADERS ${core_headers} LINKS Qt6::Core)
kib_precompiled_header(pch_widgets LINKS Qt6::Widgets
    HEADERS ${core_headers} <QApplication> <QBoxLayout> <QDialog> <QImage> <QKeyEvent> <QLabel> <QPainter>
        <QPushButton> <QWidget>)
if(KIB_BUILD_TESTS)
    kib_precompiled_header(pch_tests HEADERS ${core_headers} <gtest/gtest.h> <gmock/gmock.h>
        LINKS Qt6::Core GTest::gmock OPTIONS -O0)
endif()

# All that the program folder holds, without the tests.
add_custom_target(program)
add_dependencies(program runtime)

function(kib_finish_target target widgets moc)
    add_dependencies(program ${target})
    set_target_properties(${target} PROPERTIES DEFINE_SYMBOL "" AUTOMOC ${moc})
    if(widgets)
        target_link_libraries(${target} PUBLIC Qt6::Widgets)
        target_precompile_headers(${target} REUSE_FROM pch_widgets)
    else()
        target_link_libraries(${target} PUBLIC Qt6::Core)
        target_precompile_headers(${target} REUSE_FROM pch_core)
    endif()
endfunction()

# kib_library(<name> [WIDGETS] [MOC] [USES <public libraries>] [PRIVATE <private libraries>])
# The shared library of the current folder. Our own libraries must have been defined before it.
function(kib_library name)
    cmake_parse_arguments(ARG "WIDGETS;MOC" "" "USES;PRIVATE" ${ARGN})
    foreach(library IN LISTS ARG_USES ARG_PRIVATE)
        if(NOT TARGET ${library})
            message(FATAL_ERROR "${name} uses ${library}, which is not a lower layer")
        endif()
    endforeach()
    kib_folder_sources(sources)
    add_library(${name} SHARED ${sources})
    target_link_libraries(${name} PUBLIC ${ARG_USES} PRIVATE ${ARG_PRIVATE})
    kib_expose_folder(${name} PUBLIC)
    kib_finish_target(${name} ${ARG_WIDGETS} ${ARG_MOC})
endfunction()

# kib_program(<name> [WIDGETS] [MOC] [USES <libraries>]): the program of the current folder.
function(kib_program name)
    cmake_parse_arguments(ARG "WIDGETS;MOC" "" "USES" ${ARGN})
    kib_folder_sources(sources)
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${ARG_USES})
    kib_expose_folder(${name} PRIVATE)
    kib_finish_target(${name} ${ARG_WIDGETS} ${ARG_MOC})
endfunction()

# Development programs stay out of the program folder, and are told where it and their data are.
function(kib_development_program name folder)
    kib_folder_sources(sources)
    add_executable(${name} ${ARGN} ${sources})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/${folder})
    target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()

# kib_tests(<name> [WIDGETS] USES <libraries> [NEEDS <targets built first>]): the folder's test program.
function(kib_tests name)
    cmake_parse_arguments(ARG "WIDGETS" "" "USES;NEEDS" ${ARGN})
    kib_development_program(${name} tests)
    target_link_libraries(${name} PRIVATE ${ARG_USES} TestSupport
        $<IF:$<BOOL:${ARG_WIDGETS}>,TestMainWidgets,TestMainCore>)
    target_compile_options(${name} PRIVATE -O0)
    target_precompile_headers(${name} REUSE_FROM pch_tests)
    add_dependencies(${name} runtime ${ARG_NEEDS})
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
    # Each program writes its own report of what ran, was skipped and failed, which ./test.sh sums up.
    set(environment GTEST_OUTPUT=xml:${PROJECT_BINARY_DIR}/test-reports/${name}.xml)
    if(KIB_SANITIZE)
        list(APPEND environment LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp)
    endif()
    set_tests_properties(${name} PROPERTIES TIMEOUT 900 ENVIRONMENT "${environment}")
endfunction()

# kib_window_test(<name> <script> <seconds> [arguments]): a test that drives the real program in an X server of its
# own. The program ends as a planner ends it, so the sanitizer build checks it for leaks as it checks the tests.
function(kib_window_test name script seconds)
    add_test(NAME ${name} COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/${script} ${ARGN})
    # The test knows its own time-out, so that a wait that the program's work lengthens ends before it.
    set(environment KIB_TEST_SECONDS=${seconds})
    if(KIB_SANITIZE)
        list(APPEND environment LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp)
    endif()
    set_tests_properties(${name} PROPERTIES TIMEOUT ${seconds} ENVIRONMENT "${environment}")
endfunction()

# kib_benchmarks(<name> USES <libraries>): the folder's benchmark program, built only on request.
add_custom_target(benchmarks)
function(kib_benchmarks name)
    cmake_parse_arguments(ARG "" "" "USES" ${ARGN})
    kib_development_program(${name} bench EXCLUDE_FROM_ALL)
    target_link_libraries(${name} PRIVATE ${ARG_USES} benchmark::benchmark_main)
    add_dependencies(${name} runtime)
    add_dependencies(benchmarks ${name})
endfunction()
