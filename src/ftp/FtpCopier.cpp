#include "FtpCopier.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>

#include "Background.h"
#include "ConnectionsInUse.h"
#include "FilesInUse.h"
#include "FtpClipboard.h"
#include "FtpEngine.h"
#include "FtpListing.h"
#include "FtpLocalName.h"
#include "FtpLog.h"
#include "FtpRemover.h"
#include "LocalFiles.h"
#include "ServerText.h"

namespace {

using Outcome = FtpCopier::Outcome;

Outcome outcomeOf(FtpTransfer::Outcome transferred)
{
    switch (transferred) {
    case FtpTransfer::Outcome::Transferred:
        return Outcome::Completed;
    case FtpTransfer::Outcome::Cancelled:
        return Outcome::Cancelled;
    default:
        return Outcome::NotCompleted; // declined or failed: a move keeps its source
    }
}

bool isRegularFile(const QString &path) // a link to one counts
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

FtpCopier::FtpCopier(FtpEngine &engine, FtpRemover &remover, QObject *parent)
    : QObject(parent), m_engine(engine), m_remover(remover), m_transfer(std::make_unique<FtpTransfer>(engine))
{
    // The copier asks its own questions before a transfer starts; a transfer then writes a file
    // of its own making (a temporary one) or replaces on the server as an upload always does.
    m_transfer->setReplaceRequest([](QString) -> QCoro::Task<bool> { co_return true; });
    m_transfer->setResumeRecords(false); // whole files, and a download's local side is a temporary file
}

FtpCopier::~FtpCopier() = default;

void FtpCopier::setOptions(const Options &options)
{
    m_options = options;
    m_transfer->setPacketLength(options.packetLength);
}

// --- the public operations -----------------------------------------------------------------------

QCoro::Task<Outcome> FtpCopier::copy(FtpPlace source, FtpPlace destinationFolder)
{
    m_types.clear(); // a listing of the window's since may have changed them
    co_return co_await copyEntry(source, destinationFolder, 0);
}

QCoro::Task<Outcome> FtpCopier::move(FtpPlace source, FtpPlace destinationFolder)
{
    m_types.clear();
    if (source.isFolder() && FtpRemover::isProtected(source)) {
        log("--" + source.path + " is a root or login folder: it is never moved");
        co_return Outcome::NotCompleted;
    }
    const Outcome copied = co_await copyEntry(source, destinationFolder, 0);
    if (copied != Outcome::Completed)
        co_return copied;
    const bool deleted = co_await m_remover.remove(source);
    if (m_engine.isCancelled())
        co_return Outcome::Cancelled;
    if (!deleted) {
        log("--" + source.path + " was copied but could not be deleted");
        co_return Outcome::NotCompleted;
    }
    emit stepDone();
    co_return Outcome::Completed;
}

QCoro::Task<QList<Outcome>> FtpCopier::paste(FtpClipboard clipboard, FtpPlace destinationFolder)
{
    QList<Outcome> outcomes;
    for (const FtpPlace &entry : clipboard.entries) {
        if (m_engine.isCancelled()) {
            outcomes << Outcome::Cancelled; // Abort: the remaining entries are not touched
            continue;
        }
        if (entry.path.isEmpty() || !FtpClipboard::stillConnected(entry)) {
            log("--" + (entry.path.isEmpty() ? QString("An entry of copy.dat") : entry.path)
                + ": its connection is no longer the one recorded; not pasted");
            outcomes << Outcome::NotCompleted;
            continue;
        }
        if (entry.socket >= 0 && ConnectionsInUse::usedByOther(entry.socket, &m_engine)) {
            log("--" + entry.path + ": its connection is busy in another FTP window; not pasted");
            outcomes << Outcome::NotCompleted;
            continue;
        }
        const ConnectionsInUse::Claim held({entry.socket, destinationFolder.socket}, &m_engine);
        const Outcome outcome = clipboard.cut ? co_await move(entry, destinationFolder)
                                              : co_await copy(entry, destinationFolder);
        outcomes << outcome;
    }
    co_return outcomes;
}

// --- one entry -----------------------------------------------------------------------------------

bool FtpCopier::refuseInsideItself(const FtpPlace &source, const FtpPlace &destinationFolder)
{
    if (!source.sameHost(destinationFolder) || !FtpPlaces::EsSubdirectori(destinationFolder, source))
        return false;
    emit refused("The folder '" + source.path + "' can not be copied.\rThe Destination folder is a sub-folder of the "
                 "Source folder.");
    return true;
}

// The entry's own folder as the destination: a copy onto itself (which a move would then delete).
bool FtpCopier::inItsOwnFolder(const FtpPlace &source, const FtpPlace &destinationFolder)
{
    if (!source.sameHost(destinationFolder))
        return false;
    const bool same = source.isRemote() ? source.parentFolder() == destinationFolder.path
                                        : LocalFiles::sameFile(source.parentFolder(), destinationFolder.path);
    if (same)
        emit m_engine.alert(); // nothing is copied onto itself
    return same;
}

QCoro::Task<Outcome> FtpCopier::copyEntry(FtpPlace source, FtpPlace destinationFolder, int depth)
{
    if (!destinationFolder.isFolder())
        destinationFolder.path += '/';
    if (!source.isFolder())
        co_return co_await copyFile(source, destinationFolder); // which looks at its own folder itself
    if (inItsOwnFolder(source, destinationFolder) || refuseInsideItself(source, destinationFolder))
        co_return Outcome::NotCompleted;
    // A root ("/") has no name of its own: its entries go into the destination folder itself.
    const QString name = source.name();
    co_return co_await copyFolder(source, name.isEmpty() ? destinationFolder : destinationFolder.child(name, true),
                                  depth);
}

// CopiarDirectoriA: the source folder's entries end up in the target folder.
QCoro::Task<Outcome> FtpCopier::copyFolder(FtpPlace source, FtpPlace target, int depth)
{
    if (depth >= MAX_DEPTH) {
        log("--" + source.path + " lies more than " + QString::number(MAX_DEPTH) + " levels deep: not copied");
        co_return Outcome::NotCompleted;
    }
    const Outcome prepared = co_await prepareFolder(target);
    if (prepared != Outcome::Completed)
        co_return prepared;
    bool whole = true;
    const std::optional<QList<FtpPlace>> entries = co_await listFolder(source, &whole);
    if (m_engine.isCancelled())
        co_return Outcome::Cancelled;
    if (!entries)
        co_return Outcome::NotCompleted; // a listing that failed is no empty folder
    emit totalGrown(int(entries->size()));
    bool all = whole;
    for (const FtpPlace &entry : *entries) {
        Outcome outcome = Outcome::NotCompleted;
        if (entry.isFolder())
            outcome = co_await copyFolder(entry, target.child(entry.name(), true), depth + 1);
        else
            outcome = co_await copyFile(entry, target);
        if (outcome == Outcome::Cancelled || m_engine.isCancelled())
            co_return Outcome::Cancelled;
        all = all && outcome == Outcome::Completed;
    }
    co_return all ? Outcome::Completed : Outcome::NotCompleted;
}

// The target folder is made; a local one that exists already is entered only when the user agrees.
QCoro::Task<Outcome> FtpCopier::prepareFolder(FtpPlace target)
{
    if (target.isRemote()) {
        co_await m_engine.fesMKD(target.socket, FtpPlaces::withoutSlash(target.remotePath())); // may exist: logged only
        co_return cancelledOr(Outcome::Completed);
    }
    const QFileInfo info(target.path.chopped(1));
    if (info.exists() || info.isSymLink()) {
        if (!info.isDir() || info.isSymLink()) {
            log("--" + target.path + " exists and is no folder: not copied");
            co_return Outcome::NotCompleted;
        }
        const bool yes = co_await ask(m_askContinue, "The folder " + target.path
                                                         + " already exists. If you continue all the repeated files "
                                                           "will be replaced.\rDo you want to continue?");
        co_return yes ? Outcome::Completed : cancelledOr(Outcome::NotCompleted);
    }
    if (!QDir().mkdir(target.path)) {
        log("--The folder " + target.path + " could not be created");
        co_return Outcome::NotCompleted;
    }
    co_return Outcome::Completed;
}

// The folder's entries as places, or nothing when it could not be listed. `whole` goes false when
// some entry cannot be copied (a line not understood, a name that is no plain name, a FIFO).
QCoro::Task<std::optional<QList<FtpPlace>>> FtpCopier::listFolder(FtpPlace folder, bool *whole)
{
    QList<FtpPlace> entries;
    if (folder.isRemote()) {
        const FtpListing::Result listing = co_await FtpListing(m_engine).FindLIST(folder.socket, folder.remotePath());
        if (listing.status != FtpListing::Status::Listed)
            co_return std::nullopt;
        *whole = listing.rejected == 0;
        for (const ListingEntry &entry : listing.entries) {
            if (!FtpPlaces::isPlainName(entry.name)) {
                log("--\"" + FtpLog::printable(entry.name) + "\" in " + folder.path + " is no plain name: skipped");
                *whole = false;
                continue;
            }
            entries << folder.child(ServerText::decode(entry.name), entry.kind == ListingEntry::Kind::Folder);
        }
        co_return entries;
    }
    Background<std::optional<QList<LocalFiles::Entry>>> reading([path = folder.path] { return LocalFiles::list(path); });
    const std::optional<QList<LocalFiles::Entry>> local = co_await reading;
    if (!local) {
        log("--The folder " + folder.path + " could not be read");
        co_return std::nullopt;
    }
    for (const LocalFiles::Entry &entry : *local) {
        if (entry.kind == LocalFiles::Entry::Kind::Other) {
            log("--" + folder.path + entry.name + " is no regular file: skipped");
            *whole = false;
            continue;
        }
        entries << folder.child(entry.name, entry.kind == LocalFiles::Entry::Kind::Folder);
    }
    co_return entries;
}

// CopiarA for a file: by the two sides.
QCoro::Task<Outcome> FtpCopier::copyFile(FtpPlace source, FtpPlace destinationFolder)
{
    if (inItsOwnFolder(source, destinationFolder))
        co_return Outcome::NotCompleted;
    Outcome outcome = Outcome::NotCompleted;
    if (!source.isRemote() && !destinationFolder.isRemote())
        outcome = co_await copyLocal(source.path, destinationFolder.path + source.name());
    else if (!source.isRemote())
        outcome = co_await upload(source.path, destinationFolder.child(source.name(), false));
    else if (!destinationFolder.isRemote())
        outcome = co_await download(source, destinationFolder.path);
    else
        outcome = co_await serverToServer(source, destinationFolder.child(source.name(), false));
    if (outcome == Outcome::Completed)
        emit stepDone();
    co_return outcome;
}

QCoro::Task<Outcome> FtpCopier::copyLocal(QString source, QString target)
{
    if (LocalFiles::sameFile(source, target)) {
        emit m_engine.alert(); // one file under two names (a link, a bind mount): never onto itself
        co_return Outcome::NotCompleted;
    }
    const bool exists = LocalFiles::exists(target);
    if (exists && !co_await ask(m_askReplace, "The file " + target + " already exists.\rDo you want to replace it?"))
        co_return cancelledOr(Outcome::NotCompleted);
    Background<QString> copying([source, target, exists] { return LocalFiles::copy(source, target, exists, {}); });
    const QString error = co_await copying;
    if (!error.isEmpty()) {
        log("--" + source + " was not copied: " + error);
        co_return cancelledOr(Outcome::NotCompleted);
    }
    co_return cancelledOr(Outcome::Completed);
}

QCoro::Task<Outcome> FtpCopier::upload(QString local, FtpPlace target)
{
    if (!isRegularFile(local)) {
        log("--" + local + " is no regular file: not copied");
        co_return Outcome::NotCompleted;
    }
    const FtpTransfer::Outcome sent = co_await transferWithRetries(true, target.socket, local, target.remotePath(), target.address);
    co_return outcomeOf(sent);
}

QCoro::Task<Outcome> FtpCopier::download(FtpPlace source, QString targetFolder)
{
    const Result<QString> target = FtpLocalName::pathIn(targetFolder, ServerText::encode(source.name()));
    if (!target) {
        log("--" + target.error);
        co_return Outcome::NotCompleted;
    }
    const QString path = *target.value;
    const bool exists = LocalFiles::exists(path);
    if (exists && !co_await ask(m_askReplace, "The file " + path + " already exists.\rDo you want to replace it?"))
        co_return cancelledOr(Outcome::NotCompleted);
    // Into a temporary file beside the target, renamed over it only once whole.
    const QString temporary = LocalFiles::createTemporary(targetFolder, ".corvane-", ".part");
    if (temporary.isEmpty()) {
        log("--No temporary file could be created in " + targetFolder);
        co_return Outcome::NotCompleted;
    }
    const Outcome outcome = co_await downloadInto(source, temporary);
    if (outcome != Outcome::Completed) {
        QFile::remove(temporary);
        co_return outcome;
    }
    if (!LocalFiles::commit(temporary, path, exists)) {
        log("--" + path + " could not be put in place");
        co_return Outcome::NotCompleted;
    }
    co_return Outcome::Completed;
}

QCoro::Task<Outcome> FtpCopier::downloadInto(FtpPlace source, QString local)
{
    const FtpTransfer::Outcome got = co_await transferWithRetries(false, source.socket, local, source.remotePath(), source.address);
    co_return outcomeOf(got);
}

// Download from the source server into TEMP, then upload to the destination server.
QCoro::Task<Outcome> FtpCopier::serverToServer(FtpPlace source, FtpPlace target)
{
    const QString folder = m_options.tempFolder;
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        emit refused("Can not create temporal folder");
        co_return Outcome::NotCompleted;
    }
    const QString prefix = QString("temp%1_%2_").arg(source.socket).arg(target.socket);
    const QString temporary = LocalFiles::createTemporary(folder, prefix, ".tmp");
    if (temporary.isEmpty()) {
        emit refused("Can not create temporal folder");
        co_return Outcome::NotCompleted;
    }
    const FilesInUse::Claim inUse(temporary); // no window's clean-up removes it meanwhile
    Outcome outcome = co_await downloadInto(source, temporary);
    if (outcome == Outcome::Completed) {
        const FtpTransfer::Outcome sent = co_await transferWithRetries(true, target.socket, temporary, target.remotePath(),
                                                                       target.address);
        outcome = outcomeOf(sent);
    }
    QFile::remove(temporary);
    co_return outcome;
}

