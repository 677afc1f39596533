#include "HostRow.h"

HostRow::HostRow(hoststruct host) : m_host(std::move(host))
{
    setText(HostName, m_host.Name + " - [" + m_host.Address + "]");
    setText(User, m_host.Login);
    setText(DestinationFolder, m_host.Folder);
    setTextAlignment(Percent, Qt::AlignCenter);
    reset();
}

void HostRow::setFolder(const QString &folder)
{
    m_host.Folder = folder;
    setText(DestinationFolder, folder);
}

void HostRow::reset()
{
    setText(Percent, "0");
    setText(Finished, "YES");
}

void HostRow::started(int serial)
{
    m_serial = serial;
    setText(Finished, "NO");
}
