#include "Installer.h"

#include <QDir>
#include <QFileInfo>

#include "CopyList.h"
#include "Desktop.h"
#include "FileCopier.h"
#include "InstallFolder.h"
#include "MenuFiles.h"
#include "MimeApps.h"
#include "TextFile.h"

namespace Setup {

namespace {

const QString COPY_FAILED = "Error while copying a file... the application may not run correctly.\n"
                            "Try to execute the .exe file directly.";

} // namespace

Installer::Installer(XdgPaths paths, QWidget *parent) : m_paths(std::move(paths)), m_parent(parent)
{
}

void Installer::message(const QString &text)
{
    Desktop::instance().message(m_parent, TITLE, text);
}

bool Installer::run(const Options &options)
{
    m_failed = true;
    m_record = UninstallRecord();
    const QString folder = InstallFolder::normalise(options.installFolder);
    if (const QString error = InstallFolder::check(folder); !error.isEmpty()) {
        message(error);
        return false;
    }
    // Checked before anything is copied, but written only once the suite is in place (below).
    if (options.ftpHandler) {
        if (const QString error = MimeApps(m_paths.mimeAppsList()).check(); !error.isEmpty()) {
            message(error);
            return false;
        }
    }
    const UninstallRecord earlier = UninstallRecord::load(m_paths.uninstallRecord());
    m_record.installFolder = folder;
    m_record.exeName = folder + "corvaneftp";
    m_record.uninstallString = folder + UNINSTALLER;

    // A folder that cannot be made would fail every copy the same way: say it once and let the user choose.
    if (const QString error = InstallFolder::create(folder, &m_record.folders); !error.isEmpty()) {
        message(error);
        for (auto level = m_record.folders.crbegin(); level != m_record.folders.crend(); ++level)
            QDir().rmdir(*level); // nothing was copied: the empty levels made on the way go again
        return false;
    }
    if (QDir().mkdir(folder + "TEMP"))
        m_record.folders << folder + "TEMP";

    m_failed = !copyFiles({options.sourceFolder, folder, options.ftpHandler});
    // The ftp default names the program's menu entry: set it only when the copies and the entries are there.
    std::optional<MimeApps::Change> handler;
    if (!m_failed && createGroup(folder, options.ftpHandler) && options.ftpHandler)
        handler = prepareFtpHandler();
    else if (!m_failed && options.ftpHandler)
        message("Corvane FTP Suite was not made the program for ftp links, because its menu entries could "
                "not all be written.");
    if (m_failed)
        m_record.keepProgramOf(earlier);
    m_record.merge(earlier);
    // The record, with the default it replaces, is written before the default itself, so that an
    // install whose record cannot be written leaves the user's ftp handler as it was.
    if (!saveRecord())
        return true;
    if (handler && !writeFtpHandler(*handler, earlier))
        saveRecord();
    return true;
}

bool Installer::saveRecord()
{
    if (const QString error = m_record.save(m_paths.uninstallRecord()); !error.isEmpty()) {
        message("The uninstall record could not be written, so the ftp default was left as it was. " + error);
        m_failed = true;
        return false;
    }
    return true;
}

std::optional<MimeApps::Change> Installer::prepareFtpHandler()
{
    MimeApps::Change change;
    const QString error =
        MimeApps(m_paths.mimeAppsList()).prepareDefault(MenuFiles::FTP_MIME_TYPE, MenuFiles::PROGRAM_ENTRY, &change);
    if (!error.isEmpty()) {
        message(error);
        m_failed = true;
        return std::nullopt;
    }
    m_record.mimeAppsFile = m_paths.mimeAppsList();
    m_record.mimeType = MenuFiles::FTP_MIME_TYPE;
    m_record.previousDefault = change.previous;
    return change;
}

bool Installer::writeFtpHandler(const MimeApps::Change &change, const UninstallRecord &earlier)
{
    const QString error = MimeApps::write(change);
    if (error.isEmpty())
        return true;
    message(error);
    m_failed = true;
    m_record.keepFtpDefaultOf(earlier); // the default was not replaced: record what an earlier install did
    return false;
}

// Tries every item whatever happened to those before it. Failures are gathered and shown after the
// loop, so no message box holds up the copying.
bool Installer::copyFiles(const Options &options)
{
    const QVector<CopyItem> items = CopyList::items();
    QStringList failures;
    bool uninstallerMissing = false;
    for (int i = 0; i < items.size(); ++i) {
        const CopyItem &item = items[i];
        const QString destination = options.installFolder + item.name;
        const QString source = CopyList::findSource(options.sourceFolder, item.name);
        QString error;
        bool written = false;
        // This branch sets neither error nor written, so a list that is kept counts as neither
        // failed nor installed.
        if (item.kind == CopyItem::Kind::SiteList && QFileInfo::exists(destination)) {
            // A site list already there holds the user's own sites: an update must not replace them,
            // nor list them as its own (an uninstaller would delete them).
        } else if (source.isEmpty()) {
            if (item.kind == CopyItem::Kind::Uninstaller)
                uninstallerMissing = true;
            else
                error = QString("\"%1\" is missing from the folder \"%2\".").arg(item.name, options.sourceFolder);
        } else {
            error = FileCopier::copy(source, destination, item.makeWritable);
            written = error.isEmpty();
        }
        if (written)
            m_record.files << destination;
        if (!error.isEmpty())
            failures << error;
        // Also called for skipped and failed items, so the count reaches its maximum; progress may
        // be left unset.
        if (progress)
            progress(i + 1, items.size());
    }
    for (const QString &failure : failures)
        message(COPY_FAILED + "\n\n" + failure);
    if (uninstallerMissing) {
        // run() filled this in before copying; it is cleared because there is no uninstaller to
        // start. The return value is not affected.
        m_record.uninstallString.clear();
        message(QString("The uninstaller \"%1\" is not in the folder \"%2\", so none was installed. "
                        "The files this setup writes are listed in \"%3\".")
                    .arg(UNINSTALLER, options.sourceFolder, m_paths.uninstallRecord()));
    }
    return failures.isEmpty();
}

// Creates the parent folders if needed and records the file only once it is written; folders made
// here are not recorded.
bool Installer::writeGroupFile(const QString &path, const QByteArray &text)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !TextFile::writeBytes(path, text).isEmpty())
        return false;
    m_record.files << path;
    return true;
}

