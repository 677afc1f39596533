#include "siteman.h"

#include <climits>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "Desktop.h"
#include "IniFile.h"
#include "NewSite.h"
#include "PasswordScrambler.h"
#include "ProgramFolder.h"
#include "RadioGroup.h"
#include "SiteImages.h"
#include "SiteTreeItem.h"

namespace {

const QColor HOST_GROUND(255, 251, 215);
const QColor HOST_TEXT(0, 0, 128);
const QColor FOLDER_GROUND(212, 208, 200); // the classic desktop's inactive-caption text colour
const QString CLOSE_REFUSED = "You are editing a site node. Please complete it before closing.";
const QString BAD_PASSWORD = "The password holds a control character (Ctrl+G) that the site list cannot "
                             "store. Please type the password without it.";
const int TREE_WIDTH = 249;
const int TRANSFER_AUTO = 2;

QLineEdit *newEdit(QWidget *parent, const QString &name, const QString &hint)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setToolTip(hint);
    return edit;
}

QPushButton *newButton(QWidget *parent, const QString &name, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setAutoDefault(false); // Enter goes to the one default button of the mode
    return button;
}

// A label above its field; its access key moves the focus there.
QVBoxLayout *labelled(const QString &text, QWidget *field)
{
    auto *label = new QLabel(text, field->parentWidget());
    label->setBuddy(field);
    auto *box = new QVBoxLayout;
    box->setSpacing(1);
    box->addWidget(label);
    box->addWidget(field);
    return box;
}

void setGround(QWidget *widget, QPalette::ColorRole role, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

int validItem(int index, int count, int fallback)
{
    return index >= 0 && index < count ? index : fallback;
}

} // namespace

TSitefrm::TSitefrm(QWidget *owner) : TSitefrm(SiteProfile::ftp(), owner)
{
}

TSitefrm::TSitefrm(const SiteProfile &profile, QWidget *owner)
    : QDialog(owner), m_profile(profile),
      m_file(ProgramFolder::filePath(profile.fileName), profile.layout, profile.filePermissions)
{
    buildForm();
    FormCreate();
}

TSitefrm::~TSitefrm() = default;

// ---- the caller's side ----------------------------------------------------------------------------

QString TSitefrm::siteName() const
{
    return HostEdit->text();
}

QString TSitefrm::address() const
{
    return addressedit->text();
}

QString TSitefrm::login() const
{
    return LoginEdit ? LoginEdit->text() : QString();
}

QString TSitefrm::password() const
{
    return PasswordEdit ? PasswordEdit->text() : QString();
}

int TSitefrm::port() const
{
    if (SpinEdit1)
        return SpinEdit1->value();
    qint32 value = 0;
    return SiteListFile::parseInteger(PortEdit->text(), &value) ? value : 0;
}

int TSitefrm::loginType() const
{
    return RadioGroup1 ? RadioGroup1->itemIndex() : 0;
}

int TSitefrm::transferType() const
{
    return RadioGroup2 ? RadioGroup2->itemIndex() : 0;
}

QString TSitefrm::remoteFolder() const
{
    return remotediredit ? remotediredit->text() : QString();
}

bool TSitefrm::isEditing() const
{
    return SaveB->isEnabled();
}

// ---- building the form ----------------------------------------------------------------------------

void TSitefrm::buildForm()
{
    setWindowTitle(m_profile.caption);

    tree = new QTreeWidget(this);
    tree->setObjectName("tree");
    tree->setHeaderHidden(true);
    tree->setIndentation(19);
    tree->setFixedWidth(TREE_WIDTH);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setIconSize(QSize(16, 16));
    connect(tree, &QTreeWidget::currentItemChanged, this, [this] { treeChange(); });
    connect(tree, &QTreeWidget::itemDoubleClicked, this, [this] { treeDblClick(); });

    auto *grid = new QGridLayout;
    grid->setContentsMargins(8, 6, 8, 8);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    buildFields(grid);
    addButtons(grid);

    auto *main = new QHBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    main->addWidget(tree);
    main->addLayout(grid, 1);

    setTabOrder();
    activaedits(true);
    ResetejaEdits();
    leaveEditing();
    const QSize designed(517, m_profile.compact ? 285 : 328);
    setFixedSize(minimumSizeHint().expandedTo(designed));
}

