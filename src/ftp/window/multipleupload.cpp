/*
 * Joins the host rows, the file list and the upload workers in one dialog. SpeedButton4Click
 * resets the rows, checks the files and starts a worker for each row; from then on the workers'
 * signals find their row through rowOf and the serial. The busy state is derived, not counted:
 * updateBusy asks the rows whether one is uploading, so it runs after rows are started, ended or
 * removed, and a change refreshes the menu actions. Questions from workers wait in m_questions and
 * are put to the user one by one.
 */
#include "multipleupload.h"

#include <algorithm>

#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ActivityBand.h"
#include "Desktop.h"
#include "HostRow.h"
#include "UploadFiles.h"
#include "siteman.h"

namespace {

const QString QUESTION_TITLE = "Corvane FTP Suite";

// The colour of a control that is enabled; a disabled one keeps the style's grey.
void setColor(QWidget *widget, QPalette::ColorRole role, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Active, role, color);
    palette.setColor(QPalette::Inactive, role, color);
    widget->setPalette(palette);
}

} // namespace

// The build order matters: connectWorkers uses notes, and the two popup methods use the actions
// and lists, so they run only after the table, the side panel and the log have been built.
Tmultipleuploadfrm::Tmultipleuploadfrm(UploadWorkers::Factory factory, QWidget *parent)
    : QDialog(parent), m_workers(std::move(factory))
{
    setObjectName("multipleuploadfrm");
    setWindowTitle("Upload Files to Multiple Hosts Simultaneously");
    m_runDialog = [](QDialog &dialog) { dialog.exec(); };
    // A cancelled dialog yields an empty list, which AddFile1Click can add without a special case.
    m_chooseFiles = [](QWidget *owner) {
        QFileDialog dialog(owner);
        dialog.setObjectName("OpenDialog1");
        dialog.setFileMode(QFileDialog::ExistingFiles);
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
    };

    auto *top = new QWidget(this);
    auto *topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->addWidget(buildHostTable(), 1);
    topLayout->addWidget(buildSidePanel());
    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName("Splitter1");
    splitter->addWidget(top);
    splitter->addWidget(buildLog());
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(buildHeading());
    layout->addWidget(splitter, 1);
    resize(860, 560);

    m_busy.setScreenCursor(false); // on while shown (showEvent)
    // The actions' shortcuts work without their menu being opened, so their enabled state has to
    // follow the busy state at once and not wait for aboutToShow.
    connect(&m_busy, &BusyState::busyChanged, this, [this] { PopupMenu1Popup(); PopupMenu2Popup(); });
    connectWorkers();
    PopupMenu1Popup();
    PopupMenu2Popup();
}

Tmultipleuploadfrm::~Tmultipleuploadfrm()
{
    // Stops the workers while the widgets and members that their signals reach still exist.
    shutDown();
}

// --- building ------------------------------------------------------------------------------------

QWidget *Tmultipleuploadfrm::buildHeading()
{
    auto *heading = new QWidget(this);
    auto *layout = new QHBoxLayout(heading);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *Label1 = new QLabel("Upload to Multiple Hosts", heading);
    Label1->setObjectName("Label1");
    QFont font = Label1->font();
    font.setBold(true);
    // Scales the style's own size instead of setting a fixed one: a 10 point font becomes 16
    // points.
    font.setPointSizeF(font.pointSizeF() * 1.6);
    Label1->setFont(font);
    setColor(Label1, QPalette::WindowText, Qt::darkBlue);
    layout->addWidget(Label1);
    layout->addStretch(1);
    Label3 = new QLabel("Working...", heading);
    Label3->setObjectName("Label3");
    setColor(Label3, QPalette::WindowText, Qt::blue);
    // Hidden until the band ticks; after that the flag carried by each tick shows or hides it.
    Label3->hide();
    layout->addWidget(Label3);
    ProgressBar = new ActivityBand(heading);
    ProgressBar->setTickOnlyWhenVisible(true);
    ProgressBar->setBusyState(&m_busy);
    connect(ProgressBar, &ActivityBand::ticked, Label3, &QLabel::setVisible);
    layout->addWidget(ProgressBar);
    return heading;
}

