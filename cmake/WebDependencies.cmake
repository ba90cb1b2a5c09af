# The browser build's libraries: Bullet and SQLite compiled with emcc from Debian's sources
# (scripts/bootstrap --web puts them in .cache/web), and Debian's header-only libraries
# seen through a folder of links, so no other host header reaches the WebAssembly build.
set(PLUNGER_WEB_DEPS "${CMAKE_SOURCE_DIR}/.cache/web" CACHE PATH "Bullet and SQLite built with emcc")
set(PLUNGER_WEB_OUT "${CMAKE_BINARY_DIR}/game" CACHE PATH "Where game.js, game.wasm and game.data go (tools/publish_web.py makes the site of them)")
# Built for size: the download is what a phone waits for. -Oz also makes the link run
# binaryen's wasm-opt at its size level; link-time optimisation drops what no caller reaches.
set(CMAKE_CXX_FLAGS_RELEASE "-Oz -DNDEBUG -flto")

foreach(lib BulletDynamics BulletCollision LinearMath sqlite3)
  if(NOT EXISTS "${PLUNGER_WEB_DEPS}/lib/lib${lib}.a")
    message(FATAL_ERROR "${PLUNGER_WEB_DEPS}/lib/lib${lib}.a is missing: run scripts/bootstrap --web")
  endif()
endforeach()

set(host_headers "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${host_headers}")
foreach(dir glm nlohmann spdlog fmt CLI stb)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/bootstrap --web")
  endif()
  if(NOT EXISTS "${host_headers}/${dir}")
    file(CREATE_LINK "/usr/include/${dir}" "${host_headers}/${dir}" SYMBOLIC)
  endif()
endforeach()

# Exceptions are part of the engine's contract (a null Ref throws, content errors stop a
# run cleanly), so they stay on in the browser too: native WebAssembly ones, smaller and
# faster than the JavaScript emulation.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

add_library(plunger_web_dependencies INTERFACE)
target_include_directories(plunger_web_dependencies SYSTEM INTERFACE
  "${host_headers}" "${host_headers}/stb" "${PLUNGER_WEB_DEPS}/include" "${PLUNGER_WEB_DEPS}/include/bullet")
target_compile_definitions(plunger_web_dependencies INTERFACE FMT_HEADER_ONLY SPDLOG_HEADER_ONLY)
target_link_libraries(plunger_web_dependencies INTERFACE
  "${PLUNGER_WEB_DEPS}/lib/libBulletDynamics.a" "${PLUNGER_WEB_DEPS}/lib/libBulletCollision.a"
  "${PLUNGER_WEB_DEPS}/lib/libLinearMath.a" "${PLUNGER_WEB_DEPS}/lib/libsqlite3.a")

set(PLUNGER_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")

# The captions' font cut down to the characters the game can show (tools/subset_font.py,
# with Debian's fonttools, hence Debian's Python): a tenth of the whole font's bytes.
find_program(PLUNGER_DEBIAN_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
file(GLOB_RECURSE plunger_texts CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*.json"
  "${CMAKE_SOURCE_DIR}/game/*.cpp" "${CMAKE_SOURCE_DIR}/game/*.h")
set(PLUNGER_WEB_FONT "${CMAKE_BINARY_DIR}/font/DejaVuSans-Bold.ttf")
add_custom_command(OUTPUT "${PLUNGER_WEB_FONT}"
  COMMAND "${PLUNGER_DEBIAN_PYTHON}" "${CMAKE_SOURCE_DIR}/tools/subset_font.py" "${PLUNGER_FONT}" "${PLUNGER_WEB_FONT}"
    "${CMAKE_SOURCE_DIR}/assets" "${CMAKE_SOURCE_DIR}/game"
  DEPENDS "${CMAKE_SOURCE_DIR}/tools/subset_font.py" "${PLUNGER_FONT}" ${plunger_texts}
  COMMENT "Cutting the font down to the game's characters" VERBATIM)
# What the game reads of the assets, packed smaller (tools/pack_web_assets.py: no
# generators, JSON without layout, PNGs recompressed losslessly).
file(GLOB_RECURSE plunger_assets CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*")
set(PLUNGER_WEB_ASSETS "${CMAKE_BINARY_DIR}/assets")
add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/assets.stamp"
  COMMAND "${PLUNGER_DEBIAN_PYTHON}" "${CMAKE_SOURCE_DIR}/tools/pack_web_assets.py" "${CMAKE_SOURCE_DIR}/assets"
    "${PLUNGER_WEB_ASSETS}"
  COMMAND ${CMAKE_COMMAND} -E touch "${CMAKE_BINARY_DIR}/assets.stamp"
  DEPENDS "${CMAKE_SOURCE_DIR}/tools/pack_web_assets.py" ${plunger_assets}
  COMMENT "Packing the assets for the browser" VERBATIM)
add_custom_target(plunger_web_content DEPENDS "${PLUNGER_WEB_FONT}" "${CMAKE_BINARY_DIR}/assets.stamp")

# game.js, game.wasm and game.data (what the game reads of the assets, and the font, at the
# paths the game reads them from).
function(plunger_web_executable target)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME game SUFFIX ".js"
    RUNTIME_OUTPUT_DIRECTORY "${PLUNGER_WEB_OUT}")
  target_link_options(${target} PRIVATE
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sENVIRONMENT=web -sEXIT_RUNTIME=0
    -lidbfs.js -sEXPORTED_FUNCTIONS=_main,_malloc,_free
    # Every browser with WebGL2 decodes text itself, and the page asks for full screen from
    # its own tap handler: neither emscripten's text decoder nor its queue of requests held
    # back for the next input event is needed.
    -sTEXTDECODER=2 -sHTML5_SUPPORT_DEFERRING_USER_SENSITIVE_REQUESTS=0
    # What the page and its loader hand to game.js (and what the data package reads of
    # it): the code reading every other start-up setting stays out.
    "-sINCOMING_MODULE_JS_API=[canvas,print,printErr,setStatus,onAbort,instantiateWasm,getPreloadedPackage,preRun,postRun,locateFile,monitorRunDependencies,preloadPlugins,noImageDecoding,noAudioDecoding]"
    "SHELL:--preload-file ${PLUNGER_WEB_ASSETS}@/assets"
    "SHELL:--preload-file ${PLUNGER_WEB_FONT}@/assets/fonts/DejaVuSans-Bold.ttf")
  add_dependencies(${target} plunger_web_content)
  # What the link leaves is squeezed once more: binaryen's wasm-opt run to a fixed point
  # at its size level, terser on the JavaScript (its own names only; the globals the
  # wasm and the page use keep theirs). Each only where it is installed.
  find_program(PLUNGER_WASM_OPT wasm-opt)
  find_program(PLUNGER_TERSER terser)
  if(PLUNGER_WASM_OPT)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND "${PLUNGER_WASM_OPT}" "${PLUNGER_WEB_OUT}/game.wasm" -Oz --converge --enable-exception-handling
        --enable-sign-ext --enable-mutable-globals -o "${PLUNGER_WEB_OUT}/game.wasm" VERBATIM)
  endif()
  if(PLUNGER_TERSER)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs "${PLUNGER_TERSER}" "${PLUNGER_WEB_OUT}/game.js"
        --compress --mangle -o "${PLUNGER_WEB_OUT}/game.js" VERBATIM)
  endif()
  # The package is made at link time: a changed asset must relink.
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${PLUNGER_WEB_FONT}" "${CMAKE_BINARY_DIR}/assets.stamp")
endfunction()
