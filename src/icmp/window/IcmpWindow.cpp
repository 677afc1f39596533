/*
 * Provides the window frame for repeated ICMP probes, with its wording taken from Texts. A host
 * comes from the prompt, the site manager or the recent hosts menu and goes to startRun();
 * beginRun() then sets up the client, empties the list and starts the timer through setBusyRun().
 * Ticks lead to probe(), and runProbe() carries out one Ping() and sorts its outcome. The table
 * itself stores the results: rows() reads them back for copying and printing. HabilitarBotons()
 * works out the enabled controls from the busy state, the selection and the row count, so it has
 * to run after these change.
 */
#include "IcmpWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "ActivityBand.h"
#include "Desktop.h"
#include "IniFile.h"
#include "RecentHostsMenu.h"
#include "SocketWaiter.h"
#include "pingsiteman.h"

namespace {

// Removes every '&', so "&Ping" becomes "Ping": the tool bar buttons show plain captions without
// an Alt key.
QString withoutMnemonic(QString text)
{
    return text.remove(QLatin1Char('&'));
}

} // namespace

IcmpWindow::IcmpWindow(QWidget *parent, const Texts &texts)
    : ToolWindow(parent, QStringLiteral("PingHelp.hlp"), texts.helpTopic), m_texts(texts)
{
    setWindowTitle(texts.caption);
    // The client suspends its waits and look-ups on this waiter, which is why cancelling the
    // client ends a probe under way.
    m_waiter = new SocketWaiter(this);
    m_waiter->setTimeoutCancels(false); // a probe's time-out is its answer, not a cancel
    IcmpClient.setWaiter(m_waiter);
    buildUi();
}

QToolButton *IcmpWindow::speedButton(const char *name, const QString &hint, int icon, void (IcmpWindow::*slot)())
{
    auto *button = new QToolButton(this);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(hint);
    button->setStatusTip(hint);
    button->setIcon(style()->standardIcon(QStyle::StandardPixmap(icon)));
    button->setAutoRaise(true);
    // Without focus on click, the list or the field the user was working in keeps the keyboard.
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(24, 24);
    connect(button, &QToolButton::clicked, this, slot);
    return button;
}

// Adding the action to the window as well as to the menu keeps its shortcut working while the menu
// is closed, anywhere inside this window. A null slot leaves the action unconnected, for a caller
// that wires it up itself, as is done for SetTimeout1.
QAction *IcmpWindow::item(QMenu *menu, const char *name, const QString &caption, const QKeySequence &key,
                          void (IcmpWindow::*slot)())
{
    auto *action = new QAction(caption, this);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(key);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    if (slot)
        connect(action, &QAction::triggered, this, slot);
    menu->addAction(action);
    addAction(action);
    return action;
}

