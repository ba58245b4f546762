# What the shared code needs on Windows beyond what JUCE links by itself.
#
# JUCE's own copies of zlib, libpng and libjpeg are switched off in this JUCE build, so the
# system libraries (cross-built into KORVA_WINDOWS_PREFIX for MinGW) are linked here. The
# cryptographic random source of the preset files (presets/SystemRandom.cpp) uses bcrypt.
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
target_link_libraries(KorvaFm PUBLIC PNG::PNG JPEG::JPEG ZLIB::ZLIB bcrypt)
