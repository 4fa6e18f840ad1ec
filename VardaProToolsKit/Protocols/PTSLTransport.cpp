#include "VardaProToolsKit/Protocols/PTSLTransport.h"