void IcmpWindow::buildUi()
{
    auto *central = new QWidget(this);
    m_body = new QVBoxLayout(central);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(2);

    // Menu: the flat tool bar whose buttons drop down the pop-up menus.
    auto *menuBar = new QWidget(central);
    menuBar->setObjectName("Menu");
    auto *menuRow = new QHBoxLayout(menuBar);
    menuRow->setContentsMargins(2, 1, 2, 1);
    menuRow->setSpacing(0);
    // The menu belongs to its button, and InstantPopup opens it on the press, so the button needs
    // no click handler.
    auto dropDown = [&](const char *buttonName, const QString &caption, const char *menuName) {
        auto *button = new QToolButton(menuBar);
        button->setObjectName(QLatin1String(buttonName));
        button->setText(withoutMnemonic(caption));
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setPopupMode(QToolButton::InstantPopup);
        button->setStyleSheet("QToolButton::menu-indicator { image: none; }");
        auto *menu = new QMenu(button);
        menu->setObjectName(QLatin1String(menuName));
        button->setMenu(menu);
        menuRow->addWidget(button);
        return menu;
    };
    FingerMenu = dropDown("FingerB", "&Ping", "FingerMenu");
    EditMenu = dropDown("EditTB", "&Edit", "EditMenu");
    MiscMenu = dropDown("MiscellaneousTB", "&Miscellaneous", "MiscMenu");
    QMenu *HelpMenu = dropDown("HelpTB", "&Help", "HelpMenu");
    menuRow->addStretch();

    FingerSiteManager1 = item(FingerMenu, "FingerSiteManager1", m_texts.siteManagerItem, QKeySequence("Ctrl+S"),
                              &IcmpWindow::ConnectarAServidorSBClick);
    QuickFinger1 = item(FingerMenu, "QuickFinger1", m_texts.quickItem, QKeySequence("Ctrl+P"), &IcmpWindow::QuickSBClick);
    item(FingerMenu, "StopPinging1", m_texts.stopItem, QKeySequence("Ctrl+X"), &IcmpWindow::QuitSBClick);
    FingerMenu->addSeparator();
    // Created once here; FingerMenuPopup() fills it again whenever the parent menu is about to
    // open.
    lhv = RecentHostsMenu::create(m_texts.tool, this);
    FingerMenu->addMenu(lhv);
    FingerMenu->addSeparator();
    FingerMenu->addAction(makeCloseAction());
    connect(FingerMenu, &QMenu::aboutToShow, this, &IcmpWindow::FingerMenuPopup);

    Copy1 = item(EditMenu, "Copy1", "&Copy", QKeySequence("Ctrl+C"), &IcmpWindow::CopySBClick);
    item(EditMenu, "SelectAll1", "Select &All", QKeySequence("Ctrl+A"), &IcmpWindow::SelectAllSBClick);
    EditMenu->addSeparator();
    item(EditMenu, "Clear1", "C&lear", QKeySequence("Ctrl+L"), &IcmpWindow::Clear1Click);
    connect(EditMenu, &QMenu::aboutToShow, this, &IcmpWindow::EditMenuPopup);

    Print1 = item(MiscMenu, "Print1", "&Print", QKeySequence("Ctrl+Alt+P"), &IcmpWindow::PrintScreenSBClick);
    TTL1 = item(MiscMenu, "TTL1", "Set &TTL", QKeySequence("Ctrl+T"), &IcmpWindow::TTL1Click);
    // Set Time-out takes the focus to the time-out field, where the value is kept.
    SetTimeout1 = item(MiscMenu, "SetTimeout1", "Set Time&out", QKeySequence("Ctrl+O"), nullptr);
    MiscMenu->addSeparator();
    ViewGrid1 = item(MiscMenu, "ViewGrid1", "&View Grid", QKeySequence("Ctrl+G"), &IcmpWindow::ViewGrid1Click);
    ViewGrid1->setCheckable(true);
    ViewGrid1->setChecked(true);
    connect(MiscMenu, &QMenu::aboutToShow, this, &IcmpWindow::MiscMenuPopup);

    HelpMenu->addAction(makeContentsAction());
    HelpMenu->addAction(makeAboutAction());
    HelpMenu->addSeparator();
    QAction *web = makeWebPageAction("&Visit Corvane FTP Web Site");
    web->setShortcut(QKeySequence("Ctrl+W"));
    web->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    HelpMenu->addAction(web);
    m_body->addWidget(menuBar);

    // Speed buttons, the two spin edits and the activity band.
    auto *bar = new QFrame(central);
    bar->setObjectName("ControlBar1");
    bar->setFrameShape(QFrame::StyledPanel);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(2, 1, 2, 1);
    row->setSpacing(0);
    // Traceroute keeps the Ping window's hints.
    ConnectarAServidorSB = speedButton("ConnectarAServidorSB", "Ping Site Manager", QStyle::SP_DirOpenIcon,
                                       &IcmpWindow::ConnectarAServidorSBClick);
    QuickSB = speedButton("QuickSB", "Quick Ping", QStyle::SP_MediaPlay, &IcmpWindow::QuickSBClick);
    QuitSB = speedButton("QuitSB", "Stop Pinging", QStyle::SP_MediaStop, &IcmpWindow::QuitSBClick);
    CopySB = speedButton("CopySB", "Copy", QStyle::SP_FileDialogDetailedView, &IcmpWindow::CopySBClick);
    SelectAllSB = speedButton("SelectAllSB", "Select All", QStyle::SP_FileDialogListView, &IcmpWindow::SelectAllSBClick);
    PrintScreenSB = speedButton("PrintScreenSB", "Print Report", QStyle::SP_DriveFDIcon, &IcmpWindow::PrintScreenSBClick);
    GridSB = speedButton("GridSB", "Show Grid", QStyle::SP_FileDialogContentsView, &IcmpWindow::GridSBClick);
    GridSB->setCheckable(true);
    GridSB->setChecked(true);
    for (QToolButton *b : {ConnectarAServidorSB, QuickSB, QuitSB})
        row->addWidget(b);
    row->addSpacing(6);
    for (QToolButton *b : {CopySB, SelectAllSB, PrintScreenSB, GridSB})
        row->addWidget(b);
    row->addSpacing(10);
    auto *Label1 = new QLabel("&TTL:", bar);
    Label1->setObjectName("Label1");
    SpinEdit1 = new QSpinBox(bar);
    SpinEdit1->setObjectName("SpinEdit1");
    // 0 can be typed although it is not kept: SpinEdit1Exit() replaces it with 255 when editing
    // ends. The time-out field below works the same way with 5000.
    SpinEdit1->setRange(0, 255);
    SpinEdit1->setValue(255);
    SpinEdit1->setToolTip("Time To Live");
    Label1->setBuddy(SpinEdit1);
    auto *Label5 = new QLabel("Time&out (ms):", bar);
    Label5->setObjectName("Label5");
    SpinEdit2 = new QSpinBox(bar);
    SpinEdit2->setObjectName("SpinEdit2");
    SpinEdit2->setRange(0, 999999999);
    SpinEdit2->setValue(5000);
    SpinEdit2->setToolTip("Timeout");
    Label5->setBuddy(SpinEdit2);
    connect(SpinEdit1, &QSpinBox::editingFinished, this, &IcmpWindow::SpinEdit1Exit);
    connect(SpinEdit2, &QSpinBox::editingFinished, this, &IcmpWindow::SpinEdit2Exit);
    // SpinEdit2 is the context object, so the connection ends with the field. Selecting the text
    // lets the user type over the old value.
    connect(SetTimeout1, &QAction::triggered, SpinEdit2, [this] { SpinEdit2->setFocus(); SpinEdit2->selectAll(); });
    row->addWidget(Label1);
    row->addSpacing(3);
    row->addWidget(SpinEdit1);
    row->addSpacing(10);
    row->addWidget(Label5);
    row->addSpacing(3);
    row->addWidget(SpinEdit2);
    row->addSpacing(10);
    Progressbar = new ActivityBand(bar);
    Progressbar->setObjectName("Progressbar");
    Progressbar->setBusyState(&m_busy);
    row->addWidget(Progressbar, 1);
    m_body->addWidget(bar);

    list = new QTableWidget(0, m_texts.columns.size(), central);
    list->setObjectName("list");
    list->setHorizontalHeaderLabels(m_texts.columns);
    // The designed widths, widened where this font needs more for the caption ("TimeToLive (TTL)").
    for (int i = 0; i < m_texts.widths.size(); ++i)
        list->setColumnWidth(i, qMax(m_texts.widths[i], list->horizontalHeader()->sectionSizeHint(i)));
    list->verticalHeader()->hide();
    list->horizontalHeader()->setHighlightSections(false);
    // CopySBClick() asks whether whole rows are selected, which depends on a click selecting the
    // full row and not a single cell.
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The cells are the only store of the results, so an edit here would change what is copied and
    // printed.
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setShowGrid(true);
    list->setWordWrap(false);
    list->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    connect(list, &QTableWidget::itemSelectionChanged, this, &IcmpWindow::listClick);
    m_body->addWidget(list, 1);
    setCentralWidget(central);

    m_statusPanel = new QLabel(this);
    m_statusPanel->setObjectName("StatusBar1Panel0");
    m_statusPanel->setMinimumWidth(200);
    statusBar()->setObjectName("StatusBar1");
    statusBar()->addWidget(m_statusPanel);

    Timer = new QTimer(this);
    Timer->setObjectName("Timer");
    // The first tick comes one second after the start, not at once.
    Timer->setInterval(1000);
    connect(Timer, &QTimer::timeout, this, [this] { TimerTimer(); });

    m_busy.addCursorWidget(list);
    resize(620, 400);
}

