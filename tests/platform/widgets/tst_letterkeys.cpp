// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/LetterKeys.h"

#include <QKeyEvent>
#include <QTest>

class TestLetterKeys : public QObject
{
    Q_OBJECT
private slots:
    void keyOfThePress_data();
    void keyOfThePress();
    void modifierPressStandsForNoKey_data();
    void modifierPressStandsForNoKey();
};

void TestLetterKeys::keyOfThePress_data()
{
    // key is the Qt key the event reports, keyCode its native scan code, and letter what
    // letterKey() must return.
    QTest::addColumn<int>("key");
    QTest::addColumn<quint32>("keyCode");
    QTest::addColumn<int>("letter");
    // On a Latin layout the reported key is already the letter and comes back unchanged.
    QTest::newRow("US layout, E") << int(Qt::Key_E) << 26u << int(Qt::Key_E);
    QTest::newRow("French layout, A where US has Q") << int(Qt::Key_A) << 24u << int(Qt::Key_A);
    // A Cyrillic letter with key code 26, the code of the US E row, comes back as the Latin letter
    // of that key position.
    QTest::newRow("Russian layout, У on the E key") << 0x0423 << 26u << int(Qt::Key_E);
    QTest::newRow("Russian layout, Д on the L key") << 0x0414 << 46u << int(Qt::Key_L);
    QTest::newRow("Russian layout, И on the B key") << 0x0418 << 56u << int(Qt::Key_B);
    QTest::newRow("Greek layout, Ε on the E key") << 0x0395 << 26u << int(Qt::Key_E);
    // Key code 0 gives no position to look up, so the reported letter comes back as it is.
    QTest::newRow("Russian letter of no known key") << 0x0423 << 0u << 0x0423;
    // Keys that are not letters keep their Qt key, even with a known key code.
    QTest::newRow("Delete") << int(Qt::Key_Delete) << 119u << int(Qt::Key_Delete);
    QTest::newRow("digit") << int(Qt::Key_1) << 10u << int(Qt::Key_1);
}

void TestLetterKeys::keyOfThePress()
{
    QFETCH(int, key);
    QFETCH(quint32, keyCode);
    QFETCH(int, letter);
    // The key code goes in as the native scan code; the native virtual key and native modifiers
    // stay 0.
    const QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, keyCode, 0, 0);
    QCOMPARE(letterKey(press), letter);
}

void TestLetterKeys::modifierPressStandsForNoKey_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<quint32>("symbol");
    // state holds the modifiers the event reports, and symbol the native key symbol.
    QTest::addColumn<Qt::KeyboardModifiers>("state");
    QTest::addColumn<bool>("modifier");
    // As a screen reader's listener passes it on: the key's own modifier is no longer reported.
    QTest::newRow("left Shift, no state") << int(Qt::Key_Shift) << 0xffe1u << Qt::KeyboardModifiers() << true;
    QTest::newRow("right Ctrl") << int(Qt::Key_Control) << 0xffe4u << Qt::KeyboardModifiers() << true;
    QTest::newRow("Alt, as X reports it") << int(Qt::Key_Alt) << 0xffe9u << Qt::KeyboardModifiers() << true;
    QTest::newRow("Alt with Shift held")
        << int(Qt::Key_Alt) << 0xffe9u << Qt::KeyboardModifiers(Qt::ShiftModifier) << true;
    QTest::newRow("Meta") << int(Qt::Key_Meta) << 0xffe7u << Qt::KeyboardModifiers() << true;
    QTest::newRow("Super") << int(Qt::Key_Super_L) << 0xffebu << Qt::KeyboardModifiers() << true;
    QTest::newRow("Hyper") << int(Qt::Key_Hyper_R) << 0xffeeu << Qt::KeyboardModifiers() << true;
    QTest::newRow("AltGr, ISO level 3 shift")
        << int(Qt::Key_AltGr) << 0xfe03u << Qt::KeyboardModifiers() << true;
    // With no Qt key, only the symbol shows that this is a modifier.
    QTest::newRow("ISO level 5 shift, no Qt key") << 0 << 0xfe11u << Qt::KeyboardModifiers() << true;
    QTest::newRow("group latch, no Qt key") << 0 << 0xfe06u << Qt::KeyboardModifiers() << true;
    QTest::newRow("Caps Lock") << int(Qt::Key_CapsLock) << 0xffe5u << Qt::KeyboardModifiers() << true;
    QTest::newRow("Num Lock") << int(Qt::Key_NumLock) << 0xff7fu << Qt::KeyboardModifiers() << true;
    QTest::newRow("Mode switch") << int(Qt::Key_Mode_switch) << 0xff7eu << Qt::KeyboardModifiers() << true;
    // With no symbol, only the Qt key shows that this is a modifier.
    QTest::newRow("Shift made in a test, no symbol")
        << int(Qt::Key_Shift) << 0u << Qt::KeyboardModifiers() << true;
    QTest::newRow("Down") << int(Qt::Key_Down) << 0xff54u << Qt::KeyboardModifiers() << false;
    QTest::newRow("E") << int(Qt::Key_E) << 0x65u << Qt::KeyboardModifiers() << false;
    QTest::newRow("Insert, a reader's own key")
        << int(Qt::Key_Insert) << 0xff63u << Qt::KeyboardModifiers() << false;
    // Shift is held, but the key pressed is Tab, so the reported state alone does not make a press
    // a modifier.
    QTest::newRow("Tab with Shift") << int(Qt::Key_Backtab) << 0xfe20u
                                    << Qt::KeyboardModifiers(Qt::ShiftModifier) << false;
    // Unlike Caps Lock and Num Lock, Scroll Lock does not count as a modifier.
    QTest::newRow("Scroll Lock") << int(Qt::Key_ScrollLock) << 0xff14u << Qt::KeyboardModifiers() << false;
}

void TestLetterKeys::modifierPressStandsForNoKey()
{
    QFETCH(int, key);
    QFETCH(quint32, symbol);
    QFETCH(Qt::KeyboardModifiers, state);
    QFETCH(bool, modifier);
    // Every row uses the same scan code, 50, and passes the symbol as the native virtual key, so
    // the rows differ only in key, symbol and state.
    const QKeyEvent press(QEvent::KeyPress, key, state, 50, symbol, 0);
    QCOMPARE(isModifierKey(press), modifier);
}

QTEST_GUILESS_MAIN(TestLetterKeys)
#include "tst_letterkeys.moc"
