# The harnesses, by name: fuzz/fuzz_<name>.cpp each.
set(dda_harness_names construct construct_file fftdata fftdump figurefiles formula fullfs nearfield nfparams obj poollist)
list(TRANSFORM dda_harness_names PREPEND fuzz_ OUTPUT_VARIABLE dda_harness_files)
list(TRANSFORM dda_harness_files APPEND .cpp)
dda_require_listed(${PROJECT_SOURCE_DIR}/fuzz fuzz_*.cpp ${dda_harness_files})
set(dda_harnesses)
foreach(f IN LISTS dda_harness_files)
  list(APPEND dda_harnesses ${PROJECT_SOURCE_DIR}/fuzz/${f})
endforeach()

# The units of the programs that a harness reads through beside the
# libraries: fftcompare's dump reader, the pool program's transform check.
function(dda_harness_sources short out)
  set(extra)
  if(short STREQUAL "fftdump")
    list(APPEND extra ${PROJECT_SOURCE_DIR}/Misc/FftDump.cpp)
  elseif(short STREQUAL "fftdata")
    list(APPEND extra ${PROJECT_SOURCE_DIR}/targetpool/Tests/TestGpfaftFftEngine.cpp)
  endif()
  set(${out} ${extra} PARENT_SCOPE)
endfunction()