void IcmpWindow::setStatus(const QString &text)
{
    m_statusPanel->setText(text);
}

QString IcmpWindow::statusText() const
{
    return m_statusPanel->text();
}

// Copies the list options into the rules that are applied to replies. With doLast set and last at
// 5, a reply that finds 5 rows first removes the oldest, so the list stays at 5.
void IcmpWindow::loadListRules(const PingSettings &settings)
{
    m_rules.doOnly = settings.doOnly;
    m_rules.viewOnlyLast = settings.doLast;
    m_rules.onlyCount = settings.only;
    m_rules.lastCount = settings.last;
}

// A cancelled prompt gives no value and an empty answer gives an empty one; neither starts a run.
// The false passed to startRun() tells a typed host from one chosen in the site manager, which
// passes true.
void IcmpWindow::startFrom(const QString &title, const QString &initial)
{
    if (isBusy())
        return;
    const std::optional<QString> answer = Desktop::instance().input(this, title, m_texts.quickPrompt, initial);
    if (answer && !answer->isEmpty())
        startRun(*answer, false);
}

void IcmpWindow::QuickSBClick()
{
    startFrom(m_texts.quickTitle, QString());
}

// The given host only prefills the prompt; the user still has to confirm it before a run starts.
void IcmpWindow::FesConnectar(const QString &host)
{
    startFrom(m_texts.quickTitle, host);
}

