#pragma once

#include <QCoro/QCoroTask>

#include "BusyState.h"
#include "DnsLookup.h"
#include "ToolWindow.h"

class ActivityBand;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

// The DNS window: a host name to its first IPv4 address, or a dotted address to its host name,
// shown in large red letters. It keeps its size; only a result wider than the window widens it.
class TWhatIPfrm : public ToolWindow {
    Q_OBJECT

public:
    static constexpr int WIDTH = 370;
    static constexpr int HEIGHT = 190;

    explicit TWhatIPfrm(QWidget *parent = nullptr);
    ~TWhatIPfrm() override;

    DnsLookup &lookup() { return m_lookup; }
    bool isBusy() const { return m_busy.isBusy(); }

    void RadioButton1Click();
    void RadioButton2Click();
    QCoro::Task<> Button1Click();
    void Button2Click();
    void SpeedButton3Click();
    void SpeedButton1Click();
    void SpeedButton2Click();

    static QString hostNamePrompt();
    static QString addressPrompt();

protected:
    void cancelWaits() override;
    void commitClose() override;

private:
    void buildForm();
    void FormResize();
    void finish();

    DnsLookup m_lookup;
    BusyState m_busy;
    int FWidth = WIDTH;
    bool FCancelled = false;

    QRadioButton *RadioButton1 = nullptr;
    QRadioButton *RadioButton2 = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QLabel *Label3 = nullptr;
    ActivityBand *ProgressBar = nullptr;
};