QWidget *Tmultipleuploadfrm::buildHostTable()
{
    taula = new QTreeWidget(this);
    taula->setObjectName("taula");
    taula->setRootIsDecorated(false);
    taula->setSelectionBehavior(QAbstractItemView::SelectRows);
    taula->setEditTriggers(QAbstractItemView::NoEditTriggers);
    taula->setHeaderLabels({"Host Name", "User", "Destination Folder", "%", "Finished"});
    taula->headerItem()->setTextAlignment(HostRow::Percent, Qt::AlignCenter);
    const int widths[] = {166, 75, 115, 40, 60}; // "%" and "Finished" a little wider than 30 and 35: their captions fit
    int total = 0;
    for (int column = 0; column < 5; ++column) {
        taula->setColumnWidth(column, widths[column]);
        total += widths[column];
    }
    // Makes room for all five columns side by side: the widths add up to 456, and with a frame of
    // 1 pixel the minimum is 456 + 2 + 4 = 462.
    taula->setMinimumWidth(total + 2 * taula->frameWidth() + 4);
    taula->setContextMenuPolicy(Qt::CustomContextMenu);
    // Passes the table's key presses to eventFilter, which handles Delete.
    taula->installEventFilter(this);
    PopupMenu1 = new QMenu(taula);
    PopupMenu1->setObjectName("PopupMenu1");
    ChangeFolder1 = menuItem(PopupMenu1, taula, "ChangeFolder1", "&Change Destination Folder",
                             QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C), &Tmultipleuploadfrm::ChangeFolder1Click);
    DeleteEntry2 = menuItem(PopupMenu1, taula, "DeleteEntry2", "Delete &Entry", QKeySequence(Qt::CTRL | Qt::Key_E),
                            &Tmultipleuploadfrm::DeleteEntry2Click);
    CancelTHISUpload1 = menuItem(PopupMenu1, taula, "CancelTHISUpload1", "Cancel &THIS Upload",
                                 QKeySequence(Qt::CTRL | Qt::Key_T), &Tmultipleuploadfrm::CancelTHISUpload1Click);
    connect(PopupMenu1, &QMenu::aboutToShow, this, &Tmultipleuploadfrm::PopupMenu1Popup);
    // The position arrives in the viewport's coordinates, as for every scrolling view, so the
    // viewport does the mapping; mapping through the table itself would be off by its header and
    // frame.
    connect(taula, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(taula->viewport()->mapToGlobal(at)); });
    // A new selection can change what all three actions may do, and their shortcuts must know it
    // before the menu is next opened.
    connect(taula, &QTreeWidget::itemSelectionChanged, this, &Tmultipleuploadfrm::PopupMenu1Popup);
    return taula;
}