void TSitefrm::buildFields(QGridLayout *grid)
{
    HostEdit = newEdit(this, "HostEdit", "Host Name");
    QFont bold = HostEdit->font();
    bold.setBold(true);
    HostEdit->setFont(bold);
    setGround(HostEdit, QPalette::Base, HOST_GROUND);
    setGround(HostEdit, QPalette::Text, HOST_TEXT);
    grid->addLayout(labelled("&Host Name:", HostEdit), 0, 0);

    addressedit = newEdit(this, "addressedit", "Host Address");
    QWidget *portField = nullptr;
    if (m_profile.portIsSpinBox) {
        SpinEdit1 = new QSpinBox(this);
        SpinEdit1->setObjectName("SpinEdit1");
        SpinEdit1->setRange(INT_MIN, INT_MAX); // no limit of its own: Save checks the range
        SpinEdit1->setToolTip(m_profile.portHint);
        portField = SpinEdit1;
    } else {
        PortEdit = newEdit(this, "PortEdit", m_profile.portHint);
        PortEdit->installEventFilter(this);
        portField = PortEdit;
    }
    portField->setFixedWidth(m_profile.portIsSpinBox ? 64 : 48);
    auto *addressRow = new QHBoxLayout;
    addressRow->addLayout(labelled("Host &address:", addressedit), 1);
    addressRow->addLayout(labelled(m_profile.portLabel, portField));
    grid->addLayout(addressRow, 1, 0);

    auto *loginRow = new QHBoxLayout;
    if (!m_profile.loginLabel.isEmpty()) {
        LoginEdit = newEdit(this, "LoginEdit", "Login");
        loginRow->addLayout(labelled(m_profile.loginLabel, LoginEdit), 1);
    }
    if (m_profile.hasPassword) {
        PasswordEdit = newEdit(this, "PasswordEdit", "Password");
        PasswordEdit->setEchoMode(QLineEdit::Password);
        loginRow->addLayout(labelled("&Password:", PasswordEdit), 1);
    }
    if (LoginEdit || PasswordEdit)
        grid->addLayout(loginRow, 2, 0);
    else
        delete loginRow;

    auto *groupsRow = new QHBoxLayout;
    if (!m_profile.loginTypeCaption.isEmpty()) {
        RadioGroup1 = new RadioGroup(m_profile.loginTypeCaption, m_profile.loginTypeItems, this);
        RadioGroup1->setObjectName("RadioGroup1");
        RadioGroup1->setToolTip("Login Type");
        RadioGroup1->setAutoFillBackground(true);
        connect(RadioGroup1, &RadioGroup::itemIndexChanged, this, &TSitefrm::RadioGroup1Click);
        groupsRow->addWidget(RadioGroup1, 1);
    }
    if (m_profile.hasTransferType) {
        RadioGroup2 = new RadioGroup("T&ype", {"ASCII", "Binary", "Auto"}, this);
        RadioGroup2->setObjectName("RadioGroup2");
        RadioGroup2->setToolTip("Default Transmission Type");
        RadioGroup2->setAutoFillBackground(true);
        groupsRow->addWidget(RadioGroup2);
    }
    if (RadioGroup1 || RadioGroup2)
        grid->addLayout(groupsRow, 3, 0, Qt::AlignTop);
    else
        delete groupsRow;

    if (m_profile.hasRemoteFolder) {
        remotediredit = newEdit(this, "remotediredit", "Initial Remote Directory (i.e: /pub/)");
        grid->addLayout(labelled("Initial &Remote Directory:", remotediredit), 4, 0);
    }

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setToolTip("Comments for this Site");
    Memo1->setTabChangesFocus(true);
    Memo1->installEventFilter(this);
    Memo1->setMinimumHeight(m_profile.compact ? 96 : 40);
    grid->addLayout(labelled("Co&mments:", Memo1), 5, 0);
    grid->setRowStretch(5, 1);
}

