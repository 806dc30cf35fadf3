# The browser build's game and page, included from src/app: trespicos.js/.wasm, its
# data pack (trespicos.data, --preload-file) and our own shell (web/), all in
# ${CMAKE_BINARY_DIR}/www, the folder a server serves as it is.
set(TP_WWW ${CMAKE_BINARY_DIR}/www)
set(TP_PACK ${CMAKE_BINARY_DIR}/pack)
if(NOT TP_WEB_ASSETS OR NOT EXISTS ${TP_WEB_ASSETS}/art/manifest.txt)
  message(FATAL_ERROR "TP_WEB_ASSETS must name a desktop build's generated assets/ (tools/web.sh does)")
endif()

# What the game reads at run time, laid out as beside the desktop binary: data/ with
# the two DejaVu fonts, assets/ without what only the desktop uses (the CPU path's
# half-size copies, the window's icons, the contact sheets for the docs).
set(TP_PACK_STAMP ${TP_PACK}/.packed)
find_program(TP_OGGENC oggenc)
if(NOT TP_OGGENC)
  message(WARNING "oggenc (vorbis-tools) is missing: the music is packed as WAV, several MB larger")
endif()
find_program(TP_JPEG NAMES convert-im6.q16 convert)
if(NOT TP_JPEG)
  message(WARNING "convert (imagemagick) is missing: the felts are packed as PNG, 2.7 MB larger")
endif()
find_program(TP_OPTIPNG optipng)
if(NOT TP_OPTIPNG)
  message(WARNING "optipng is missing: the pictures are packed as drawn, about 15% larger")
endif()
file(GLOB_RECURSE TP_PACK_INPUTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/* ${TP_WEB_ASSETS}/art/*.png
     ${TP_WEB_ASSETS}/art/manifest.txt ${TP_WEB_ASSETS}/sound/*.wav)
add_custom_command(
  OUTPUT ${TP_PACK_STAMP}
  COMMAND ${CMAKE_COMMAND} -DSRC=${PROJECT_SOURCE_DIR} -DASSETS=${TP_WEB_ASSETS} -DPACK=${TP_PACK}
          -DFONTS=/usr/share/fonts/truetype/dejavu -DOGGENC=${TP_OGGENC}
          -DJPEG=${TP_JPEG} -DOPTIPNG=${TP_OPTIPNG} -P ${PROJECT_SOURCE_DIR}/cmake/WebPack.cmake
  COMMAND ${CMAKE_COMMAND} -E touch ${TP_PACK_STAMP}
  DEPENDS ${TP_PACK_INPUTS} ${PROJECT_SOURCE_DIR}/cmake/WebPack.cmake
  COMMENT "Packing the data for the page"
  VERBATIM)
add_custom_target(tp_web_pack DEPENDS ${TP_PACK_STAMP})

add_executable(trespicos main_web.cpp)
target_link_libraries(trespicos PRIVATE tp_app)
add_dependencies(trespicos tp_web_pack)
set_target_properties(trespicos PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${TP_WWW}
  SUFFIX ".js"
  LINK_DEPENDS "${TP_PACK_STAMP};${PROJECT_SOURCE_DIR}/web/pre.js")
target_link_options(trespicos PRIVATE
  "SHELL:--preload-file ${TP_PACK}/data@/data"
  "SHELL:--preload-file ${TP_PACK}/assets@/assets"
  "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/web/pre.js"
  "SHELL:-s ENVIRONMENT=web"
  "SHELL:-s ALLOW_MEMORY_GROWTH=1"
  "SHELL:-s INITIAL_MEMORY=64MB"
  "SHELL:-s EXPORTED_FUNCTIONS=['_main','_malloc','_free','_tp_orden','_tp_donde','_tp_numero','_tp_banco','_tp_banco_informe','_tp_pixeles_distintos']"
  "SHELL:-s EXPORTED_RUNTIME_METHODS=['ccall']")

# The shell: the page, its manifest, service worker and icons.
file(GLOB TP_SHELL CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/web/*.html ${PROJECT_SOURCE_DIR}/web/*.webmanifest
     ${PROJECT_SOURCE_DIR}/web/sw.js)
add_custom_target(tp_web_shell ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TP_WWW}/icons
  COMMAND ${CMAKE_COMMAND} -E copy ${TP_SHELL} ${TP_WWW}/
  COMMAND ${CMAKE_COMMAND} -E copy ${TP_WEB_ASSETS}/art/icons/hicolor/512x512/apps/trespicos.png
          ${TP_WWW}/icons/512.png
  COMMAND ${CMAKE_COMMAND} -E copy ${TP_WEB_ASSETS}/art/icons/hicolor/256x256/apps/trespicos.png
          ${TP_WWW}/icons/256.png
  COMMAND ${CMAKE_COMMAND} -E copy ${TP_WEB_ASSETS}/art/icons/hicolor/64x64/apps/trespicos.png
          ${TP_WWW}/icons/64.png
  VERBATIM)
add_dependencies(trespicos tp_web_shell)