void IcmpWindow::ConnectarAServidorSBClick()
{
    if (isBusy())
        return;
    // exec() runs its own event loop, in which this window can be destroyed. The dialog is its
    // child and goes with it, so after that neither may be touched, not even to delete the dialog.
    QPointer<IcmpWindow> self(this);
    auto *dialog = new TPingSitemanfrm(this);
    dialog->exec();
    if (!self)
        return;
    // The answers are read out before the dialog is deleted. Its port() carries the time-to-live
    // here.
    const bool connect = dialog->connectRequested();
    const int ttl = dialog->port();
    const QString host = dialog->address();
    delete dialog;
    if (!connect)
        return;
    // A stored value outside the field's range is clamped: 300 becomes 255 and -5 becomes 0.
    SpinEdit1->setValue(qBound(0, ttl, 255));
    startRun(host, true);
}

// Returns false when no socket can be had. Rows, busy state, timer and recent hosts are changed
// only after the socket is open, so a failed start keeps the previous results on screen and puts
// the idle status back. A caller must not go on with the run after false.
bool IcmpWindow::beginRun(const QString &host, int ttl, const QString &status, const QString &idleStatus)
{
    setStatus(status);
    IcmpClient.Host = host;
    SpinEdit2Exit(); // a time-out typed as 0 would call every answer lost
    // Read after SpinEdit2Exit(), so a typed 0 arrives here as 5000. The value is fixed for the
    // run, as HabilitarBotons() disables the field while busy.
    IcmpClient.ReceiveTimeout = SpinEdit2->value();
    // Opens the socket: a system that gives none is told once, at the start, not every second.
    if (!IcmpClient.setTimeToLive(ttl)) {
        setStatus(idleStatus);
        showError(IcmpClient.errorString());
        return false;
    }
    clearRows();
    setBusyRun(true);
    RecentHosts(m_texts.tool).AfegirComAVisitat(host);
    return true;
}

void IcmpWindow::setBusyRun(bool running)
{
    m_busy.setBusy(running);
    if (running)
        Timer->start();
    else
        Timer->stop();
    // Comes last, so the controls are worked out from the new busy state.
    HabilitarBotons();
}

// Stopping the run does not end a probe that is still waiting, which could last for the whole
// time-out; cancel() does. Ping() then gives Cancelled, and runProbe() returns false without an
// error box. With no probe out there is nothing to cancel.
void IcmpWindow::QuitSBClick()
{
    stopRun();
    if (m_probing)
        IcmpClient.cancel();
}

void IcmpWindow::cancelWaits()
{
    QuitSBClick();
}

QCoro::Task<> IcmpWindow::TimerTimer()
{
    if (m_probing)
        co_return; // the previous probe is still out: ticks do not queue up
    WaitScope wait(this);
    co_await probe();
}