void TSitefrm::addButtons(QGridLayout *grid)
{
    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setPixmap(SiteImages::decoration());
    grid->addWidget(Image1, 0, 1, Qt::AlignCenter);

    NewB = newButton(this, "NewB", "&New");
    EditB = newButton(this, "EditB", "E&dit");
    DeleteB = newButton(this, "DeleteB", "Dele&te");
    CAncelEB = newButton(this, "CAncelEB", "Canc&el");
    SaveB = newButton(this, "SaveB", "&Save");
    CancelB = newButton(this, "CancelB", "Ca&ncel");
    ConnectB = newButton(this, "ConnectB", "&Connect");
    connect(NewB, &QPushButton::clicked, this, &TSitefrm::NewBClick);
    connect(EditB, &QPushButton::clicked, this, &TSitefrm::EditBClick);
    connect(DeleteB, &QPushButton::clicked, this, &TSitefrm::DeleteBClick);
    connect(CAncelEB, &QPushButton::clicked, this, &TSitefrm::CAncelEBClick);
    connect(SaveB, &QPushButton::clicked, this, &TSitefrm::SaveBClick);
    connect(CancelB, &QPushButton::clicked, this, &TSitefrm::reject);
    connect(ConnectB, &QPushButton::clicked, this, &TSitefrm::ConnectBClick);

    auto *small = new QVBoxLayout;
    small->setSpacing(3);
    for (QPushButton *b : {NewB, EditB, DeleteB, CAncelEB, SaveB})
        small->addWidget(b);
    if (RadioGroup1)
        grid->addLayout(small, 2, 1, 3, 1, Qt::AlignBottom);
    else
        grid->addLayout(small, 1, 1, 5, 1, Qt::AlignTop);

    if (m_profile.closeButtonsInRow) {
        auto *row = new QHBoxLayout;
        row->addStretch();
        for (QPushButton *b : {CancelB, ConnectB}) {
            b->setMinimumWidth(92);
            row->addWidget(b);
        }
        grid->addLayout(row, 6, 0, 1, 2);
    } else {
        auto *column = new QVBoxLayout;
        column->setSpacing(3);
        column->addWidget(CancelB);
        column->addWidget(ConnectB);
        grid->addLayout(column, 5, 1, Qt::AlignBottom);
    }
}

void TSitefrm::setTabOrder()
{
    QList<QWidget *> order = {HostEdit, addressedit, PortEdit, SpinEdit1, LoginEdit, PasswordEdit,
                              RadioGroup1, RadioGroup2, remotediredit, Memo1, NewB, EditB, DeleteB,
                              CAncelEB, SaveB, CancelB, ConnectB, tree};
    order.removeAll(nullptr);
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));
}

// ---- modes ----------------------------------------------------------------------------------------

void TSitefrm::activaedits(bool readOnly)
{
    for (QLineEdit *edit : {HostEdit, addressedit, PortEdit, PasswordEdit, LoginEdit, remotediredit}) {
        if (edit)
            edit->setReadOnly(readOnly);
    }
    if (SpinEdit1)
        SpinEdit1->setReadOnly(readOnly);
    Memo1->setReadOnly(readOnly);
    if (!readOnly)
        HostEdit->setFocus();
}

QList<QWidget *> TSitefrm::siteFields() const
{
    QList<QWidget *> fields = {addressedit, PasswordEdit, PortEdit, SpinEdit1, LoginEdit, Memo1,
                               remotediredit, RadioGroup1, RadioGroup2};
    fields.removeAll(nullptr);
    return fields;
}

void TSitefrm::setSiteFieldsEnabled(bool enabled)
{
    for (QWidget *field : siteFields())
        field->setEnabled(enabled);
}

void TSitefrm::colourSiteFields(bool folder)
{
    const QColor editGround = folder ? FOLDER_GROUND : palette().color(QPalette::Base);
    const QColor groupGround = folder ? FOLDER_GROUND : palette().color(QPalette::Button);
    for (QWidget *field : siteFields()) {
        if (qobject_cast<RadioGroup *>(field))
            setGround(field, QPalette::Window, groupGround);
        else
            setGround(field, QPalette::Base, editGround);
    }
}

