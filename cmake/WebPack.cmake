# cmake -DSRC= -DASSETS= -DPACK= -DFONTS= [-DOGGENC=] [-DJPEG=] [-DOPTIPNG=] -P WebPack.cmake:
# the data pack's folder.
file(REMOVE_RECURSE ${PACK})
file(MAKE_DIRECTORY ${PACK}/data/fonts ${PACK}/assets/art ${PACK}/assets/sound)
file(COPY ${SRC}/data/ DESTINATION ${PACK}/data)
file(COPY ${FONTS}/DejaVuSans.ttf ${FONTS}/DejaVuSans-Bold.ttf DESTINATION ${PACK}/data/fonts)
file(COPY ${ASSETS}/art/ DESTINATION ${PACK}/assets/art
     PATTERN "*.half.png" EXCLUDE PATTERN "contact*.png" EXCLUDE PATTERN "icons" EXCLUDE
     PATTERN ".generated" EXCLUDE)
file(COPY ${ASSETS}/sound/ DESTINATION ${PACK}/assets/sound PATTERN ".generated" EXCLUDE)
# The sounds go as Ogg Vorbis (the browser build decodes it with stb_vorbis): the music,
# a few MB of samples, to a tenth, and the effects to a fifth, as the ear hears them.
if(OGGENC)
  file(GLOB sonidos ${PACK}/assets/sound/*.wav)
  foreach(wav ${sonidos})
    string(REGEX REPLACE "\\.wav$" ".ogg" ogg ${wav})
    execute_process(COMMAND ${OGGENC} -Q -q 4 -o ${ogg} ${wav} RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "oggenc could not encode ${wav}")
    endif()
    file(REMOVE ${wav})
  endforeach()
endif()
# The large opaque pictures (the felts, the house adverts' screens) as JPEG: WebVideo reads
# "fondo_0.jpg" where "fondo_0.png" is missing. Their fine noise and gradients cost PNG
# about 1 MB each; a JPEG at quality 92 with its colour not subsampled is a tenth of that
# and looks the same at every size the game draws them. A PNG is opaque when its header's
# colour type (the byte at 25) is 2, RGB. JPEG is the magick package's convert.
if(JPEG)
  file(GLOB_RECURSE pictures ${PACK}/assets/art/*.png)
  foreach(png ${pictures})
    file(SIZE ${png} bytes)
    file(READ ${png} colour OFFSET 25 LIMIT 1 HEX)
    if(bytes LESS 100000 OR NOT colour STREQUAL "02")
      continue()
    endif()
    string(REGEX REPLACE "\\.png$" ".jpg" jpg ${png})
    execute_process(COMMAND ${JPEG} ${png} -quality 92 -sampling-factor 1x1 -strip ${jpg}
                    RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "${JPEG} could not write ${jpg}")
    endif()
    file(REMOVE ${png})
  endforeach()
endif()
# The other pictures recompressed without loss: cairo writes its PNGs fast, not small.
if(OPTIPNG)
  file(GLOB_RECURSE pictures ${PACK}/assets/art/*.png)
  execute_process(COMMAND ${OPTIPNG} -quiet -o2 -strip all ${pictures} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "optipng could not recompress the pictures")
  endif()
endif()
