#include "clock/frmScreen.h"
#include "platform/DisplayCheck.h"
#include "platform/FileSettingsStore.h"
#include "platform/MessageBox.h"
#include "platform/SingleInstance.h"
#include "platform/TerminationSignals.h"
#include "platform/TimeSource.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <optional>

int main(int argc, char* argv[])
{
    // Through shared memory, Qt makes a round trip to the X server before it paints an area again,
    // which wakes the clock three times a second instead of once; its few pixels go faster plain.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    ignoreBrokenConnectionSignal();
    preferX11Platform(argc, argv);
    if (const QString problem = displayProblem(argc, argv); !problem.isEmpty()) {
        std::fprintf(stderr, "quorvinet: %s\n", problem.toLocal8Bit().constData());
        return EXIT_FAILURE;
    }
    std::optional<DisplayLossGuard> connecting(std::in_place, argc, argv);
    QApplication app(argc, argv);
    connecting.reset();
    // The program's name where the desktop shows one: the title a StatusNotifierItem host gives the tray
    // icon (and reads out as its name), and the class of its windows.
    QApplication::setApplicationName(QStringLiteral("Quorvinet"));
    FileSettingsStore store(FileSettingsStore::defaultFileName());
    SystemTimeSource time;
    SingleInstance instance(SingleInstance::defaultLockDirectory());
    frmScreen screen(store, time);
    // Shown from the event loop, so that the clock is up and ticking behind the box.
    store.setReporter([&screen](const QString& text) {
        QTimer::singleShot(0, &screen, [&screen, text] { MessageBox::warning(&screen, text); });
    });
    if (!screen.Form_Load(instance))
        return 0;
    if (!instance.problem().isEmpty())
        std::fprintf(stderr, "quorvinet: runs without the single-instance lock: %s\n",
                     instance.problem().toLocal8Bit().constData());
    store.prepare();
    screen.show();
    TerminationSignals endRequests;
    QObject::connect(&endRequests, &TerminationSignals::received, &screen, &frmScreen::endSession);
    return app.exec();
}
