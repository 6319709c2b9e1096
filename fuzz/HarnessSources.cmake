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
