#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// "New Commands": the list editor of the custom FTP command templates (the Commands section of
// corvane.ini). The list is kept in alphabetical order (ASCII letters without regard to case) and
// written whole after every change; while none are stored it starts from the five defaults and
// writes them at once. "&Do it !" stays disabled: the editor runs nothing.
class TNewCommandsfrm : public QDialog {
    Q_OBJECT

public:
    explicit TNewCommandsfrm(QWidget *owner = nullptr);

    QStringList templates() const { return m_templates; }

public slots:
    void SpeedButton1Click(); // "Ne&w"
    void SpeedButton3Click(); // "&Edit"
    void OKSBClick();
    void SpeedButton2Click(); // "De&lete"
    void SpeedButton5Click(); // "E&xit"
    void ListBox1Click();

private:
    void buildForm();
    void LlegeixComandes();
    void ActualitzaComandes();
    void showTemplates(const QString &current = QString());
    void startEditing(const QString &mode);
    void stopEditing();

    QStringList m_templates; // in the list's order
    QString FMode;           // "NEW" or "EDIT"
    QString FResult;

    QListWidget *ListBox1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPushButton *SpeedButton1 = nullptr;
    QPushButton *SpeedButton3 = nullptr;
    QPushButton *SpeedButton2 = nullptr;
    QPushButton *SpeedButton5 = nullptr;
    QPushButton *doitsb = nullptr;
    QPushButton *OKSB = nullptr;
    QLabel *Label3 = nullptr;
};
