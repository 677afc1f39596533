#include "CustomCommandList.h"

#include <algorithm>

#include "CompareText.h"
#include "IniFile.h"
#include "SettingsFile.h"

namespace {

constexpr const char *SECTION = "Commands";

} // namespace

CustomCommandList::CustomCommandList(QString iniPath)
    : m_path(iniPath.isEmpty() ? SettingsFile::path() : std::move(iniPath))
{
}

QStringList CustomCommandList::read() const
{
    const IniFile ini(m_path);
    const int total = qBound(0, ini.readInteger(SECTION, "Total", 0), MAX_TEMPLATES);
    QStringList templates;
    for (int i = 0; i < total; ++i)
        templates << ini.readString(SECTION, QString::number(i), QString());
    return templates;
}

bool CustomCommandList::write(const QStringList &templates)
{
    IniFile ini(m_path);
    ini.beginBatch();
    bool ok = ini.writeInteger(SECTION, "Total", int(templates.size()));
    for (int i = 0; ok && i < templates.size(); ++i)
        ok = ini.writeString(SECTION, QString::number(i), templates[i]);
    ok = ini.commit() && ok;
    m_error = ok ? QString() : ini.errorString();
    return ok;
}

QStringList CustomCommandList::defaults()
{
    return {"HELP", "HELP SITE", "SITE PSWD \"%[Old Passwd]\" \"%[New Passwd]\"", "SITE CHMOD %[Attributes] %f",
            "SITE INDEX %[File]"};
}

void CustomCommandList::sort(QStringList &templates)
{
    std::stable_sort(templates.begin(), templates.end(),
                     [](const QString &a, const QString &b) { return CompareText(a, b) < 0; });
}
