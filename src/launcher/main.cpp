/*
 * Shows the launcher for the installers in the executable's own folder.
 */
#include "TForm1.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TForm1 form(QCoreApplication::applicationDirPath(), QLocale::system());
    form.show();
    return app.exec();
}