// The directory and menu files come first, and without either no entries are written. After that a
// failed entry does not stop the others. Files written before a failure stay in place and in
// m_record.
bool Installer::createGroup(const QString &installFolder, bool ftpHandler)
{
    if (!writeGroupFile(m_paths.desktopDirectoriesFolder() + '/' + MenuFiles::DIRECTORY_FILE,
                        MenuFiles::directoryText())
        || !writeGroupFile(m_paths.mergedMenusFolder() + '/' + MenuFiles::MENU_FILE, MenuFiles::menuText())) {
        message("Unable to create group.");
        return false;
    }
    bool complete = true;
    for (const MenuFiles::Entry &entry : MenuFiles::entries(installFolder, ftpHandler)) {
        if (!writeGroupFile(m_paths.applicationsFolder() + '/' + entry.fileName, entry.text)) {
            message(QString("Unable to add group item. (%1)").arg(entry.caption));
            complete = false;
        }
    }
    return complete;
}

std::optional<QString> Installer::finalMessage(const QStringList &arguments, bool failed)
{
    // The list must come without the program's name, or its size would not be 1. With a second
    // argument the box is shown.
    if (arguments.size() == 1 && arguments.first() == "-uninstall")
        return std::nullopt;
    return failed ? QString("Corvane FTP Suite setup has not been successful!")
                  : QString("Corvane FTP Suite setup has been successful!");
}

} // namespace Setup
