#pragma once
// Gives a run of the real window its own runtime, config and data folders,
// inside a temporary folder that lives as long as the run, so no player's
// profile, lock or game directory is ever touched.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace tovrik::testing {

inline void usePrivateFolders(const QTemporaryDir& home) {
    for (const char* var : {"XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
        const QString dir = home.path() + "/" + var;
        QDir().mkpath(dir);
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv(var, dir.toLocal8Bit());
    }
}

}  // namespace tovrik::testing
