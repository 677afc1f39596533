#include "ToolWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QTimer>

#include "BuildInfo.h"
#include "Desktop.h"
#include "about.h"

ToolWindow::ToolWindow(QWidget *parent, QString helpFile, QString helpTopic)
    : QMainWindow(parent), m_helpFile(std::move(helpFile)), m_helpTopic(std::move(helpTopic))
{
    setAttribute(Qt::WA_DeleteOnClose);
}

ToolWindow::WaitScope::WaitScope(ToolWindow *window) : m_window(window)
{
    ++m_window->m_waitDepth;
}

ToolWindow::WaitScope::~WaitScope()
{
    m_window->waitEnded();
}

void ToolWindow::waitEnded()
{
    --m_waitDepth;
    if (m_waitDepth == 0 && m_closePending) {
        m_closePending = false;
        // Close from the event loop, once the code that ran the wait has returned as well.
        QTimer::singleShot(0, this, &ToolWindow::Close1Click);
    }
}

void ToolWindow::closeEvent(QCloseEvent *event)
{
    if (m_waitDepth > 0) {
        event->ignore();
        if (!m_closePending) {
            m_closePending = true;
            cancelWaits();
        }
        return;
    }
    if (m_closing) {
        event->accept();
        return;
    }
    if (!askToClose()) {
        event->ignore();
        return;
    }
    m_closing = true;
    commitClose();
    event->accept();
}

namespace {

QAction *makeAction(QWidget *window, const QString &objectName, const QString &caption)
{
    auto *action = new QAction(caption, window);
    action->setObjectName(objectName);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    window->addAction(action);
    return action;
}

} // namespace

QAction *ToolWindow::makeContentsAction()
{
    QAction *action = makeAction(this, "Contents1", "&Contents");
    action->setShortcut(QKeySequence(Qt::Key_F1));
    connect(action, &QAction::triggered, this, &ToolWindow::Contents1Click);
    return action;
}

QAction *ToolWindow::makeAboutAction()
{
    QAction *action = makeAction(this, "About1", "&About...");
    connect(action, &QAction::triggered, this, &ToolWindow::About1Click);
    return action;
}

QAction *ToolWindow::makeCloseAction()
{
    QAction *action = makeAction(this, "Close1", "&Close");
    connect(action, &QAction::triggered, this, &ToolWindow::Close1Click);
    return action;
}

QAction *ToolWindow::makeWebPageAction(const QString &caption)
{
    QAction *action = makeAction(this, "VisitCorvaneFTPWebSite1", caption);
    connect(action, &QAction::triggered, this, &ToolWindow::VisitCorvaneFTPWebSite1Click);
    return action;
}

void ToolWindow::Contents1Click()
{
    Desktop::instance().help(this, m_helpFile, m_helpTopic);
}

void ToolWindow::About1Click()
{
    TAboutfrm about(this);
    about.exec();
}

void ToolWindow::Close1Click()
{
    // The close may be on a sub-window of the main window's work area; closing that closes us too.
    if (parentWidget() && parentWidget()->inherits("QMdiSubWindow"))
        parentWidget()->close();
    else
        close();
}

void ToolWindow::VisitCorvaneFTPWebSite1Click()
{
    Desktop::instance().openUrl(QString::fromUtf8(BuildInfo::WEB_PAGE));
}
