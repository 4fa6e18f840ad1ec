// The leak check's suppressions for the sanitized programs that draw, play or show web pages through
// Qt: what the libraries beneath it allocate and keep to the end is theirs to free, and they never
// do (Qt never closes fontconfig's configuration, its FFmpeg back-end leaves the option lists it made
// for the media it opened, and the web engine leaves its process-wide objects to the exit on
// purpose). Only allocations made inside those libraries are passed over; whatever this project
// allocates is still checked, also when it holds their objects.
extern "C" const char* __lsan_default_suppressions();

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libavutil.so\n"
         "leak:libfontconfig.so\n"
         "leak:libQt6WebEngineCore.so\n";
}
