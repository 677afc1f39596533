#pragma once

#include <deque>
#include <functional>
#include <utility>

#include <QDialog>

#include "BusyState.h"
#include "UploadWorkers.h"

class ActivityBand;
class HostRow;
class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QToolButton;
class QTreeWidget;

// "Upload Files to Multiple Hosts Simultaneously": one list of local files stored on several FTP
// hosts at once. Hosts come from the FTP site manager, one row each with its user, destination
// folder, percentage and whether it has finished; Upload starts one worker per row (UploadWorkers),
// whose log lines, percentages and ends come back to the rows by serial number.
//
// One instance lives for the program's whole life, hidden between showings. mostrarform() empties
// the host table and the log, lists the given files and shows it modally: the main window passes no
// files, the FTP window its selected local files. Closing cancels every worker still running, those
// of rows deleted meanwhile included; shutDown() is the program's exit.
class Tmultipleuploadfrm : public QDialog {
    Q_OBJECT

public:
    explicit Tmultipleuploadfrm(UploadWorkers::Factory factory = {}, QWidget *parent = nullptr);
    ~Tmultipleuploadfrm() override;

    void mostrarform(const QStringList &files); // reset() and a modal showing
    void reset(const QStringList &files);       // empties the lists, then lists `files`
    void shutDown();                            // cancels every worker and waits a bounded time

    // Seams for tests: how the site manager is run, and what the open dialog picks.
    using DialogRunner = std::function<void(QDialog &dialog)>;
    void setDialogRunner(DialogRunner runner) { m_runDialog = std::move(runner); }
    using FileChooser = std::function<QStringList(QWidget *parent)>;
    void setFileChooser(FileChooser chooser) { m_chooseFiles = std::move(chooser); }

    bool isBusy() const { return m_busy.isBusy(); }
    const UploadWorkers &workers() const { return m_workers; }

public slots:
    void SpeedButton1Click(); // Add Host
    void SpeedButton2Click(); // Delete Host
    void SpeedButton4Click(); // Upload
    void SpeedButton3Click(); // Cancel/Exit
    void DeleteEntry2Click();
    void ChangeFolder1Click();
    void CancelTHISUpload1Click();
    void AddFile1Click();
    void DeleteEntry1Click();
    void Clear1Click();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override; // FormClose: every way of closing passes here
    bool eventFilter(QObject *watched, QEvent *event) override; // the Delete keys

private:
    QWidget *buildHostTable();
    QWidget *buildSidePanel();
    QWidget *buildHeading();
    QWidget *buildLog();
    QToolButton *speedButton(const char *name, const QString &caption, const QString &hint = QString());
    QAction *menuItem(QMenu *menu, QWidget *owner, const char *name, const QString &caption, const QKeySequence &key,
                      void (Tmultipleuploadfrm::*handler)());
    void connectWorkers();

    HostRow *selectedRow() const;
    HostRow *rowOf(int serial) const;
    QList<HostRow *> rows() const;
    QStringList files() const;
    void addRow(const hoststruct &host);
    void deleteSelectedRow();
    void updateBusy();
    void PopupMenu1Popup();
    void PopupMenu2Popup();
    void workerEnded(int serial);
    void askNext();

    UploadWorkers m_workers;
    BusyState m_busy;
    DialogRunner m_runDialog;
    FileChooser m_chooseFiles;
    std::deque<std::pair<int, QString>> m_questions; // asked one at a time, in order
    bool m_asking = false;

    QTreeWidget *taula = nullptr;
    QListWidget *FitxersAPujar = nullptr;
    QPlainTextEdit *notes = nullptr;
    QLabel *Label3 = nullptr;
    ActivityBand *ProgressBar = nullptr;
    QToolButton *SpeedButton4 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QMenu *PopupMenu2 = nullptr;
    QAction *ChangeFolder1 = nullptr;
    QAction *DeleteEntry2 = nullptr;
    QAction *CancelTHISUpload1 = nullptr;
    QAction *AddFile1 = nullptr;
    QAction *DeleteEntry1 = nullptr;
};
