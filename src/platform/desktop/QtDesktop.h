#pragma once

#include "Desktop.h"

// The real desktop: Qt's message boxes, QApplication::beep and QDesktopServices.
class QtDesktop : public Desktop {
public:
    void message(QWidget *parent, const QString &title, const QString &text) override;
    bool question(QWidget *parent, const QString &title, const QString &text) override;
    std::optional<QString> input(QWidget *parent, const QString &title, const QString &prompt,
                                 const QString &initial) override;
    std::optional<QString> secretInput(QWidget *parent, const QString &title, const QString &prompt) override;
    void beep() override;
    bool openUrl(const QString &url) override;
    void openUrlChecked(const QString &url, std::function<void(bool opened)> done) override;
};
