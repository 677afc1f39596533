#pragma once

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>
#include <QVector>

#include "XdgPaths.h"

// Points HOME and every XDG_* variable at a fresh temporary folder for the life of the object, so no
// test can touch the real user's menus or default applications.
class XdgSandbox {
public:
    XdgSandbox()
    {
        const QString root = m_dir.path();
        set("HOME", root + "/home");
        set("XDG_DATA_HOME", root + "/home/.local/share");
        set("XDG_CONFIG_HOME", root + "/home/.config");
        set("XDG_CACHE_HOME", root + "/home/.cache");
        set("XDG_STATE_HOME", root + "/home/.local/state");
        set("XDG_RUNTIME_DIR", root + "/run");
        set("XDG_DATA_DIRS", root + "/usr/share");
        set("XDG_CONFIG_DIRS", root + "/etc/xdg");
        QDir().mkpath(root + "/home");
    }
    ~XdgSandbox()
    {
        for (const auto &[name, value] : m_previous) {
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
    }

    QString path() const { return m_dir.path(); }
    QString home() const { return m_dir.path() + "/home"; }
    Setup::XdgPaths paths() const { return Setup::XdgPaths::fromEnvironment(); }

private:
    void set(const char *name, const QString &value)
    {
        m_previous.append({name, qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray()});
        qputenv(name, value.toUtf8());
    }

    QTemporaryDir m_dir;
    QVector<std::pair<const char *, QByteArray>> m_previous;
};
