# The installed layout and the Debian package. Included after every folder, so the targets exist.
#
#   bin/                                  Lumetta, lumetta-device, lumetta-osk, lumetta-backend, lumetta-ctl
#   <qt plugins>/lumetta/                 libLumettaKeys.so, the keyboard (found by KeyboardLoader)
#   <qt plugins>/platforminputcontexts/   liblumetta-im.so, the input-method key "lumetta"
#   share/lumetta/backend/                the backend's word-frequency lists and their licences
#   share/applications/                   lumetta.desktop (handler of zylDeepLink: links), lumetta-device.desktop
#   share/doc/lumetta/                    licences of the bundled data
#
# <qt plugins> is LUMETTA_INSTALL_QT_PLUGINDIR (lib/<multiarch>/qt6/plugins): under /usr it is the
# system Qt's own plugin folder; under another prefix Qt finds lumetta-im through QT_PLUGIN_PATH
# and the hosts find the keyboard relative to their bin/. Interface files, translations, images
# and the how-to clip are compiled in as Qt resources; hunspell and link-grammar dictionaries come
# from their Debian packages. Tests, benchmarks and tools for developers are not installed.

set(lumetta_programs lumetta-backend lumetta-ctl)
if(LUMETTA_BUILD_QT)
  list(APPEND lumetta_programs Lumetta lumetta-device lumetta-osk)
endif()
install(TARGETS ${lumetta_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

if(LUMETTA_BUILD_QT)
  install(TARGETS LumettaKeys LIBRARY DESTINATION ${LUMETTA_INSTALL_QT_PLUGINDIR}/lumetta)
  install(TARGETS lumetta-im LIBRARY DESTINATION ${LUMETTA_INSTALL_QT_PLUGINDIR}/platforminputcontexts)
  install(FILES app/startup/lumetta.desktop device/startup/lumetta-device.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
endif()

foreach(code en de es pt_PT)
  install(FILES backend/data/${code}-frequencies.txt backend/data/${code}-frequencies.LICENSE
    DESTINATION ${CMAKE_INSTALL_DATADIR}/lumetta/backend)
  install(FILES backend/data/${code}-frequencies.LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/lumetta)
endforeach()

# cpack --config build/CPackConfig.cmake [-B OUTPUT]: lumetta_<version>_<arch>.deb for /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumetta)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Lumetta")
set(CPACK_PACKAGE_CONTACT "Lumetta developers <dev@lumetta.app>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "AI writing-assistant keyboard, its companion app and backend")
set(CPACK_PACKAGE_DESCRIPTION
  "Lumetta is a writing-assistant keyboard for Qt applications (input method \"lumetta\"), with\n\
its companion application, a local reference backend and the lumetta-ctl tool.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the shared libraries do not say: the dictionaries the spell checker, the autocomplete bar
# and the grammar parser open, and the GStreamer elements that play the how-to clip (MP4, H.264).
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "hunspell-en-us, hunspell-en-gb, hunspell-de-de, hunspell-fr, hunspell-es, hunspell-pt-pt, link-grammar-dictionaries-en, gstreamer1.0-plugins-good, gstreamer1.0-libav")
# Deep links to the companion application go through the desktop handler when no device runs.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)

if(LUMETTA_BUILD_QT)
  add_subdirectory(cmake/tests "${CMAKE_BINARY_DIR}/install-tests")
endif()
