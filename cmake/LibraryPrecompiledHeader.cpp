// The precompiled headers shared by the product libraries are built with this library's flags; it
// holds no code of its own.
