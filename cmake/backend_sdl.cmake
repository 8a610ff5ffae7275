# SDL's output window, input and clock; its entry puts the desktop backend
# together from SDL, the mixer, FLTK and Xlib.
find_package(PkgConfig REQUIRED)
if(NOT TARGET PkgConfig::SDL2)
  pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
endif()
zendrik_layer(zendrik_sdl DIRS platform/sdl LINKS zendrik_x11 zendrik_mixer zendrik_fltk zendrik_platform)
target_link_libraries(zendrik_sdl PRIVATE PkgConfig::SDL2)