QWidget *Tmultipleuploadfrm::buildSidePanel()
{
    auto *panel = new QWidget(this);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    QToolButton *add = speedButton("SpeedButton1", "&Add Host");
    connect(add, &QToolButton::clicked, this, &Tmultipleuploadfrm::SpeedButton1Click);
    QToolButton *remove = speedButton("SpeedButton2", "&Delete Host");
    connect(remove, &QToolButton::clicked, this, &Tmultipleuploadfrm::SpeedButton2Click);
    // Kept as a member, unlike the other three buttons, because addRow enables it and
    // deleteSelectedRow disables it when the last row goes.
    SpeedButton4 = speedButton("SpeedButton4", "&Upload");
    setColor(SpeedButton4, QPalette::ButtonText, Qt::darkBlue);
    // Starts disabled because the table has no host yet.
    SpeedButton4->setEnabled(false);
    connect(SpeedButton4, &QToolButton::clicked, this, &Tmultipleuploadfrm::SpeedButton4Click);
    QToolButton *exit = speedButton("SpeedButton3", "&Cancel/Exit", "Exit");
    connect(exit, &QToolButton::clicked, this, &Tmultipleuploadfrm::SpeedButton3Click);
    for (QToolButton *button : {add, remove, SpeedButton4, exit})
        layout->addWidget(button);

    auto *Label2 = new QLabel("Files to upload:", panel);
    Label2->setObjectName("Label2");
    layout->addWidget(Label2);
    FitxersAPujar = new QListWidget(panel);
    FitxersAPujar->setObjectName("FitxersAPujar");
    FitxersAPujar->setToolTip("Selected files to upload");
    setColor(FitxersAPujar, QPalette::Base, QColor(255, 217, 179));
    FitxersAPujar->setContextMenuPolicy(Qt::CustomContextMenu);
    // Delete pressed in this list goes to eventFilter as well, which removes the selected file.
    FitxersAPujar->installEventFilter(this);
    FitxersAPujar->setMinimumWidth(200);
    layout->addWidget(FitxersAPujar, 1);
    PopupMenu2 = new QMenu(FitxersAPujar);
    PopupMenu2->setObjectName("PopupMenu2");
    AddFile1 = menuItem(PopupMenu2, FitxersAPujar, "AddFile1", "&Add File", QKeySequence(Qt::CTRL | Qt::Key_A),
                        &Tmultipleuploadfrm::AddFile1Click);
    DeleteEntry1 = menuItem(PopupMenu2, FitxersAPujar, "DeleteEntry1", "&Delete Entry",
                            QKeySequence(Qt::CTRL | Qt::Key_D), &Tmultipleuploadfrm::DeleteEntry1Click);
    connect(PopupMenu2, &QMenu::aboutToShow, this, &Tmultipleuploadfrm::PopupMenu2Popup);
    connect(FitxersAPujar, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu2->popup(FitxersAPujar->viewport()->mapToGlobal(at)); });

    auto *fileButtons = new QHBoxLayout;
    QToolButton *addFiles = speedButton("SpeedButton5", "+", "Add Files");
    // The "+" and "-" buttons share the slots of the menu items, so the button and the menu cannot
    // drift apart.
    connect(addFiles, &QToolButton::clicked, this, &Tmultipleuploadfrm::AddFile1Click);
    QToolButton *deleteFile = speedButton("SpeedButton6", "-", "Delete File Entry");
    connect(deleteFile, &QToolButton::clicked, this, &Tmultipleuploadfrm::DeleteEntry1Click);
    fileButtons->addWidget(addFiles);
    fileButtons->addWidget(deleteFile);
    fileButtons->addStretch(1);
    layout->addLayout(fileButtons);
    return panel;
}

QWidget *Tmultipleuploadfrm::buildLog()
{
    notes = new QPlainTextEdit(this);
    notes->setObjectName("notes");
    notes->setReadOnly(true);
    // Long log lines stay on one line and are reached by scrolling sideways.
    notes->setLineWrapMode(QPlainTextEdit::NoWrap); // both scroll bars
    setColor(notes, QPalette::Base, QColor(255, 251, 215));
    notes->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *PopupMenu3 = new QMenu(notes);
    PopupMenu3->setObjectName("PopupMenu3");
    menuItem(PopupMenu3, notes, "Clear1", "C&lear", QKeySequence(Qt::CTRL | Qt::Key_L),
             &Tmultipleuploadfrm::Clear1Click);
    connect(notes, &QWidget::customContextMenuRequested, this,
            [this, PopupMenu3](const QPoint &at) { PopupMenu3->popup(notes->viewport()->mapToGlobal(at)); });
    return notes;
}

QToolButton *Tmultipleuploadfrm::speedButton(const char *name, const QString &caption, const QString &hint)
{
    auto *button = new QToolButton(this);
    button->setObjectName(name);
    button->setText(caption);
    // Without a hint the caption serves, less its mnemonic mark: "&Add Host" gives "Add Host".
    // remove() changes the string in place, hence the copy of the const caption.
    button->setToolTip(hint.isEmpty() ? QString(caption).remove('&') : hint);
    button->setAutoRaise(true);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

// An item of a pop-up menu whose key works while its control has the focus.
QAction *Tmultipleuploadfrm::menuItem(QMenu *menu, QWidget *owner, const char *name, const QString &caption,
                                      const QKeySequence &key, void (Tmultipleuploadfrm::*handler)())
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(name);
    action->setShortcut(key);
    // Limits the key to the control that has the focus, so Ctrl+A in the file list and Ctrl+E in
    // the host table do not act elsewhere in the dialog.
    action->setShortcutContext(Qt::WidgetShortcut);
    // A widget shortcut works only for widgets the action has been added to. Being in the menu
    // alone would make the key work only there, so the owner gets the action too.
    owner->addAction(action);
    connect(action, &QAction::triggered, this, handler);
    return action;
}

