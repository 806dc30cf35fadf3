# cmake -DSRC= -DASSETS= -DPACK= -DFONTS= -P WebPack.cmake: the data pack's folder.
file(REMOVE_RECURSE ${PACK})
file(MAKE_DIRECTORY ${PACK}/data/fonts ${PACK}/assets/art ${PACK}/assets/sound)
file(COPY ${SRC}/data/ DESTINATION ${PACK}/data)
file(COPY ${FONTS}/DejaVuSans.ttf ${FONTS}/DejaVuSans-Bold.ttf DESTINATION ${PACK}/data/fonts)
file(COPY ${ASSETS}/art/ DESTINATION ${PACK}/assets/art
     PATTERN "*.half.png" EXCLUDE PATTERN "contact*.png" EXCLUDE PATTERN "icons" EXCLUDE
     PATTERN ".generated" EXCLUDE)
file(COPY ${ASSETS}/sound/ DESTINATION ${PACK}/assets/sound PATTERN ".generated" EXCLUDE)
# The music, a few MB of samples, goes as Ogg Vorbis (a tenth of the size; the browser
# build decodes it with stb_vorbis); the short effects stay as they are.
if(OGGENC)
  file(GLOB musica ${PACK}/assets/sound/musica_*.wav)
  foreach(wav ${musica})
    string(REGEX REPLACE "\\.wav$" ".ogg" ogg ${wav})
    execute_process(COMMAND ${OGGENC} -Q -q 4 -o ${ogg} ${wav} RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "oggenc could not encode ${wav}")
    endif()
    file(REMOVE ${wav})
  endforeach()
endif()
