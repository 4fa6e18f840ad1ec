// The precompiled header shared by the test programs is built with this program's flags; the
// program itself is never run.
int main() { return 0; }
