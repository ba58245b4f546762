# What every Windows target needs beyond what JUCE links by itself; included before the
# project's folders, so it applies to all of them.
#
# JUCE's own copies of zlib, libpng and libjpeg are switched off in this JUCE build, so the
# system libraries (cross-built into KORVA_WINDOWS_PREFIX for MinGW) are linked to every program
# that compiles JUCE's graphics module: the plug-in, its tools and tests, and host test programs.
# The cryptographic random source of the preset files (presets/SystemRandom.cpp) uses bcrypt.
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
link_libraries(PNG::PNG JPEG::JPEG ZLIB::ZLIB bcrypt)

# M_PI and the other <cmath> constants, which Windows' C library declares only on request.
add_compile_definitions(_USE_MATH_DEFINES)
