#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>

// One opened /dev/parportN: the handful of ppdev requests the tool needs.
// The real one issues ioctls; tests put a recording fake in its place.
class ParportDevice
{
public:
    virtual ~ParportDevice() = default;

    // Takes the port for this process alone (exclusive, then claimed).
    virtual bool claim() = 0;
    virtual std::optional<quint8> readData() = 0;
    virtual bool writeData(quint8 value) = 0;
    virtual std::optional<quint8> readControl() = 0;
    virtual bool writeControl(quint8 value) = 0;
};

// Opens the device node at a path; null when it cannot be opened.
using ParportDeviceOpener = std::function<std::unique_ptr<ParportDevice>(const QString &path)>;

// The ppdev device node opener (Linux only; elsewhere it opens nothing).
std::unique_ptr<ParportDevice> openPpdevDevice(const QString &path);
