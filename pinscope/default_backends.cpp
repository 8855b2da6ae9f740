#include "default_backends.h"

#include "direct_io_backend.h"
#include "port_registers.h"
#include "ppdev_backend.h"
#include "parport_proc.h"

std::vector<SmallPort::BackendOpener> defaultBackendOpeners()
{
#ifdef __linux__
    return {
        [] {
            return PpdevBackend::open(QString::fromLatin1(ParportProc::defaultProcRoot),
                                      QString::fromLatin1(ParportProc::defaultDevRoot), openPpdevDevice);
        },
        [] {
            return openDirectIoBackend({PortRegisters::listBases.begin(), PortRegisters::listBases.end()});
        },
    };
#else
    // No port driver ships for this platform, so the port stays closed: reads
    // give 0 and writes do nothing. A backend over a user-installed port I/O
    // driver would be added here.
    return {};
#endif
}
