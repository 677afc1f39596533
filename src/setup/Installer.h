#pragma once

#include <functional>
#include <optional>

#include <QString>
#include <QStringList>

#include "MimeApps.h"
#include "UninstallRecord.h"
#include "XdgPaths.h"

class QWidget;

namespace Setup {

// The whole install behind the OK button: the install folder and its TEMP folder, the copies with their
// progress, one message per failed copy, the menu group, the ftp default, and the uninstall record
// (merged with the one an earlier install left).
// Every message goes through the Desktop, so it runs the same under a window and in tests.
class Installer {
public:
    struct Options {
        QString sourceFolder;  // the folder the installer started in
        QString installFolder; // normalised: ends with "/"
        bool ftpHandler = true;
    };

    static constexpr const char *TITLE = "Corvane FTP Suite Setup";
    static constexpr const char *UNINSTALLER = "cftpuninst";

    explicit Installer(XdgPaths paths, QWidget *parent = nullptr);

    std::function<void(int position, int maximum)> progress;

    // False when it stopped before copying anything (a bad folder, one that cannot be created, a
    // mimeapps.list that cannot be edited): the window stays open. True when it ran to the end;
    // failed() then tells the outcome. The ftp default is set last, once the program, its menu entries
    // and the uninstall record naming the default it replaces are in place; a failed install keeps the
    // earlier install's folder and program in the record.
    bool run(const Options &options);
    bool failed() const { return m_failed; }
    const UninstallRecord &record() const { return m_record; }

    // The box shown when the window closes; none when "-uninstall" is the only argument.
    static std::optional<QString> finalMessage(const QStringList &arguments, bool failed);

private:
    bool copyFiles(const Options &options);
    bool createGroup(const QString &installFolder, bool ftpHandler); // false unless every file was written
    std::optional<MimeApps::Change> prepareFtpHandler(); // recorded in m_record, not yet written
    bool writeFtpHandler(const MimeApps::Change &change, const UninstallRecord &earlier);
    bool saveRecord();
    bool writeGroupFile(const QString &path, const QByteArray &text);
    void message(const QString &text);

    XdgPaths m_paths;
    QWidget *m_parent = nullptr;
    bool m_failed = true;
    UninstallRecord m_record;
};

} // namespace Setup
