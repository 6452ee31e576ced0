# Everything found here comes from a Debian package named in packages.txt.

find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets PrintSupport Svg Network SerialPort Multimedia Test)
find_package(SQLite3 REQUIRED)
# The print server's answers, which Qt's printing drops.
find_package(Cups REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_package(PkgConfig REQUIRED)
pkg_check_modules(pxlib REQUIRED IMPORTED_TARGET pxlib)
pkg_check_modules(gdal REQUIRED IMPORTED_TARGET gdal)
pkg_check_modules(geos REQUIRED IMPORTED_TARGET geos)
pkg_check_modules(shapelib REQUIRED IMPORTED_TARGET shapelib)
pkg_check_modules(libzip REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(libgsf REQUIRED IMPORTED_TARGET libgsf-1)
pkg_check_modules(odbc REQUIRED IMPORTED_TARGET odbc)
pkg_check_modules(odbcinst REQUIRED IMPORTED_TARGET odbcinst)

find_library(QSCINTILLA_LIBRARY qscintilla2_qt6 REQUIRED)
add_library(QScintilla INTERFACE IMPORTED)
target_link_libraries(QScintilla INTERFACE ${QSCINTILLA_LIBRARY} Qt6::Widgets Qt6::PrintSupport)

if(KIB_BUILD_TESTS)
    pkg_check_modules(freexl REQUIRED IMPORTED_TARGET freexl)
    find_package(GTest REQUIRED)
    enable_testing()
endif()
if(KIB_BUILD_BENCHMARKS)
    find_package(benchmark REQUIRED)
endif()
