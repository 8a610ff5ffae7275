# Xlib: the desktop snapshot, the framework's and the preview's windows, and
# the output window's shared-memory image (MIT-SHM, in libXext); RandR: the
# monitors of the screen; RENDER: the server enlarges a scaled screen.
find_package(X11 REQUIRED)
if(NOT X11_Xrandr_FOUND)
  message(FATAL_ERROR "the RandR library is missing: install libxrandr-dev")
endif()
if(NOT X11_Xext_FOUND OR NOT X11_XShm_FOUND)
  message(FATAL_ERROR "the X11 shared-memory extension's library is missing: install libxext-dev")
endif()
if(NOT X11_Xrender_FOUND)
  message(FATAL_ERROR "the X Rendering Extension's library is missing: install libxrender-dev")
endif()
zendrik_layer(zendrik_x11 DIRS platform/x11 LINKS zendrik_platform)
target_include_directories(zendrik_x11 PRIVATE ${X11_INCLUDE_DIR} ${X11_Xrandr_INCLUDE_PATH} ${X11_Xrender_INCLUDE_PATH})
target_link_libraries(zendrik_x11 PRIVATE ${X11_Xrandr_LIB} ${X11_Xrender_LIB} ${X11_LIBRARIES} ${X11_Xext_LIB})