// Returns true when Ping() reported a result, and by then OnReply has already run if it is set. A
// time-out is reported too, so it gives true as well; false means cancelled, failed or closing.
// m_probing covers the whole await: with a time-out of 5000 ms and no answer, the ticks 1, 2, 3
// and 4 seconds after the send are skipped.
QCoro::Task<bool> IcmpWindow::runProbe()
{
    m_probing = true;
    const TIdIcmpClient::Outcome outcome = co_await IcmpClient.Ping();
    // Cleared before any of the returns below; left set, it would make TimerTimer() skip every
    // later tick.
    m_probing = false;
    // The window may have begun to close while the probe was suspended, and then no error box may
    // open on it.
    if (isClosing())
        co_return false;
    if (outcome == TIdIcmpClient::Outcome::Failed) {
        showError(IcmpClient.errorString());
        co_return false;
    }
    co_return outcome == TIdIcmpClient::Outcome::Reported;
}

void IcmpWindow::showError(const QString &text)
{
    // A probe failing every second would otherwise pile up one box per tick.
    if (m_errorShown)
        return;
    m_errorShown = true;
    // The window can be gone when message() returns, so the flag is reset only if the guard still
    // points to it.
    QPointer<IcmpWindow> self(this);
    Desktop::instance().message(this, Desktop::applicationTitle(), text);
    if (self)
        m_errorShown = false;
}

// Cells go in the order of IcmpRow::cells(), which rows() relies on when it reads them back. Cells
// beyond the last column are dropped, so a table with fewer columns is allowed. The table takes
// ownership of the items.
void IcmpWindow::addRow(const IcmpRow &row)
{
    const int at = list->rowCount();
    list->insertRow(at);
    const QStringList cells = row.cells();
    for (int c = 0; c < cells.size() && c < list->columnCount(); ++c)
        list->setItem(at, c, new QTableWidgetItem(cells[c]));
    list->scrollToBottom();
}

void IcmpWindow::removeFirstRow()
{
    if (list->rowCount() > 0)
        list->removeRow(0);
}

int IcmpWindow::rowCount() const
{
    return list->rowCount();
}

void IcmpWindow::clearRows()
{
    list->setRowCount(0);
}

// Rebuilds the records from the table, columns 0 to 4 being number, time-to-live, time, host and
// status. A cell that does not exist, such as one in a column the table lacks, reads as empty
// text.
QList<IcmpRow> IcmpWindow::rows() const
{
    QList<IcmpRow> result;
    for (int r = 0; r < list->rowCount(); ++r) {
        auto text = [&](int c) { return list->item(r, c) ? list->item(r, c)->text() : QString(); };
        result << IcmpRow{text(0), text(1), text(2), text(3), text(4)};
    }
    return result;
}

// Walks the table from top to bottom, so the copy follows the list order and not the order in
// which rows were selected. With no row selected the clipboard keeps its contents.
void IcmpWindow::CopySBClick()
{
    QList<IcmpRow> selected;
    const QList<IcmpRow> all = rows();
    for (int r = 0; r < list->rowCount(); ++r) {
        if (list->selectionModel()->isRowSelected(r, QModelIndex()))
            selected << all[r];
    }
    if (selected.isEmpty())
        return;
    QApplication::clipboard()->clear();
    QApplication::clipboard()->setText(IcmpRow::copyText(selected));
}

void IcmpWindow::SelectAllSBClick()
{
    list->selectAll();
}

// Allowed during a run too: the timer goes on and later replies fill the list again from the top.
// The refresh is needed because printing depends on the row count.
void IcmpWindow::Clear1Click()
{
    clearRows();
    HabilitarBotons();
}

// The button and the menu item mirror each other. setChecked() emits neither clicked nor
// triggered, so the two handlers do not call each other in a loop.
void IcmpWindow::GridSBClick()
{
    ViewGrid1->setChecked(GridSB->isChecked());
    list->setShowGrid(GridSB->isChecked());
}

void IcmpWindow::ViewGrid1Click()
{
    GridSB->setChecked(ViewGrid1->isChecked());
    list->setShowGrid(ViewGrid1->isChecked());
}