// Signals carry a serial, not a row pointer, because the user can delete a row while its worker is
// still running.
void Tmultipleuploadfrm::connectWorkers()
{
    connect(&m_workers, &UploadWorkers::logLine, notes,
            [this](int, const QString &line) { notes->appendPlainText(line); }); // a deleted row's lines too
    connect(&m_workers, &UploadWorkers::percentChanged, this, [this](int serial, int percent) {
        // A percentage for a deleted row finds no row and is dropped.
        if (HostRow *row = rowOf(serial))
            row->setText(HostRow::Percent, QString::number(percent));
    });
    connect(&m_workers, &UploadWorkers::ended, this, [this](int serial) { workerEnded(serial); });
    connect(&m_workers, &UploadWorkers::questionAsked, this, [this](int serial, const QString &text) {
        // Queued first even when no box is open, so askNext has a single path and the order of
        // arrival is kept.
        m_questions.emplace_back(serial, text);
        askNext();
    });
}

// --- public entry --------------------------------------------------------------------------------

void Tmultipleuploadfrm::mostrarform(const QStringList &files)
{
    // The lists must be ready before exec(), which returns only when the dialog is closed.
    reset(files);
    exec();
}

// The Upload button keeps its state: a caller empties the table without disabling it.
void Tmultipleuploadfrm::reset(const QStringList &files)
{
    // Deletes the row items as well; any HostRow pointer held from before is invalid afterwards.
    taula->clear();
    notes->clear();
    FitxersAPujar->clear();
    FitxersAPujar->addItems(files);
    // With no rows left this clears the busy state. The file menu is refreshed separately, since
    // the number of files can change while the busy state does not.
    updateBusy();
    PopupMenu2Popup();
}

void Tmultipleuploadfrm::shutDown()
{
    // Unlike done(), which cancels and lets the workers end in their own time, this waits for
    // them, up to the given limit.
    m_workers.stop(UploadWorkers::EXIT_WAIT_MS);
}

// --- rows ----------------------------------------------------------------------------------------

QList<HostRow *> Tmultipleuploadfrm::rows() const
{
    QList<HostRow *> list;
    // The static_cast holds because addRow is the only place that puts items into the table, and
    // it adds only HostRow objects. A new kind of item would break it here and in selectedRow.
    for (int i = 0; i < taula->topLevelItemCount(); ++i)
        list << static_cast<HostRow *>(taula->topLevelItem(i));
    return list;
}

HostRow *Tmultipleuploadfrm::selectedRow() const
{
    // The table keeps Qt's default of single selection, so the first entry is the only one.
    const QList<QTreeWidgetItem *> selected = taula->selectedItems();
    return selected.isEmpty() ? nullptr : static_cast<HostRow *>(selected.first());
}

// Serials are never reused, so a row deleted meanwhile finds nothing and another row never
// receives what was meant for it.
HostRow *Tmultipleuploadfrm::rowOf(int serial) const
{
    // A plain search through the table is enough for a list of hosts and leaves no second index to
    // keep in step when rows are deleted.
    for (HostRow *row : rows()) {
        if (row->serial() == serial)
            return row;
    }
    return nullptr;
}

QStringList Tmultipleuploadfrm::files() const
{
    // The text of each entry is the file's path itself, as the caller or the file chooser supplied
    // it; duplicates and their order are kept.
    QStringList list;
    for (int i = 0; i < FitxersAPujar->count(); ++i)
        list << FitxersAPujar->item(i)->text();
    return list;
}

