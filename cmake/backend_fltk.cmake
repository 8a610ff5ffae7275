# FLTK: the dialog's widgets, message boxes and the colour chooser.
find_package(FLTK REQUIRED)
zendrik_layer(zendrik_fltk DIRS platform/fltk LINKS zendrik_platform)
target_include_directories(zendrik_fltk PRIVATE ${FLTK_INCLUDE_DIR})
target_link_libraries(zendrik_fltk PRIVATE ${FLTK_LIBRARIES})
