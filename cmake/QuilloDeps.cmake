# Third-party libraries, each as an imported target.
find_package(PkgConfig REQUIRED)
pkg_check_modules(DECNUMBER REQUIRED IMPORTED_TARGET libdecnumber)
find_package(tinyxml2 CONFIG REQUIRED)
pkg_check_modules(CRYPTOPP REQUIRED IMPORTED_TARGET libcrypto++)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
# Text layout of the report engine: shaping (HarfBuzz, with its subsetter for
# the embedded fonts) and the bidirectional algorithm (ICU's common library).
pkg_check_modules(HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz harfbuzz-subset)
pkg_check_modules(ICU_UC REQUIRED IMPORTED_TARGET icu-uc)
find_package(CURL REQUIRED)
find_package(Threads REQUIRED)
# The PDF output deflates the pages it moves out of memory itself.
find_package(ZLIB REQUIRED)

find_path(HPDF_INCLUDE_DIR hpdf.h REQUIRED)
find_library(HPDF_LIBRARY hpdf REQUIRED)
add_library(quillo_hpdf INTERFACE)
target_include_directories(quillo_hpdf INTERFACE ${HPDF_INCLUDE_DIR})
target_link_libraries(quillo_hpdf INTERFACE ${HPDF_LIBRARY})
add_library(Quillo::hpdf ALIAS quillo_hpdf)

if(QUILLO_BUILD_GUI)
  find_package(Qt6 REQUIRED COMPONENTS Widgets PrintSupport)
endif()
