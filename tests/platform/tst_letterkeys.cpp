/*
 * Checks letterKey on built key presses. Each row gives the key Qt reports, the native scan code
 * of the press, and the key the function must return. Letters of Russian and Greek layouts expect
 * the Latin letter key that the row names as sharing the physical key. A scan code of zero, Delete
 * and a digit expect the reported key back unchanged.
 */
#include "platform/LetterKeys.h"

#include <QKeyEvent>
#include <QTest>

class TestLetterKeys : public QObject
{
    Q_OBJECT
private slots:
    void keyOfThePress_data();
    void keyOfThePress();
};

void TestLetterKeys::keyOfThePress_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<quint32>("keyCode");
    QTest::addColumn<int>("letter");
    QTest::newRow("US layout, E") << int(Qt::Key_E) << 26u << int(Qt::Key_E);
    QTest::newRow("French layout, A where US has Q") << int(Qt::Key_A) << 24u << int(Qt::Key_A);
    QTest::newRow("Russian layout, У on the E key") << 0x0423 << 26u << int(Qt::Key_E);
    QTest::newRow("Russian layout, Д on the L key") << 0x0414 << 46u << int(Qt::Key_L);
    QTest::newRow("Russian layout, И on the B key") << 0x0418 << 56u << int(Qt::Key_B);
    QTest::newRow("Greek layout, Ε on the E key") << 0x0395 << 26u << int(Qt::Key_E);
    QTest::newRow("Russian letter of no known key") << 0x0423 << 0u << 0x0423;
    QTest::newRow("Delete") << int(Qt::Key_Delete) << 119u << int(Qt::Key_Delete);
    QTest::newRow("digit") << int(Qt::Key_1) << 10u << int(Qt::Key_1);
}

void TestLetterKeys::keyOfThePress()
{
    QFETCH(int, key);
    QFETCH(quint32, keyCode);
    QFETCH(int, letter);
    // The scan code goes in the fourth argument, and the native virtual key and native modifiers
    // are left at zero.
    const QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, keyCode, 0, 0);
    QCOMPARE(letterKey(press), letter);
}

QTEST_GUILESS_MAIN(TestLetterKeys)
#include "tst_letterkeys.moc"
