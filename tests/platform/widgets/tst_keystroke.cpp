// SPDX-License-Identifier: GPL-3.0-or-later
// A key acts on its release, and only where its press came too.
#include "platform/widgets/KeyStroke.h"

#include <QKeyEvent>
#include <QTest>

namespace {

// The X key codes used below and their Qt keys: Escape, Return and keypad Enter, A, B.
int qtKeyOf(quint32 code)
{
    switch (code) {
    case 9:
        return Qt::Key_Escape;
    case 36:
    case 104:
        return Qt::Key_Return;
    case 38:
        return Qt::Key_A;
    default:
        return Qt::Key_B;
    }
}

} // namespace

class TestKeyStroke : public QObject
{
    Q_OBJECT
private slots:
    void releaseEndsTheStrokeItsPressBegan_data();
    void releaseEndsTheStrokeItsPressBegan();
};

void TestKeyStroke::releaseEndsTheStrokeItsPressBegan_data()
{
    // What reaches the window, in order: "p" a press, "r" a release, each with its X key code and "*"
    // for a repeat of a key held; "forget" for the window opened afresh. Then what completes() says
    // of each release.
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QList<bool>>("completes");
    QTest::newRow("a key pressed and let go") << QStringList{"p9", "r9"} << QList<bool>{true};
    QTest::newRow("the release of the key that opened the window")
        << QStringList{"r36"} << QList<bool>{false};
    QTest::newRow("a key held: its repeats end nothing, letting go does")
        << QStringList{"p9", "r9*", "p9*", "r9*", "p9*", "r9"} << QList<bool>{false, false, true};
    QTest::newRow("another key's release") << QStringList{"p38", "r56", "r38"} << QList<bool>{false, true};
    QTest::newRow("the same Qt key on another key")
        << QStringList{"p36", "r104", "r36"} << QList<bool>{false, true};
    QTest::newRow("a stroke ends once") << QStringList{"p9", "r9", "r9"} << QList<bool>{true, false};
    QTest::newRow("two keys down: the last one pressed counts")
        << QStringList{"p38", "p56", "r38", "r56"} << QList<bool>{false, true};
    QTest::newRow("a press before the window opened afresh")
        << QStringList{"p9", "forget", "r9", "p9", "r9"} << QList<bool>{false, true};
}

void TestKeyStroke::releaseEndsTheStrokeItsPressBegan()
{
    QFETCH(QStringList, events);
    QFETCH(QList<bool>, completes);
    KeyStroke stroke;
    QList<bool> said;
    for (const QString& event : events) {
        if (event == u"forget") {
            stroke.forget();
            continue;
        }
        const bool repeat = event.endsWith(u'*');
        const quint32 code = QStringView(event).sliced(1, event.size() - (repeat ? 2 : 1)).toUInt();
        const QKeyEvent key(event.startsWith(u'p') ? QEvent::KeyPress : QEvent::KeyRelease, qtKeyOf(code),
                            Qt::NoModifier, code, 0, 0, QString(), repeat);
        if (key.type() == QEvent::KeyPress)
            stroke.pressed(key);
        else
            said.append(stroke.completes(key));
    }
    QCOMPARE(said, completes);
}

QTEST_GUILESS_MAIN(TestKeyStroke)
#include "tst_keystroke.moc"
