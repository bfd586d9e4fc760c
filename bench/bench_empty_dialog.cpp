// An empty Qt dialog that writes the line bench_startup waits for at its first paint: the start
// the program's is compared with.

#include "StartupMilestones.h"

#include <QApplication>
#include <QDialog>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Milestones m("QDialog", 1);
    app.installEventFilter(&m);
    QDialog w;
    w.resize(600, 400);
    w.show();
    return app.exec();
}
