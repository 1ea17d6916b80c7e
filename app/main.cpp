#include "clock/frmScreen.h"
#include "platform/QSettingsStore.h"
#include "platform/SingleInstance.h"
#include "platform/TerminationSignals.h"
#include "platform/TimeSource.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // Through shared memory, Qt makes a round trip to the X server before it paints an area again,
    // which wakes the clock three times a second instead of once; its few pixels go faster plain.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    QApplication app(argc, argv);
    QSettingsStore store;
    SystemTimeSource time;
    SingleInstance instance(SingleInstance::defaultLockDirectory());
    frmScreen screen(store, time);
    if (!screen.Form_Load(instance))
        return 0;
    screen.show();
    TerminationSignals endRequests;
    QObject::connect(&endRequests, &TerminationSignals::received, &screen, &frmScreen::endSession);
    return app.exec();
}