// One file, tried again while it fails and nothing cancelled it: uploads RxRT more times, downloads
// TxRT (the settings' names are the other way round, as they always were).
QCoro::Task<FtpTransfer::Outcome> FtpCopier::transferWithRetries(bool upload, int socket, QString local,
                                                                 QByteArray remote, QString address)
{
    // The type goes by the server's name (a local side may be a temporary file), and TYPE is sent
    // only when the server is not in that type already: one round trip less per file of a tree.
    const QString name = ServerText::decode(remote);
    const char letter = FtpTransfer::typeFor(m_options.mode, name);
    const auto known = m_types.find(socket);
    if (known == m_types.end() || known->second != letter || m_transfer->type() != letter) {
        co_await m_transfer->SeleccionaTYPE(socket, m_options.mode, name);
        m_types[socket] = letter;
    }
    const int retries = qMax(0, upload ? m_options.uploadRetries : m_options.downloadRetries);
    FtpTransfer::Outcome outcome = FtpTransfer::Outcome::Failed;
    for (int attempt = 0; attempt <= retries && !m_engine.isCancelled(); ++attempt) {
        if (attempt > 0)
            log(">Trying again...");
        if (upload)
            outcome = co_await m_transfer->fesPUT(socket, local, remote, address);
        else
            outcome = co_await m_transfer->fesGET(socket, remote, local, address);
        if (outcome != FtpTransfer::Outcome::Failed)
            break;
    }
    if (m_engine.isCancelled())
        outcome = FtpTransfer::Outcome::Cancelled;
    co_return outcome;
}

QCoro::Task<bool> FtpCopier::ask(const Question &request, QString text)
{
    if (!request)
        co_return false;
    const bool yes = co_await request(text);
    co_return yes && !m_engine.isCancelled();
}

Outcome FtpCopier::cancelledOr(Outcome outcome) const
{
    return m_engine.isCancelled() ? Outcome::Cancelled : outcome;
}

void FtpCopier::log(const QString &line)
{
    emit m_engine.logLine(line);
}
