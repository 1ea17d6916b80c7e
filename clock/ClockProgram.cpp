// SPDX-License-Identifier: GPL-3.0-or-later
#include "clock/ClockProgram.h"

#include "clock/frmScreen.h"
#include "platform/activation/ApplicationId.h"
#include "platform/activation/InstanceChannel.h"
#include "platform/instance/SingleInstance.h"
#include "platform/process/DescriptorLimit.h"
#include "platform/process/TerminationSignals.h"
#include "platform/settings/FileSettingsStore.h"
#include "platform/time/TimeSource.h"
#include "platform/widgets/MessageBox.h"
#include "platform/x11/DisplayCheck.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <optional>

int runClockProgram(int& argc, char* argv[], StartRequest request)
{
    raiseDescriptorLimit();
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
    // Before anything is written: a request to end that comes while the clock starts waits for the
    // event loop, and a save under way is never cut short, leaving a temporary file behind.
    TerminationSignals endRequests;
    // The program's name where the desktop shows one: the title a StatusNotifierItem host gives the tray
    // icon (and reads out as its name), and the class of its windows.
    QApplication::setApplicationName(QStringLiteral("Quorvinet"));
    // The launcher the desktop knows the program by, so that its windows are matched with it.
    QGuiApplication::setDesktopFileName(QLatin1String(kApplicationId));
    SystemTimeSource time;
    FileSettingsStore store(FileSettingsStore::defaultFileName(), time);
    SingleInstance instance = SingleInstance::forSettingsFile(store.fileName());
    frmScreen screen(store, time);
    QObject::connect(&endRequests, &TerminationSignals::received, &screen, &frmScreen::endSession);
    // Shown from the event loop, so that the clock is up and ticking behind the box.
    store.setReporter([&screen](const QString& text) {
        QTimer::singleShot(0, &screen, [&screen, text] { MessageBox::warning(&screen, text); });
    });
    if (!screen.Form_Load(instance)) {
        // The running clock comes forward instead; where it cannot be reached, this start says so, as
        // a shortcut that seems to do nothing would leave the user guessing.
        const QString problem = InstanceChannel::ask(instance, request);
        if (problem.isEmpty())
            return 0;
        std::fprintf(stderr, "quorvinet: a clock runs for %s, but it cannot be brought forward: %s\n",
                     store.fileName().toLocal8Bit().constData(), problem.toLocal8Bit().constData());
        return kRunningClockUnreachedExitStatus;
    }
    if (!instance.problem().isEmpty())
        std::fprintf(stderr, "quorvinet: runs without the single-instance lock: %s\n",
                     instance.problem().toLocal8Bit().constData());
    InstanceChannel laterStarts(instance);
    QObject::connect(&laterStarts, &InstanceChannel::activateRequested, &screen, &frmScreen::bringForward);
    QObject::connect(&laterStarts, &InstanceChannel::schedulerRequested, &screen,
                     &frmScreen::bringForwardWithScheduler);
    if (const QString problem = laterStarts.listen(); !problem.isEmpty())
        std::fprintf(stderr, "quorvinet: a later start cannot bring this clock forward: %s\n",
                     problem.toLocal8Bit().constData());
    // A check that the settings file can be written, which waits on the disk: nothing the window needs
    // to appear. What it finds is told from the event loop, with the clock up.
    QObject::connect(&screen, &frmScreen::cameOnScreen, &screen, [&store] { store.prepare(); });
    screen.show();
    if (request == StartRequest::OpenScheduler)
        QTimer::singleShot(0, &screen, &frmScreen::mnushed_Click);
    return app.exec();
}
