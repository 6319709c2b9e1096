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

# dda_add_library(<name> SOURCES file... [UNBUILT file...] [PUBLIC_HEADERS file...] [LINK lib...]
#                 [PRIVATE_LINK lib...])
# A shared library of the listed units, exported as dda::<name>, with its
# public headers installed under include/ddatools/<folder>/. Every .cpp of
# the folder and its subfolders is listed, in SOURCES or, when this
# configuration leaves it out, in UNBUILT.
function(dda_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;UNBUILT;PUBLIC_HEADERS;LINK;PRIVATE_LINK" ${ARGN})
  if(NOT ARG_SOURCES)
    message(FATAL_ERROR "dda_add_library(${name}): no SOURCES listed")
  endif()
  dda_require_listed(${CMAKE_CURRENT_SOURCE_DIR} "**/*.cpp" ${ARG_SOURCES} ${ARG_UNBUILT})
  if(DDA_WEB)
    # The web module links every unit of the libraries it names, so the
    # figures' registrations are never dropped; nothing is installed.
    add_library(${name} OBJECT ${ARG_SOURCES})
    add_library(dda::${name} ALIAS ${name})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_LINK} PRIVATE ${ARG_PRIVATE_LINK})
    dda_target_options(${name})
    return()
  endif()
  add_library(${name} SHARED ${ARG_SOURCES})
  add_library(dda::${name} ALIAS ${name})
  set_property(GLOBAL APPEND PROPERTY DDA_LIBRARIES ${name})
  target_include_directories(${name} PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
                                            $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/ddatools>)
  target_link_libraries(${name} PUBLIC ${ARG_LINK} PRIVATE ${ARG_PRIVATE_LINK})
  set_target_properties(${name} PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
  # Calls inside the library may be inlined: nothing interposes our symbols.
  target_compile_options(${name} PRIVATE -fno-semantic-interposition)
  dda_target_options(${name})
  # The libraries are the component Runtime too: a wheel of the Python
  # package installs that component and the component python only.
  install(TARGETS ${name} EXPORT DdaToolsTargets
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Runtime
          ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
          RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(h IN LISTS ARG_PUBLIC_HEADERS)
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${h})
      message(FATAL_ERROR "dda_add_library(${name}): public header ${h} does not exist")
    endif()
    get_filename_component(sub ${h} DIRECTORY)
    install(FILES ${h} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ddatools/${folder}/${sub})
  endforeach()
endfunction()

# dda_add_program(<name> SOURCES file... [LINK lib...])
# A program of the listed units: every .cpp of its folder and subfolders.
function(dda_add_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINK" ${ARGN})
  dda_require_listed(${CMAKE_CURRENT_SOURCE_DIR} "**/*.cpp" ${ARG_SOURCES})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LINK})
  dda_target_options(${name})
  install(TARGETS ${name} EXPORT DdaToolsTargets RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()

# dda_add_test(<name> SOURCES file... [LINK lib...] [TSAN_FILTER pattern])
# One GoogleTest executable of the listed units (the folder's .cpp files by
# name, every one of them, and units of other folders by path), registered
# with CTest. Tests run with the build tree's data folder known
# as DDA_DATA_DIR and the test fixtures as DDA_TEST_DATA.
# In a ThreadSanitizer build (SANITIZE holds "thread") only the tests that
# match TSAN_FILTER (a gtest filter: the tests that run work on several
# threads) are registered, labelled `tsan`, and the executable joins the
# target `tsan_tests`; suites without a filter register no test there.
function(dda_add_test name)
  cmake_parse_arguments(ARG "" "TSAN_FILTER" "LINK;SOURCES" ${ARGN})
  if(NOT ARG_SOURCES)
    message(FATAL_ERROR "dda_add_test(${name}): no SOURCES listed")
  endif()
  dda_require_listed(${CMAKE_CURRENT_SOURCE_DIR} "*.cpp" ${ARG_SOURCES})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LINK} dda_testutil GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE DDA_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
                                             DDA_DATA_DIR="${DDA_DATA_DIR}"
                                             DDA_BIN_DIR="${PROJECT_BINARY_DIR}/bin"
                                             DDA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  dda_target_options(${name})
  if(SANITIZE MATCHES "thread")
    if(NOT ARG_TSAN_FILTER)
      return()
    endif()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER ${ARG_TSAN_FILTER}
                         PROPERTIES SKIP_RETURN_CODE 77 LABELS tsan)
    set_property(GLOBAL APPEND PROPERTY DDA_TSAN_TESTS ${name})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES SKIP_RETURN_CODE 77)
  endif()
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

# Source lists are written out by name; this fails the configure when a file
# of folder that matches pattern is missing from the list given after it
# (names relative to folder), so that a new file cannot be left out unseen.
# A pattern starting with **/ matches in the folder and every folder below.
function(dda_require_listed folder pattern)
  if(pattern MATCHES "^\\*\\*/(.*)$")
    file(GLOB_RECURSE present RELATIVE ${folder} ${folder}/${CMAKE_MATCH_1})
  else()
    file(GLOB present RELATIVE ${folder} ${folder}/${pattern})
  endif()
  foreach(f IN LISTS present)
    if(NOT f IN_LIST ARGN)
      message(FATAL_ERROR "${folder}/${f} is not in the source list of its folder's CMakeLists.txt")
    endif()
  endforeach()
endfunction()
