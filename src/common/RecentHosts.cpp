#include "RecentHosts.h"

#include "IniFile.h"
#include "SettingsFile.h"

namespace {

struct ToolRow {
    const char *section;
    const char *caption;
    const char *hint;
};

// Ping and Traceroute share "ping", the same section as the Ping options (names ignore case).
const ToolRow TOOLS[] = {
    {"FTP", "&Last Hosts Visited", ""},
    {"Telnet", "Last Hosts &Visited", "Last Telnet Hosts Visited"},
    {"ping", "&Last Hosts pinged", ""},
    {"ping", "&Last Hosts Traced", ""},
    {"Finger", "&Last Hosts Visited", ""},
    {"Whois", "&Last Hosts Visited", ""},
};

const ToolRow &row(RecentHosts::Tool tool)
{
    return TOOLS[int(tool)];
}

// A damaged Total would leave the list empty for ever or read past the fifth entry.
int storedTotal(const IniFile &ini, const QString &section)
{
    return qBound(0, ini.readInteger(section, "Total", 0), RecentHosts::MAX_HOSTS);
}

} // namespace

RecentHosts::RecentHosts(Tool tool, QString iniPath) : RecentHosts(section(tool), std::move(iniPath)) {}

RecentHosts::RecentHosts(QString section, QString iniPath)
    : m_section(std::move(section)), m_path(iniPath.isEmpty() ? SettingsFile::path() : std::move(iniPath))
{
}

bool RecentHosts::AfegirComAVisitat(const QString &host)
{
    IniFile ini(m_path);
    ini.beginBatch();
    int n = storedTotal(ini, m_section);
    bool ok = true;
    // The last one first; with five stored the oldest is copied to key 6, which is never read.
    for (int k = n; k >= 1 && ok; --k)
        ok = ini.writeString(m_section, QString::number(k + 1), ini.readString(m_section, QString::number(k), ""));
    if (n < MAX_HOSTS)
        ++n;
    ok = ok && ini.writeString(m_section, "1", host) && ini.writeInteger(m_section, "Total", n);
    ok = ini.commit() && ok;
    m_error = ok ? QString() : ini.errorString();
    return ok;
}

QStringList RecentHosts::hosts() const
{
    const IniFile ini(m_path);
    const int n = storedTotal(ini, m_section);
    QStringList result;
    for (int k = 1; k <= n; ++k)
        result.append(ini.readString(m_section, QString::number(k), ""));
    return result;
}

QString RecentHosts::section(Tool tool)
{
    return row(tool).section;
}

QString RecentHosts::caption(Tool tool)
{
    return row(tool).caption;
}

QString RecentHosts::hint(Tool tool)
{
    return row(tool).hint;
}
