# SDL_mixer: the effect channel and the music (through FluidSynth).
find_package(PkgConfig REQUIRED)
if(NOT TARGET PkgConfig::SDL2)
  pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
endif()
pkg_check_modules(SDL2MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
zendrik_layer(zendrik_mixer DIRS platform/mixer LINKS zendrik_platform)
target_link_libraries(zendrik_mixer PRIVATE PkgConfig::SDL2MIXER PkgConfig::SDL2)
