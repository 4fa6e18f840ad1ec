// orvin2-panel-daemon: the helper program inside the "Orvin Extension" helper app.
#include "Orvin2PanelDaemon/Daemon/Orvin2DaemonEntry.h"

int main(int argc, char** argv) { return orvin2::runOrvin2Daemon(argc, argv, orvin2::DaemonWorkers{}); }
