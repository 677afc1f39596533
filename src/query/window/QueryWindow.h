#pragma once

#include <functional>
#include <memory>

#include <QCoro/QCoroTask>

#include "Alert.h"
#include "BusyState.h"
#include "QueryConfig.h"
#include "QueryEngine.h"
#include "ReplyText.h"
#include "ToolWindow.h"

class ActivityBand;
class QAction;
class QDialog;
class QLabel;
class QMenu;
class QPrinter;
class QSpinBox;
class QToolButton;
class QuickQueryDialog;
class ReplyPane;
class TSitefrm;

// The Finger and Whois query window: one design, two configurations (QueryConfig). The user starts a
// query from the quick dialog, a saved site or a recent host; QueryEngine runs it and the reply goes
// to the read-only pane, which can be copied, cleared, printed and saved. TFingerfrm and TWhoisfrm
// keep the names and bring their own site manager and quick dialog.
class QueryWindow : public ToolWindow {
    Q_OBJECT

public:
    QueryWindow(QueryConfig config, QWidget *parent);
    ~QueryWindow() override;

    const QueryConfig &config() const { return m_config; }
    int port() const { return FPort; }
    QueryEngine &engine() const { return *m_engine; }
    bool isBusy() const { return m_busy.isBusy(); }

    // Tests drive the modal dialogs (quick dialog, site manager) here in place of exec().
    using DialogRunner = std::function<void(QDialog &dialog)>;
    void setDialogRunner(DialogRunner runner) { m_runDialog = std::move(runner); }
    // The file chooser of "Save to File" (SaveDialog1): returns the path, empty when cancelled.
    using SaveFileChooser = std::function<QString(QWidget *parent, const QString &proposed)>;
    void setSaveFileChooser(SaveFileChooser chooser) { m_saveFileChooser = std::move(chooser); }

    // Handlers, named as the menus call them. The starts run the query to its end.
    QCoro::Task<> QuickSBClick();
    QCoro::Task<> ConnectarAServidorSBClick();
    QCoro::Task<> FesConnectar(QString host);
    void QuitSBClick();
    void SelectAllSBClick();
    void Copy1Click();
    void Clear1Click();
    void PrintScreenSBClick();
    void SavetoFile1Click();
    void SpinEdit1Exit();
    void setPortClick(); // SetFingerPort1Click / SetWhoisPort1Click
    void HabilitarBotons();

    void printTo(QPrinter &printer); // the pane, on any printer (tests print to a PDF file)

protected:
    virtual TSitefrm *makeSiteManager() = 0;
    virtual QuickQueryDialog *makeQuickDialog() = 0;

    void cancelWaits() override;
    void commitClose() override;

private:
    void buildForm();
    void buildMenus(QToolButton *menuButton, QToolButton *editButton, QToolButton *miscButton,
                    QToolButton *helpButton);
    template <class Handler>
    QAction *addAction(QMenu *menu, const QString &name, const QString &caption, const QKeySequence &key,
                       Handler handler);
    void menuPopup();
    void editMenuPopup();
    void miscMenuPopup();
    // Shows a dialog the window owns, on the heap: the window may be destroyed while it is up (the
    // main window closing), and the dialog with it. False then: the caller touches nothing more.
    bool showDialog(QDialog *dialog);
    QCoro::Task<> runQuickDialog(QString host, QString text);
    QCoro::Task<> startQuery(QString host, QString text);
    void appendReply(const QByteArray &bytes);
    void applyPort(int value);
    void setStatus(const QString &text);
    bool paneHasLines() const;

    QueryConfig m_config;
    std::unique_ptr<QueryEngine> m_engine;
    BusyState m_busy;
    Alert m_alert;
    ReplyText m_reply;
    int FPort = 0;
    DialogRunner m_runDialog;
    SaveFileChooser m_saveFileChooser;

    ReplyPane *terminal = nullptr;
    QSpinBox *SpinEdit1 = nullptr;
    QLabel *m_statusPanel = nullptr;
    ActivityBand *Progressbar = nullptr;
    QToolButton *ConnectarAServidorSB = nullptr;
    QToolButton *QuickSB = nullptr;
    QToolButton *QuitSB = nullptr;
    QToolButton *CopySB = nullptr;
    QToolButton *SelectAllSB = nullptr;
    QToolButton *PrintScreenSB = nullptr;
    QAction *m_siteManagerItem = nullptr;
    QAction *m_quickItem = nullptr;
    QAction *Copy1 = nullptr;
    QAction *Print1 = nullptr;
    QAction *SavetoFile1 = nullptr;
    QMenu *lhv = nullptr;
};
