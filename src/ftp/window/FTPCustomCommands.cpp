// The FTP window's custom commands ("&Custom Commands"), "&Quick Command" and the command editor.
// A command goes to the connection of the folder shown; its reply is logged whole and its lines
// before the last are shown in a box.
#include "FTP.h"

#include <QAction>
#include <QMenu>

#include "CustomCommandList.h"
#include "CustomCommandTemplate.h"
#include "Desktop.h"
#include "FileListModel.h"
#include "FileListView.h"
#include "FtpEngine.h"
#include "ServerText.h"
#include "TFTPfrmCommand.h"
#include "TNewCommandsfrm.h"

namespace {

// A template is shown as it stands: an '&' in it is no mnemonic.
QString menuCaption(QString text)
{
    return text.replace('&', "&&");
}

} // namespace

void TFTPfrm::MiscellaneousmenuPopup()
{
    HabilitarBotons();
    m_ui.ncc->setEnabled(action(FtpCommand::BreakConnection)->isEnabled());
    Llegeixcomandes();
}

void TFTPfrm::Llegeixcomandes()
{
    m_ui.ncc->clear();
    QStringList templates = CustomCommandList().read();
    if (templates.isEmpty())
        templates = CustomCommandList::defaults(); // shown, not written
    for (const QString &text : templates) {
        QAction *item = m_ui.ncc->addAction(menuCaption(text));
        connect(item, &QAction::triggered, this, [this, text] { CustomComand(text); });
    }
}

QCoro::Task<> TFTPfrm::CustomComand(QString text)
{
    const int socket = commandSocket();
    if (socket < 0)
        co_return;
    m_engine->clearCancel();
    QString shown;
    {
        Command command(this);
        const bool perFile = CustomCommandTemplate::isPerFile(text);
        const QList<QByteArray> files = perFile ? selectedRowNames() : QList<QByteArray> {QByteArray()};
        auto prompt = [this](const QString &name, bool secret) { return askParameter(name, secret); };
        for (const QByteArray &file : files) {
            const CustomCommandTemplate::Expansion expansion = CustomCommandTemplate::expand(text, file, prompt);
            if (command.closing())
                co_return;
            if (!expansion.ok()) {
                Desktop::instance().message(this, Desktop::applicationTitle(), expansion.error);
                co_return;
            }
            FtpReply reply;
            const bool answered = co_await m_engine->exchange(socket, expansion.command, reply, expansion.logText);
            if (command.closing() || !answered)
                co_return;
            shown = CustomCommandTemplate::collected(reply);
        }
    }
    showReply(shown);
}

QCoro::Task<> TFTPfrm::Quickcommand1Click()
{
    const int socket = commandSocket();
    if (socket < 0)
        co_return;
    QString shown;
    {
        Command command(this); // the box runs an event loop: no close under it
        const std::optional<QString> text = Desktop::instance().input(
            this, "Quick Command", "&Please enter the command to execute:", QString());
        if (command.closing() || !text || text->isEmpty())
            co_return;
        m_engine->clearCancel();
        FtpReply reply;
        // Sent as typed, with no '%' expansion; a PASS or ACCT line is logged masked.
        const bool answered = co_await m_engine->exchange(socket, ServerText::encode(*text), reply);
        if (command.closing() || !answered)
            co_return;
        shown = CustomCommandTemplate::collected(reply);
    }
    showReply(shown);
}

void TFTPfrm::NewCommands1Click()
{
    if (refuseWhileBusy())
        return;
    ToolWindow::WaitScope wait(this); // the dialog runs an event loop: no close under it
    TNewCommandsfrm editor(this);
    m_openDialog = &editor;
    m_runDialog(editor);
}

// The connection a command goes to: the folder shown's; -1 (after the alert) while busy or local.
int TFTPfrm::commandSocket()
{
    if (refuseWhileBusy())
        return -1;
    if (FSocket < 0)
        beeps();
    return FSocket;
}

// The bytes of the selected rows, in list order: what a "%f" stands for.
QList<QByteArray> TFTPfrm::selectedRowNames() const
{
    QList<QByteArray> names;
    const FileListModel *rows = m_ui.List->model();
    for (int row : m_ui.List->selectedRows())
        names << rows->entry(row).bytes();
    return names;
}

std::optional<QString> TFTPfrm::askParameter(const QString &name, bool secret)
{
    const QString title = "Custom Command Parameter";
    const QString prompt = "&Please enter '" + name + "':";
    if (secret)
        return Desktop::instance().secretInput(this, title, prompt);
    return Desktop::instance().input(this, title, prompt, QString());
}

void TFTPfrm::showReply(const QString &text)
{
    if (!isClosing())
        Desktop::instance().message(this, Desktop::applicationTitle(), text);
}
