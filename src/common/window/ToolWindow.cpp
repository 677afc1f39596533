#include "ToolWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QTimer>

#include "BuildInfo.h"
#include "Desktop.h"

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
    if (m_waitDepth == 0 && m_closeAgreed) {
        // Close from the event loop, once the coroutine that held the scope has returned as well.
        QTimer::singleShot(0, this, [this] {
            m_reclosing = true;
            Close1Click();
            m_reclosing = false;
        });
    }
}

void ToolWindow::closeAgreed()
{
    m_closeAgreed = true;
    Close1Click();
}

void ToolWindow::closeEvent(QCloseEvent *event)
{
    event->ignore();
    if (m_asking)
        return;
    if (!m_closeAgreed) {
        // Ask before anything is cancelled: a No leaves every operation under way as it was.
        m_asking = true;
        const bool agreed = askToClose();
        m_asking = false;
        if (!agreed)
            return;
        m_closeAgreed = true;
        if (m_waitDepth > 0) {
            cancelWaits();
            return;
        }
    } else if (m_waitDepth > 0) {
        if (m_committed && !m_reclosing)
            cancelWaits(); // closed again while the commit waits (QUIT): stop waiting
        return;
    }
    if (!m_committed) {
        m_committed = true;
        commitClose();
        if (m_waitDepth > 0)
            return; // the commit waits (QUIT); the last WaitScope closes the window
    }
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
    emit aboutRequested(this);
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
