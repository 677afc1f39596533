// The installer's entry: its window, until the window closes.
#include <QApplication>

#include "QtDesktop.h"
#include "setup1.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QtDesktop desktop;
    Desktop::setInstance(&desktop);
    TForm1 form(QApplication::arguments().mid(1));
    form.show();
    return app.exec();
}