// While editing the tree is locked and Connect is off: the edit belongs to the node it started on.
void TSitefrm::enterEditing()
{
    for (QPushButton *b : {DeleteB, NewB, CancelB, ConnectB, EditB})
        b->setEnabled(false);
    CAncelEB->setEnabled(true);
    SaveB->setEnabled(true);
    ConnectB->setDefault(false);
    SaveB->setDefault(true);
    tree->setEnabled(false);
}

void TSitefrm::leaveEditing()
{
    SaveB->setEnabled(false);
    CAncelEB->setEnabled(false);
    for (QPushButton *b : {DeleteB, NewB, CancelB, EditB})
        b->setEnabled(true);
    SaveB->setDefault(false);
    ConnectB->setDefault(true);
    tree->setEnabled(true);
}

// ---- fields ---------------------------------------------------------------------------------------

QString TSitefrm::portText() const
{
    return SpinEdit1 ? SpinEdit1->cleanText() : PortEdit->text();
}

void TSitefrm::setPortValue(qint32 port)
{
    if (SpinEdit1)
        SpinEdit1->setValue(port);
    else
        PortEdit->setText(QString::number(port));
}

void TSitefrm::ResetejaEdits()
{
    for (QLineEdit *edit : {HostEdit, addressedit, LoginEdit, PasswordEdit, remotediredit}) {
        if (edit)
            edit->clear();
    }
    setPortValue(m_profile.defaultPort);
    Memo1->clear();
    if (RadioGroup1)
        RadioGroup1->setItemIndex(m_profile.defaultLoginType);
    if (RadioGroup2)
        RadioGroup2->setItemIndex(TRANSFER_AUTO);
}

void TSitefrm::showRecord(const TSiteRec &site)
{
    HostEdit->setText(site.Name);
    addressedit->setText(site.Address);
    setPortValue(site.Port);
    if (LoginEdit)
        LoginEdit->setText(site.Login);
    if (PasswordEdit)
        PasswordEdit->setText(site.Password);
    if (remotediredit)
        remotediredit->setText(site.RemoteFolder);
    Memo1->setPlainText(site.Comments);
    // After the texts: the login-type rule may overwrite the login and password just shown.
    if (RadioGroup1)
        RadioGroup1->setItemIndex(validItem(site.LoginType, RadioGroup1->count(), m_profile.defaultLoginType));
    if (RadioGroup2)
        RadioGroup2->setItemIndex(validItem(site.TransferType, RadioGroup2->count(), TRANSFER_AUTO));
}

void TSitefrm::RadioGroup1Click(int index)
{
    if (index != 1)
        return;
    switch (m_profile.loginTypeRule) {
    case SiteProfile::LoginTypeRule::AnonymousUsesEmail:
        LoginEdit->setText("anonymous");
        PasswordEdit->setText(IniFile(ProgramFolder::filePath("corvane.ini")).readString("FTP", "Email", QString()));
        break;
    case SiteProfile::LoginTypeRule::TypedByHandClearsLogin:
        LoginEdit->clear();
        PasswordEdit->clear();
        break;
    case SiteProfile::LoginTypeRule::None:
        break;
    }
}

// The record the fields describe, or false (with a message, editing goes on) when it cannot be kept.
bool TSitefrm::recordFromFields(TSiteRec *site)
{
    TSiteRec rec;
    rec.IsFolder = m_editedIsFolder;
    rec.Name = HostEdit->text();
    rec.Address = addressedit->text();
    rec.Login = login();
    rec.Password = password();
    rec.RemoteFolder = remoteFolder();
    rec.Comments = Memo1->toPlainText();
    rec.Comments.remove(QChar::LineSeparator);
    rec.Comments.remove(QChar::ParagraphSeparator);
    rec.LoginType = RadioGroup1 ? RadioGroup1->itemIndex() : 0;
    rec.TransferType = RadioGroup2 ? RadioGroup2->itemIndex() : 0;
    rec = rec.withoutLineBreaks(); // a pasted line break would split the line in the file

    qint32 port = 0;
    const bool numeric = SiteListFile::parseInteger(portText(), &port);
    if (!rec.IsFolder && (!numeric || port < m_profile.minimumPort || port > m_profile.maximumPort)) {
        Desktop::instance().notice(this, m_profile.portRangeMessage);
        (SpinEdit1 ? static_cast<QWidget *>(SpinEdit1) : PortEdit)->setFocus();
        return false;
    }
    rec.Port = numeric ? port : m_profile.defaultPort;
    if (m_profile.hasPassword && !PasswordScrambler::fitsOnOneLine(rec.Password.toUtf8())) {
        Desktop::instance().notice(this, BAD_PASSWORD);
        PasswordEdit->setFocus();
        return false;
    }
    *site = rec;
    return true;
}

