# The browser build (configured by tools/web.sh through emcmake): Emscripten's own
# libraries stand in for the machine's (WebGL 2, OpenAL over Web Audio, html5 events,
# fetch), and the header-only libraries Debian ships come from a folder that names
# just them: the whole of /usr/include would bring glibc's headers, which clash with
# Emscripten's C library.
set(TP_WEB ON)

set(TP_WEB_HEADERS ${CMAKE_BINARY_DIR}/web-headers)
file(MAKE_DIRECTORY ${TP_WEB_HEADERS})
foreach(dir toml++ CLI stb)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: run tools/deps.sh (with TP_WEB_DEPS=1)")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${TP_WEB_HEADERS}/${dir} SYMBOLIC)
endforeach()
include_directories(SYSTEM ${TP_WEB_HEADERS})

# The names the desktop build's targets link to, with nothing behind them here.
add_library(PkgConfig::TOMLPP INTERFACE IMPORTED)
add_library(Threads::Threads INTERFACE IMPORTED)

# C++ exceptions are caught (the settings reader and the server's answers throw);
# Emscripten's default would abort at the first throw.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# libc++ 14 has only <experimental/coroutine>; engine/Coroutine.h names its types in std.
add_compile_options(-Wno-deprecated-experimental-coroutine)

# The art and sound are drawn and synthesised by the desktop build's generators (they
# need cairo): tools/web.sh builds them natively and names their output here.
set(TP_WEB_ASSETS "" CACHE PATH "Generated assets folder of a desktop build (its assets/)")
