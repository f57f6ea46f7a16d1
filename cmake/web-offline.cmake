# Run after the web page is linked (cmake -P, from cmake/web.cmake): puts what the page loads
# beside it and makes it work offline.
#   - copies the web app manifest and the app icons (drawn by gen_icons into web/icons/);
#   - writes the service worker (web/slingslice-sw.js) with the list of the page's files, the
#     SHA-256 of each, and a version: the project's version and the first 16 hex digits of a SHA-256 over every listed
#     file's name and hash, so that any changed file makes a new worker and a new cache;
#   - writes a gzip-compressed copy (FILE.gz, gzip -9 -n: the same bytes each build) of every
#     file worth compressing, which the server sends to a browser that takes gzip.
# Variables: SRC (the source tree), OUT (the page's folder), VERSION (the project's version).
foreach(v SRC OUT VERSION)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "web-offline.cmake needs -D${v}=...")
  endif()
endforeach()

file(COPY ${SRC}/web/manifest.webmanifest DESTINATION ${OUT})
file(REMOVE_RECURSE ${OUT}/icons)
file(GLOB icons RELATIVE ${SRC}/web ${SRC}/web/icons/*.png)
if(NOT icons)
  message(FATAL_ERROR "no app icons in ${SRC}/web/icons (build/gen_icons assets draws them)")
endif()
file(COPY ${SRC}/web/icons DESTINATION ${OUT})

set(files slingslice.html slingslice.js slingslice.wasm slingslice.data manifest.webmanifest ${icons})
list(SORT files)
set(listing "")
set(quoted "")
foreach(f ${files})
  if(NOT EXISTS ${OUT}/${f})
    message(FATAL_ERROR "the page's file ${OUT}/${f} is missing")
  endif()
  file(SHA256 ${OUT}/${f} h)
  string(APPEND listing "${f} ${h}\n")
  if(quoted)
    string(APPEND quoted ", ")
  endif()
  string(APPEND quoted "{ name: '${f}', sha256: '${h}' }")
endforeach()
string(SHA256 all "${listing}")
string(SUBSTRING ${all} 0 16 digest)
set(SLINGSLICE_OFFLINE_VERSION "${VERSION}-${digest}")
set(SLINGSLICE_OFFLINE_FILES "${quoted}")
configure_file(${SRC}/web/slingslice-sw.js ${OUT}/slingslice-sw.js @ONLY)
message(STATUS "web page: offline version ${SLINGSLICE_OFFLINE_VERSION}, files: ${files}")

foreach(f slingslice.html slingslice.js slingslice.wasm slingslice.data manifest.webmanifest slingslice-sw.js)
  execute_process(COMMAND gzip -9 -n -k -f ${OUT}/${f} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "gzip failed on ${OUT}/${f}")
  endif()
endforeach()
