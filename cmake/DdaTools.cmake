# Build helpers shared by every deliverable.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib)
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib)
# Programs find the libraries in the build tree and, once installed, beside them.
set(CMAKE_BUILD_RPATH ${PROJECT_BINARY_DIR}/lib)
set(CMAKE_INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")

# Data directory of the programs inside the build tree (a copy of Misc/).
set(DDA_DATA_DIR ${PROJECT_BINARY_DIR}/Misc)

# Warnings and sanitizers, set per target.
function(dda_target_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Woverloaded-virtual -Werror=switch)
  if(DDA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(DDA_FUZZ)
    # Coverage for libFuzzer in every unit the harnesses reach.
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
  if(SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=${SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
    target_link_options(${target} PRIVATE -fsanitize=${SANITIZE})
  endif()
endfunction()

# Collects the sources of the current folder and of the named subfolders.
function(dda_collect_sources out)
  set(dirs . ${ARGN})
  set(files)
  foreach(d IN LISTS dirs)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp)
    list(APPEND files ${found})
  endforeach()
  list(SORT files)
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# dda_add_library(<name> [SUBDIRS dir...] [LINK lib...] [PRIVATE_LINK lib...])
# A shared library from every .cpp of the folder (and SUBDIRS), exported as
# dda::<name>, with its headers installed under include/<name>/.
function(dda_add_library name)
  cmake_parse_arguments(ARG "" "" "SUBDIRS;LINK;PRIVATE_LINK" ${ARGN})
  dda_collect_sources(sources ${ARG_SUBDIRS})
  if(NOT sources)
    # A deliverable whose units have not arrived yet still links.
    file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp "")
    set(sources ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
  endif()
  add_library(${name} SHARED ${sources})
  add_library(dda::${name} ALIAS ${name})
  target_include_directories(${name} PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
                                            $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/ddatools>)
  target_link_libraries(${name} PUBLIC ${ARG_LINK} PRIVATE ${ARG_PRIVATE_LINK})
  set_target_properties(${name} PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
  dda_target_options(${name})
  install(TARGETS ${name} EXPORT DdaToolsTargets
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
          ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
          RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  set(dirs . ${ARG_SUBDIRS})
  foreach(d IN LISTS dirs)
    file(GLOB headers ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.h)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/${d})
    install(FILES ${headers} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ddatools/${rel})
  endforeach()
endfunction()

# dda_add_program(<name> [SUBDIRS dir...] [LINK lib...])
function(dda_add_program name)
  cmake_parse_arguments(ARG "" "" "SUBDIRS;LINK" ${ARGN})
  dda_collect_sources(sources ${ARG_SUBDIRS})
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LINK})
  dda_target_options(${name})
  install(TARGETS ${name} EXPORT DdaToolsTargets RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()

# dda_add_test(<name> [LINK lib...] [SOURCES file...])
# One GoogleTest executable from every .cpp of the folder (plus SOURCES),
# registered with CTest. Tests run with the build tree's data folder known
# as DDA_DATA_DIR and the test fixtures as DDA_TEST_DATA.
function(dda_add_test name)
  cmake_parse_arguments(ARG "" "" "LINK;SOURCES" ${ARGN})
  dda_collect_sources(sources)
  if(NOT sources AND NOT ARG_SOURCES)
    return() # the suite's tests have not arrived yet
  endif()
  add_executable(${name} ${sources} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LINK} dda_testutil GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE DDA_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
                                             DDA_DATA_DIR="${DDA_DATA_DIR}"
                                             DDA_BIN_DIR="${PROJECT_BINARY_DIR}/bin"
                                             DDA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  dda_target_options(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES SKIP_RETURN_CODE 77)
endfunction()

# Installs the CMake package config so that a solver's project can
# find_package(DdaTools) and link dda::shapegen and dda::fftkit.
function(dda_install_package)
  set(cfgdir ${CMAKE_INSTALL_LIBDIR}/cmake/DdaTools)
  install(EXPORT DdaToolsTargets NAMESPACE dda:: DESTINATION ${cfgdir})
  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/DdaToolsConfig.cmake.in
                                ${PROJECT_BINARY_DIR}/DdaToolsConfig.cmake INSTALL_DESTINATION ${cfgdir})
  write_basic_package_version_file(${PROJECT_BINARY_DIR}/DdaToolsConfigVersion.cmake
                                   VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
  install(FILES ${PROJECT_BINARY_DIR}/DdaToolsConfig.cmake ${PROJECT_BINARY_DIR}/DdaToolsConfigVersion.cmake
          DESTINATION ${cfgdir})
endfunction()
