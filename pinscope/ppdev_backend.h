#pragma once

#include "parport_device.h"
#include "port_backend.h"
#include "register_map.h"

#include <vector>

// Reaches the parallel ports the kernel knows through their ppdev nodes. The
// address decides the port on every call, so a base without a port behind it
// reads nothing. A port is claimed on its first use and kept until the backend
// goes; a port whose claim fails stays silent.
class PpdevBackend final : public PortBackend
{
public:
    // Null when the kernel lists no port whose device node opens.
    static std::unique_ptr<PortBackend> open(const QString &procRoot, const QString &devRoot,
                                             const ParportDeviceOpener &openDevice);

    std::optional<quint8> read(quint16 address) override;
    bool write(quint16 address, quint8 value) override;

private:
    struct Port
    {
        std::unique_ptr<ParportDevice> device;
        bool claimTried = false;
        bool claimed = false;
    };

    PpdevBackend(RegisterMap map, std::vector<Port> ports);
    ParportDevice *claimedDevice(std::size_t port);

    RegisterMap m_map;
    std::vector<Port> m_ports;
};
