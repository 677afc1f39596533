#pragma once

#include <functional>

#include <QDialog>

#include "SiteListFile.h"
#include "SiteProfile.h"
#include "TSiteRec.h"

class QGridLayout;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;
class RadioGroup;
class SiteTreeItem;
class TNewSitefrm;

// The site manager: a modal dialog holding one tool's tree of saved sites and folders, kept in the
// tool's site list file, from which the user picks the site to connect to. This class is the FTP
// site manager; the Telnet, Ping, Finger and Whois ones are the same dialog built from another
// SiteProfile.
//
// Use by a tool window: create it with the window as owner, exec() it, then, when connectRequested()
// is true, read the chosen site through the accessors below (they return what the dialog showed when
// Connect was pressed, including a radio choice made just before). The exec() result is not used.
class TSitefrm : public QDialog {
    Q_OBJECT
public:
    explicit TSitefrm(QWidget *owner = nullptr);
    ~TSitefrm() override;

    bool connectRequested() const { return FConnect; }
    QString siteName() const;     // HostEdit: the site's name
    QString address() const;      // addressedit: host name or address
    QString login() const;        // LoginEdit: login, Finger's user, Whois' query; empty for Ping
    QString password() const;     // PasswordEdit; empty where there is none
    int port() const;             // PortEdit or SpinEdit1: port, or Ping's TTL / Traceroute's hops
    int loginType() const;        // RadioGroup1 item: FTP 1 anonymous; Telnet 0 log in with the fields
    int transferType() const;     // RadioGroup2 item: 0 ASCII, 1 Binary, 2 Auto (FTP only, else 0)
    QString remoteFolder() const; // remotediredit: start folder (FTP only, else empty)

    const SiteProfile &profile() const { return m_profile; }
    bool isEditing() const; // a node is being entered or edited

    // Tests answer the folder-or-site chooser here in place of its exec().
    using ChooserScript = std::function<void(TNewSitefrm &chooser)>;
    void setChooserScript(ChooserScript script) { m_chooserScript = std::move(script); }

protected:
    TSitefrm(const SiteProfile &profile, QWidget *owner);

    void done(int result) override; // every way of closing passes here
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    void buildFields(QGridLayout *grid);
    void addButtons(QGridLayout *grid);
    void setTabOrder();

    void FormCreate();
    bool FormCloseQuery();
    void treeChange();
    void treeDblClick();
    void NewBClick();
    void EditBClick();
    void SaveBClick();
    void CAncelEBClick();
    void DeleteBClick();
    void ConnectBClick();
    void RadioGroup1Click(int index);
    bool PortEditKeyPress(QKeyEvent *event); // true: the key is dropped
    bool Memo1KeyPress(QKeyEvent *event);          // true: the key was handled

    void activaedits(bool readOnly);
    void ResetejaEdits();
    bool gravar();
    void llegir();

    SiteTreeItem *selectedNode() const;
    void selectNode(QTreeWidgetItem *node);
    void showRecord(const TSiteRec &site);
    bool recordFromFields(TSiteRec *site);
    QString portText() const;
    void setPortValue(qint32 port);
    QList<QWidget *> siteFields() const;
    void setSiteFieldsEnabled(bool enabled);
    void colourSiteFields(bool folder);
    void enterEditing();
    void leaveEditing();
    void sortTree();
    QVector<SiteListFile::Entry> entries() const;

    SiteProfile m_profile;
    SiteListFile m_file;
    ChooserScript m_chooserScript;
    bool FEditing = false;   // Save replaces the selected node's record rather than adding one
    bool FConnect = false;   // the user asked to connect to the selected site
    bool m_editedIsFolder = false;

    // Components, named as the callers and tests know them; those a variant lacks stay null.
    QTreeWidget *tree = nullptr;
    QLineEdit *HostEdit = nullptr;
    QLineEdit *addressedit = nullptr;
    QLineEdit *PortEdit = nullptr;
    QSpinBox *SpinEdit1 = nullptr;
    QLineEdit *LoginEdit = nullptr;
    QLineEdit *PasswordEdit = nullptr;
    RadioGroup *RadioGroup1 = nullptr;
    RadioGroup *RadioGroup2 = nullptr;
    QLineEdit *remotediredit = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *NewB = nullptr;
    QPushButton *EditB = nullptr;
    QPushButton *DeleteB = nullptr;
    QPushButton *CAncelEB = nullptr;
    QPushButton *SaveB = nullptr;
    QPushButton *CancelB = nullptr;
    QPushButton *ConnectB = nullptr;
    QLabel *Image1 = nullptr;
};