// ---- the tree -------------------------------------------------------------------------------------

SiteTreeItem *TSitefrm::selectedNode() const
{
    return static_cast<SiteTreeItem *>(tree->currentItem());
}

void TSitefrm::selectNode(QTreeWidgetItem *node)
{
    if (!node) {
        tree->setCurrentItem(nullptr);
        tree->clearSelection();
        return;
    }
    tree->setCurrentItem(node);
    tree->scrollToItem(node);
}

void TSitefrm::sortTree()
{
    tree->sortItems(0, Qt::AscendingOrder);
}

QVector<SiteListFile::Entry> TSitefrm::entries() const
{
    QVector<SiteListFile::Entry> list;
    std::function<void(QTreeWidgetItem *, int)> walk = [&](QTreeWidgetItem *parent, int depth) {
        for (int i = 0; i < parent->childCount(); ++i) {
            auto *node = static_cast<SiteTreeItem *>(parent->child(i));
            SiteListFile::Entry entry{depth, node->site()};
            if (m_profile.folderPortIsZero && entry.site.IsFolder)
                entry.site.Port = 0;
            list.append(entry);
            walk(node, depth + 1);
        }
    };
    walk(tree->invisibleRootItem(), 0);
    return list;
}

bool TSitefrm::gravar()
{
    const QString error = m_file.write(entries());
    if (!error.isEmpty())
        Desktop::instance().notice(this, error);
    sortTree();
    return error.isEmpty();
}

void TSitefrm::llegir()
{
    tree->clear();
    const SiteListFile::ReadResult read = m_file.read();
    QVector<SiteTreeItem *> nodes;
    for (const SiteListFile::Entry &entry : read.entries) {
        auto *node = new SiteTreeItem(entry.site);
        if (entry.parent >= 0)
            nodes.at(entry.parent)->addChild(node);
        else
            tree->addTopLevelItem(node);
        nodes.append(node);
    }
    if (!read.message.isEmpty())
        Desktop::instance().notice(this, read.message);
    if (read.complete && !nodes.isEmpty()) {
        nodes.first()->setExpanded(true);
        selectNode(nodes.first());
    }
}

// ---- handlers -------------------------------------------------------------------------------------

void TSitefrm::FormCreate()
{
    FEditing = false;
    FConnect = false;
    ConnectB->setEnabled(false); // until a site is selected
    llegir();
    sortTree();
}

void TSitefrm::treeChange()
{
    SiteTreeItem *node = selectedNode();
    if (node) {
        showRecord(node->site());
        colourSiteFields(node->isFolder());
    }
    ConnectB->setEnabled(node && !node->isFolder() && !isEditing());
    setSiteFieldsEnabled(true);
}

void TSitefrm::treeDblClick()
{
    if (ConnectB->isEnabled())
        ConnectBClick();
}

void TSitefrm::NewBClick()
{
    FEditing = false;
    SiteTreeItem *node = selectedNode();
    if (node && !node->isFolder())
        selectNode(node->parent()); // a new node goes into the folder of the selected site

    TNewSitefrm chooser(this);
    chooser.setTexts(m_profile.chooserCaption, m_profile.chooserGroupCaption, m_profile.chooserFolderItem,
                     m_profile.chooserSiteItem);
    if (m_chooserScript)
        m_chooserScript(chooser);
    else
        chooser.exec();
    m_editedIsFolder = chooser.folderChosen();

    ResetejaEdits();
    activaedits(false);
    setSiteFieldsEnabled(!m_editedIsFolder);
    colourSiteFields(m_editedIsFolder);
    enterEditing();
    HostEdit->setFocus();
}

