#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The visits file of a GPS device, found where the devices keep it: "Garmin/geocache_visits.txt"
// at the root of a mounted volume, in any letter case. Only ever read.

// The newest such file below the given mount roots; empty when none holds one.
QString NewestDeviceVisitsFile(const QStringList &mountRoots);

// The roots of the mounted volumes that are ready to read.
QStringList MountedVolumeRoots();

// Where the import looks for devices: the mounted volumes, or what a test puts in their place.
QStringList DeviceMountRoots();
void SetDeviceMountRootsSource(std::function<QStringList()> source);

// The folder of the newest visits file on a plugged-in device; empty when none is there.
QString DeviceVisitsFolder();
