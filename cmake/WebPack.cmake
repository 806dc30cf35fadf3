# cmake -DSRC= -DASSETS= -DPACK= -DFONTS= -P WebPack.cmake: the data pack's folder.
file(REMOVE_RECURSE ${PACK})
file(MAKE_DIRECTORY ${PACK}/data/fonts ${PACK}/assets/art ${PACK}/assets/sound)
file(COPY ${SRC}/data/ DESTINATION ${PACK}/data)
file(COPY ${FONTS}/DejaVuSans.ttf ${FONTS}/DejaVuSans-Bold.ttf DESTINATION ${PACK}/data/fonts)
file(COPY ${ASSETS}/art/ DESTINATION ${PACK}/assets/art
     PATTERN "*.half.png" EXCLUDE PATTERN "contact*.png" EXCLUDE PATTERN "icons" EXCLUDE
     PATTERN ".generated" EXCLUDE)
file(COPY ${ASSETS}/sound/ DESTINATION ${PACK}/assets/sound PATTERN ".generated" EXCLUDE)
