# Build-time art and sound: two host generators and the commands that run them.
#
# Expects TP_ASSET_DIR (where art/ and sound/ are written) and PkgConfig::CAIRO from the
# including project. Both generators rerun whenever they are rebuilt, that is whenever one
# of their sources changes; a stamp file per folder stands for the whole set of outputs.

set(TP_ASSET_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
    CACHE FILEPATH "Bold sans-serif font used by the art generator")

pkg_check_modules(CAIRO_FT REQUIRED IMPORTED_TARGET cairo-ft freetype2)

set(_tp_tools ${CMAKE_CURRENT_LIST_DIR})

add_executable(tp_artgen
  ${_tp_tools}/artgen/main.cpp
  ${_tp_tools}/artgen/Canvas.cpp
  ${_tp_tools}/artgen/Cards.cpp
  ${_tp_tools}/artgen/Table.cpp
  ${_tp_tools}/artgen/Icons.cpp
  ${_tp_tools}/artgen/Adverts.cpp
  ${_tp_tools}/artgen/Medals.cpp)
target_compile_features(tp_artgen PRIVATE cxx_std_20)
target_link_libraries(tp_artgen PRIVATE PkgConfig::CAIRO PkgConfig::CAIRO_FT)

add_executable(tp_sfxgen
  ${_tp_tools}/sfxgen/main.cpp
  ${_tp_tools}/sfxgen/Synth.cpp
  ${_tp_tools}/sfxgen/Effects.cpp
  ${_tp_tools}/sfxgen/Music.cpp)
target_compile_features(tp_sfxgen PRIVATE cxx_std_20)

# They run on every build that touches them, so keep them quick even in debug builds.
target_compile_options(tp_artgen PRIVATE -O2)
target_compile_options(tp_sfxgen PRIVATE -O2)

set(_tp_art_stamp ${TP_ASSET_DIR}/art/.generated)
set(_tp_sound_stamp ${TP_ASSET_DIR}/sound/.generated)

add_custom_command(
  OUTPUT ${_tp_art_stamp}
  COMMAND tp_artgen ${TP_ASSET_DIR}/art ${TP_ASSET_FONT}
  COMMAND ${CMAKE_COMMAND} -E touch ${_tp_art_stamp}
  DEPENDS tp_artgen ${TP_ASSET_FONT}
  COMMENT "Drawing the game's pictures"
  VERBATIM)

add_custom_command(
  OUTPUT ${_tp_sound_stamp}
  COMMAND tp_sfxgen ${TP_ASSET_DIR}/sound
  COMMAND ${CMAKE_COMMAND} -E touch ${_tp_sound_stamp}
  DEPENDS tp_sfxgen
  COMMENT "Synthesising the game's sounds and music"
  VERBATIM)

add_custom_target(tp_assets ALL DEPENDS ${_tp_art_stamp} ${_tp_sound_stamp})
