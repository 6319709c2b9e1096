# cmake -DSOURCE=FILE -DDESTINATION=FILE -P CopyIfPresent.cmake
# Copies SOURCE to DESTINATION when it exists (touching nothing when they
# are the same), and removes DESTINATION when it does not.
if(EXISTS ${SOURCE})
  configure_file(${SOURCE} ${DESTINATION} COPYONLY)
else()
  file(REMOVE ${DESTINATION})
endif()
