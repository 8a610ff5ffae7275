# Xlib: the desktop snapshot, the framework's and the preview's windows.
find_package(X11 REQUIRED)
zendrik_layer(zendrik_x11 DIRS platform/x11 LINKS zendrik_platform)
target_include_directories(zendrik_x11 PRIVATE ${X11_INCLUDE_DIR})
target_link_libraries(zendrik_x11 PRIVATE ${X11_LIBRARIES})