void TSitefrm::EditBClick()
{
    SiteTreeItem *node = selectedNode();
    if (!node)
        return;
    activaedits(false);
    FEditing = true;
    m_editedIsFolder = node->isFolder();
    enterEditing();
    if (m_editedIsFolder)
        setSiteFieldsEnabled(false); // only the name of a folder can change
    HostEdit->setFocus();
}

void TSitefrm::SaveBClick()
{
    TSiteRec site;
    if (!recordFromFields(&site))
        return;
    SiteTreeItem *node = FEditing ? selectedNode() : nullptr;
    if (node) {
        const bool renamed = node->text(0) != site.Name;
        node->setSite(site);
        // A new caption takes its place among its siblings at once, so the file is written in order.
        if (renamed)
            (node->parent() ? node->parent() : tree->invisibleRootItem())->sortChildren(0, Qt::AscendingOrder);
    } else {
        node = new SiteTreeItem(site);
        if (QTreeWidgetItem *parent = selectedNode())
            parent->addChild(node);
        else
            tree->addTopLevelItem(node);
    }
    selectNode(node);
    showRecord(site); // what was kept, without the line breaks a field may have held
    activaedits(true);
    const bool written = gravar();
    if (written && m_profile.afterSave == SiteProfile::AfterSave::ReadFileAgain)
        llegir();

    leaveEditing();
    SiteTreeItem *shown = selectedNode();
    ConnectB->setEnabled(shown && !shown->isFolder());
    if (m_profile.afterSave != SiteProfile::AfterSave::LeaveSiteFields)
        setSiteFieldsEnabled(true);
}

void TSitefrm::CAncelEBClick()
{
    ResetejaEdits();
    activaedits(true);
    FEditing = false;
    leaveEditing();
    treeChange();
}

void TSitefrm::DeleteBClick()
{
    SiteTreeItem *node = selectedNode();
    if (!node)
        return;
    const QString question = "Do you confirm that you want to delete '" + HostEdit->text() + "'?";
    if (!Desktop::instance().question(this, m_profile.deleteTitle, question))
        return;
    delete node; // its subtree and records go with it; the tree selects another node
    gravar();
}

void TSitefrm::ConnectBClick()
{
    FConnect = true;
    accept();
}

bool TSitefrm::FormCloseQuery()
{
    if (!isEditing())
        return true;
    Desktop::instance().notice(this, CLOSE_REFUSED);
    return false;
}

void TSitefrm::done(int result)
{
    if (!FormCloseQuery()) {
        FConnect = false; // a refused close must not leave a request to connect behind
        return;
    }
    QDialog::done(result);
}

void TSitefrm::keyPressEvent(QKeyEvent *event)
{
    // Escape cancels the edit while editing; otherwise it closes the dialog.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && isEditing()) {
        CAncelEB->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TSitefrm::PortEditKeyPress(QKeyEvent *event)
{
    const QString text = event->text();
    if (text.isEmpty() || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    const QChar c = text.at(0);
    if (!c.isPrint() || (c >= '0' && c <= '9'))
        return false; // digits, Backspace and the keys that are no characters pass
    Desktop::instance().beep();
    return true;
}

bool TSitefrm::Memo1KeyPress(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    if (event->modifiers() & Qt::ControlModifier) {
        if (!Memo1->isReadOnly())
            Memo1->insertPlainText("\n");
        return true;
    }
    // Enter belongs to the dialog's default button, as in a single-line field.
    QPushButton *target = isEditing() ? SaveB : ConnectB;
    if (target->isEnabled())
        target->click();
    return true;
}

bool TSitefrm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (watched == PortEdit && PortEdit)
            return PortEditKeyPress(key);
        if (watched == Memo1)
            return Memo1KeyPress(key);
    }
    return QDialog::eventFilter(watched, event);
}