void IcmpWindow::TTL1Click()
{
    if (isBusy())
        return;
    const std::optional<QString> answer =
        Desktop::instance().input(this, "Ping", "&Please enter the new TTL value:", QString());
    if (!answer || answer->isEmpty())
        return;
    int value = 0;
    // Text that is no integer leaves the time-to-live as it was. An integer out of range is
    // accepted and clamped below, so 300 gives 255.
    if (!IniFile::parseInteger(answer->trimmed(), &value)) {
        Desktop::instance().message(this, Desktop::applicationTitle(),
                                    QStringLiteral("'%1' is not a valid integer value.").arg(*answer));
        return;
    }
    SpinEdit1->setValue(qBound(0, value, 255));
}

// setValue() does not emit editingFinished, so the correction does not bring control back here.
void IcmpWindow::SpinEdit1Exit()
{
    if (SpinEdit1->value() < 1)
        SpinEdit1->setValue(255);
}

void IcmpWindow::SpinEdit2Exit()
{
    if (SpinEdit2->value() < 1)
        SpinEdit2->setValue(5000);
}

void IcmpWindow::listClick()
{
    HabilitarBotons();
}

void IcmpWindow::HabilitarBotons()
{
    const bool idle = !isBusy();
    const bool selected = list->selectionModel() && list->selectionModel()->hasSelection();
    ConnectarAServidorSB->setEnabled(idle);
    QuickSB->setEnabled(idle);
    SpinEdit1->setEnabled(idle);
    SpinEdit2->setEnabled(idle);
    CopySB->setEnabled(selected);
    PrintScreenSB->setEnabled(rowCount() > 0 && idle);
    // Stop stays available when idle; the cancel in QuitSBClick() is then skipped, as no probe is
    // out.
    QuitSB->setEnabled(true);
    SelectAllSB->setEnabled(true);
    // The menu items follow at once too, so their shortcuts obey the same rules.
    FingerSiteManager1->setEnabled(idle);
    QuickFinger1->setEnabled(idle);
    Copy1->setEnabled(selected);
    Print1->setEnabled(rowCount() > 0);
    TTL1->setEnabled(idle);
    SetTimeout1->setEnabled(idle);
}

// The buttons are refreshed first because the enabled state of ConnectarAServidorSB is passed on
// to the host entries. A chosen host goes through FesConnectar(), and so through the prompt.
void IcmpWindow::FingerMenuPopup()
{
    HabilitarBotons();
    RecentHostsMenu::rebuild(lhv, m_texts.tool, ConnectarAServidorSB->isEnabled(), this,
                             [this](const QString &host) { FesConnectar(host); });
}

void IcmpWindow::EditMenuPopup()
{
    HabilitarBotons();
}

void IcmpWindow::MiscMenuPopup()
{
    HabilitarBotons();
}

void IcmpWindow::paintReport(QPainter &painter)
{
    QFont font = painter.font();
    font.setPointSize(16);
    font.setBold(true);
    font.setItalic(true);
    font.setUnderline(true);
    painter.setFont(font);
    // drawText() takes the baseline; adding the ascent makes the fixed number the top of the line.
    // The metrics depend on the font, so they are read after setFont().
    painter.drawText(100, 60 + painter.fontMetrics().ascent(), m_texts.reportHeading);
    font.setPointSize(12);
    font.setBold(false);
    font.setItalic(false);
    font.setUnderline(false);
    painter.setFont(font);
    const QList<IcmpRow> all = rows();
    for (int i = 0; i < all.size(); ++i)
        painter.drawText(100, (i + 2) * 60 + 140 + painter.fontMetrics().ascent(), all[i].reportLine());
    // Gets the row count along with the painter, so the summary can be placed by the length of the
    // list.
    paintSummary(painter, all.size());
}

void IcmpWindow::PrintScreenSBClick()
{
    if (rowCount() == 0)
        return;
    if (QPrinterInfo::defaultPrinter().isNull()) {
        Desktop::instance().message(this, Desktop::applicationTitle(),
                                    "There is no default printer. Install a printer and try again.");
        return;
    }
    QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    printer.setDocName(m_texts.printTitle);
    // Declared after the printer and so destroyed before it, as a painter must not outlive the
    // device it draws on.
    QPainter painter;
    if (!painter.begin(&printer)) {
        Desktop::instance().message(this, Desktop::applicationTitle(), "The report could not be printed.");
        return;
    }
    paintReport(painter);
    // Ends the painting explicitly, which finishes the print job before the function returns.
    painter.end();
}