void Tmultipleuploadfrm::addRow(const hoststruct &host)
{
    // The table takes ownership of the row, which lives until it is deleted or the table is
    // cleared.
    taula->addTopLevelItem(new HostRow(host));
    SpeedButton4->setEnabled(true);
}

// A row deleted while uploading leaves its worker running in the registry: closing still stops it.
void Tmultipleuploadfrm::deleteSelectedRow()
{
    HostRow *row = selectedRow();
    if (!row)
        return;
    // Deleting a tree item also takes it out of the table, so the count below is already the new
    // one.
    delete row;
    if (taula->topLevelItemCount() == 0)
        SpeedButton4->setEnabled(false);
    // Busy counts rows, not workers: if the deleted row was the only one uploading, the dialog
    // becomes idle although that worker may still be running.
    updateBusy();
}

void Tmultipleuploadfrm::updateBusy()
{
    const QList<HostRow *> all = rows();
    // An empty table gives false, so a dialog without rows is never busy.
    m_busy.setBusy(std::any_of(all.begin(), all.end(), [](HostRow *row) { return row->uploading(); }));
}

void Tmultipleuploadfrm::workerEnded(int serial)
{
    Desktop::instance().beep(); // the system beep, never the FTP window's sound
    // The signal brings only the serial, so "YES" says that the worker has ended, not how.
    if (HostRow *row = rowOf(serial))
        row->setText(HostRow::Finished, "YES");
    // Comes last, so that the row has been marked before the rows are asked again; when no other
    // row is uploading, this makes the dialog idle.
    updateBusy();
}

// One question box at a time, in the order asked; the answer is dropped when that worker was
// cancelled meanwhile.
void Tmultipleuploadfrm::askNext()
{
    // A question that arrives while a box is open only joins the queue. If worker 1 has the box
    // and worker 2 asks, this returns with 2 queued, and the call at the end takes it up once 1 is
    // answered.
    if (m_asking || m_questions.empty())
        return;
    m_asking = true;
    // A copy, not a reference: pop_front() destroys the queue's element, while the text is still
    // needed for the box.
    const auto [serial, text] = m_questions.front();
    m_questions.pop_front();
    // A worker may have ended while its question waited in the queue; then no box appears and the
    // next question is taken.
    if (m_workers.isLive(serial))
        m_workers.answer(serial, Desktop::instance().question(this, QUESTION_TITLE, text));
    m_asking = false;
    // Works through the rest of the queue. m_asking must be false by now, or the call would return
    // at once and leave the waiting questions unasked.
    askNext();
}

// --- handlers ------------------------------------------------------------------------------------

void Tmultipleuploadfrm::SpeedButton1Click()
{
    if (isBusy())
        return;
    TSitefrm sites(this);
    m_runDialog(sites);
    // Leaving the site manager without asking to connect adds no row.
    if (!sites.connectRequested())
        return;
    // The site's values are copied out here because the site manager is a local object and is gone
    // when this method returns.
    hoststruct host;
    host.Name = sites.siteName();
    host.Address = sites.address();
    host.Port = sites.port();
    host.Login = sites.login();
    host.Password = sites.password();
    host.Folder = sites.remoteFolder();
    addRow(host);
}

void Tmultipleuploadfrm::SpeedButton2Click()
{
    if (!isBusy())
        deleteSelectedRow();
}

void Tmultipleuploadfrm::DeleteEntry2Click()
{
    // Needs no busy check of its own: PopupMenu1Popup disables the action while a row is
    // uploading, and a disabled action does not trigger.
    deleteSelectedRow();
}

void Tmultipleuploadfrm::ChangeFolder1Click()
{
    HostRow *row = selectedRow();
    if (!row)
        return;
    const std::optional<QString> answer =
        Desktop::instance().input(this, "Change Folder", "&New Folder:", row->host().Folder);
    // A box without an answer and an empty text both leave the folder as it was; the box opens
    // with the current folder filled in.
    if (answer && !answer->isEmpty())
        row->setFolder(hoststruct::folderFrom(*answer));
}

