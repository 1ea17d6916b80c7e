#include "clock/frmScreen.h"
#include "platform/QSettingsStore.h"
#include "platform/SingleInstance.h"
#include "platform/TimeSource.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QSettingsStore store;
    SystemTimeSource time;
    SingleInstance instance(SingleInstance::defaultLockDirectory());
    frmScreen screen(store, time);
    if (!screen.Form_Load(instance))
        return 0;
    screen.show();
    return app.exec();
}