void Tmultipleuploadfrm::CancelTHISUpload1Click()
{
    HostRow *row = selectedRow();
    // Only asks the worker to stop. The row is not touched here; workerEnded marks it when the
    // worker reports its end.
    if (row && row->uploading())
        m_workers.cancel(row->serial());
}

void Tmultipleuploadfrm::SpeedButton4Click()
{
    if (isBusy())
        return;
    const QList<HostRow *> all = rows();
    // Done before the checks, so an upload refused below has already cleared the results of the
    // previous run.
    for (HostRow *row : all)
        row->reset();
    const QStringList list = files();
    if (list.isEmpty()) {
        Desktop::instance().notice(this, "Sorry, There are not files selected to upload");
        return;
    }
    // Both checks cover the whole list before a worker starts, so a bad list starts none of the
    // hosts rather than some of them. If both fail, the name clash is the one shown.
    const QString clash = UploadFiles::nameClash(list);
    const Result<qint64> total = UploadFiles::totalBytes(list);
    if (!clash.isEmpty() || !total) {
        Desktop::instance().notice(this, clash.isEmpty() ? total.error : clash);
        return;
    }
    // Each host gets the same files and the same total. Reading total.value is valid only because
    // a failed total has returned above. An empty table starts nothing.
    for (HostRow *row : all)
        row->started(m_workers.start(row->host(), list, *total.value));
    updateBusy();
}

void Tmultipleuploadfrm::SpeedButton3Click()
{
    // QDialog turns close() into reject() and so into done(), where the workers are cancelled; the
    // button needs no cancelling of its own.
    close();
}

void Tmultipleuploadfrm::AddFile1Click()
{
    if (isBusy())
        return;
    FitxersAPujar->addItems(m_chooseFiles(this)); // the same file twice is allowed
    PopupMenu2Popup();
}

void Tmultipleuploadfrm::DeleteEntry1Click()
{
    const QList<QListWidgetItem *> selected = FitxersAPujar->selectedItems();
    // Deleting the item also removes it from the list; with nothing selected the list stays as it
    // is.
    if (!selected.isEmpty())
        delete selected.first();
    // The last file may just have gone, and then the delete action has to be disabled.
    PopupMenu2Popup();
}

void Tmultipleuploadfrm::Clear1Click()
{
    notes->clear();
}

void Tmultipleuploadfrm::PopupMenu1Popup()
{
    HostRow *row = selectedRow();
    // Example with two rows, A ended and B uploading: with A selected all three actions are
    // disabled, with B selected only the cancel action is enabled. Without a selection all are
    // disabled.
    ChangeFolder1->setEnabled(row && !isBusy());
    DeleteEntry2->setEnabled(row && !isBusy());
    CancelTHISUpload1->setEnabled(row && row->uploading());
}

void Tmultipleuploadfrm::PopupMenu2Popup()
{
    AddFile1->setEnabled(!isBusy());
    // Depends on the number of files, not on the selection, so the action can be enabled with
    // nothing selected; DeleteEntry1Click then removes nothing.
    DeleteEntry1->setEnabled(!isBusy() && FitxersAPujar->count() > 0);
}

// --- showing and closing -------------------------------------------------------------------------

void Tmultipleuploadfrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Paired with done(), which switches it off again, so that uploads still ending after a close
    // do not change the cursor of other windows.
    m_busy.setScreenCursor(true);
}

// Every worker still running stops, a deleted row's too; the rows turn "YES" as they end.
void Tmultipleuploadfrm::done(int result)
{
    // The rows stay in the table until the next reset(), so a worker that ends after the close
    // still finds its row.
    m_workers.cancelAll();
    m_busy.setScreenCursor(false);
    QDialog::done(result);
}

bool Tmultipleuploadfrm::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true keeps the key from the control and the dialog, even when nothing is selected
    // and nothing is deleted. Other keys and events go on to QDialog.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        if (watched == taula) {
            deleteSelectedRow(); // taulaKeyDown
            return true;
        }
        if (watched == FitxersAPujar) {
            DeleteEntry1Click(); // FitxersAPujarKeyDown
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
