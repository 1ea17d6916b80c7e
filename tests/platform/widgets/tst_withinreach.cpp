// SPDX-License-Identifier: GPL-3.0-or-later
// The helpers that keep the program within reach of the keyboard, the eye and a screen reader: the
// early-key guard of a box that comes unasked, the focus mark drawn on artwork, the program's own
// colours (contrast, a readable highlight, artwork kept off a style sheet) and the decoration a reader
// is not offered.
#include "platform/widgets/AccessibleRole.h"
#include "platform/widgets/EarlyKeyGuard.h"
#include "platform/widgets/FocusRing.h"
#include "platform/widgets/OwnColours.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

// Each slot builds its own widgets and colours, so no slot depends on another; the one thing
// shared is the application's style sheet, which artworkKeepsItsColoursUnderAStyleSheet sets and
// then clears.
class tst_WithinReach : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs two colours with the contrast ratio expected between them. "the same" pins
    // the lowest ratio, 1, and "black on white" pins the highest, 21.
    void contrast_data()
    {
        QTest::addColumn<QColor>("a");
        QTest::addColumn<QColor>("b");
        QTest::addColumn<double>("ratio");
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        // This ratio, 3.68, falls short of kTextContrast: the highlight test expects this same
        // pair to be changed rather than kept.
        QTest::newRow("white on Qt's highlight") << QColor(Qt::white) << QColor(0x30, 0x8c, 0xc6) << 3.68;
        // At 3.46 this pair must still reach kMarkContrast, as calendarRingsStandOutFromThePaper
        // checks.
        QTest::newRow("red ring on the calendar") << QColor(Qt::red) << QColor(0xef, 0xef, 0xef) << 3.46;
        QTest::newRow("green label on the panel") << QColor(0, 255, 0) << QColor(0, 0, 128) << 11.67;
        QTest::newRow("the same") << QColor(0x80, 0x80, 0x80) << QColor(0x80, 0x80, 0x80) << 1.0;
    }

    void contrast()
    {
        QFETCH(QColor, a);
        QFETCH(QColor, b);
        QFETCH(double, ratio);
        // The expected ratios are rounded to two decimals, so a gap of up to 0.02 is allowed. On
        // failure the message prints the ratio that was actually computed.
        QVERIFY2(qAbs(OwnColours::contrast(a, b) - ratio) < 0.02,
                 qPrintable(QString::number(OwnColours::contrast(a, b))));
        // The ratio must not depend on which colour is passed first.
        QCOMPARE(OwnColours::contrast(a, b), OwnColours::contrast(b, a));
    }

    void calendarRingsStandOutFromThePaper()
    {
        // The calendar's ring colour and paper colour are held to kMarkContrast, the bar for marks
        // drawn on artwork, rather than to the bar for text.
        QVERIFY(OwnColours::contrast(QColor(0xff, 0, 0), QColor(0xef, 0xef, 0xef)) >=
                OwnColours::kMarkContrast);
    }

    void highlightIsMadeReadable_data()
    {
        // "kept" is true only where the highlight already reaches kTextContrast under its text. In
        // every other row the highlight must be replaced by one that reaches it.
        QTest::addColumn<QColor>("highlight");
        QTest::addColumn<QColor>("text");
        QTest::addColumn<bool>("kept");
        QTest::newRow("Qt's blue under white") << QColor(0x30, 0x8c, 0xc6) << QColor(Qt::white) << false;
        QTest::newRow("a pale highlight under black")
            << QColor(0x40, 0x40, 0x60) << QColor(Qt::black) << false;
        QTest::newRow("dark blue under white") << QColor(0, 0, 128) << QColor(Qt::white) << true;
        QTest::newRow("a dark style's highlight") << QColor(0x2a, 0x82, 0xda) << QColor(Qt::white) << false;
    }

    void highlightIsMadeReadable()
    {
        QFETCH(QColor, highlight);
        QFETCH(QColor, text);
        QFETCH(bool, kept);
        QListWidget list;
        QPalette palette = list.palette();
        palette.setColor(QPalette::Highlight, highlight);
        palette.setColor(QPalette::HighlightedText, text);
        // Base gets a colour of its own so the test can see that makeHighlightReadable changes
        // Highlight and nothing else.
        palette.setColor(QPalette::Base, QColor(0x12, 0x34, 0x56));
        list.setPalette(palette);
        OwnColours::makeHighlightReadable(&list);
        // Both the Active and the Inactive group are checked, because a list in a window without
        // focus draws its selection from the Inactive colours.
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            const QColor now = list.palette().color(group, QPalette::Highlight);
            QVERIFY2(OwnColours::contrast(now, text) >= OwnColours::kTextContrast, qPrintable(now.name()));
            if (kept)
                QCOMPARE(now, highlight);
            else
                QVERIFY2(qAbs(now.hslHue() - highlight.hslHue()) <= 2, "the highlight keeps its hue");
        }
        // The user's other colours are kept.
        QCOMPARE(list.palette().color(QPalette::Base), QColor(0x12, 0x34, 0x56));
        // Only the highlight is adjusted: the text colour the user chose stays as it was.
        QCOMPARE(list.palette().color(QPalette::HighlightedText), text);
    }

    void artworkKeepsItsColoursUnderAStyleSheet()
    {
        // The universal selector reaches every widget, labels included. Its background and border
        // colours are the ones counted later in the grabbed pixels.
        const QString dark =
            QStringLiteral("* { background-color: #202020; color: #d0d0d0; border: 3px solid #505050; }");
        // The sheet is set for the whole application, so it is cleared again at the end of the
        // slot.
        qApp->setStyleSheet(dark);
        QWidget window;
        window.resize(200, 100);
        auto* art = new QLabel(QStringLiteral("Rec in Reg"), &window);
        art->setObjectName(QStringLiteral("art"));
        art->setGeometry(0, 0, 100, 40);
        auto* plain = new QLabel(QStringLiteral("Plain"), &window);
        plain->setObjectName(QStringLiteral("plain"));
        plain->setGeometry(100, 0, 100, 40);
        // The third argument is a style sheet fragment for the artwork only. It clears the
        // background and border that the universal rule would otherwise draw.
        OwnColours::setArtworkTextColour(art, QColor(0, 255, 0),
                                         QStringLiteral("background: transparent; border: none;"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Polishing applies the style sheet's palette now, before the colours are read.
        art->ensurePolished();
        plain->ensurePolished();
        QCOMPARE(art->palette().color(QPalette::WindowText), QColor(0, 255, 0));
        // The plain label takes the sheet's text colour, which shows that the sheet is in force.
        // The artwork's green therefore had to win over it.
        QCOMPARE(plain->palette().color(QPalette::WindowText), QColor(0xd0, 0xd0, 0xd0));
        // Drawn: the art's pixels hold its green text and none of the sheet's background.
        const QImage picture = art->grab().toImage();
        // The count is of exact pixel matches. Any #202020 background or #505050 border on the
        // artwork is a failure, while a single green pixel is enough to show the text was drawn.
        int green = 0, sheet = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QColor pixel = picture.pixelColor(x, y);
                green += pixel == QColor(0, 255, 0);
                sheet += pixel == QColor(0x20, 0x20, 0x20) || pixel == QColor(0x50, 0x50, 0x50);
            }
        }
        QVERIFY(green > 0);
        QCOMPARE(sheet, 0);
        // A later colour (the hover's) holds too.
        OwnColours::setArtworkTextColour(art, QColor(255, 255, 0));
        art->ensurePolished();
        QCOMPARE(art->palette().color(QPalette::WindowText), QColor(255, 255, 0));
        // The sheet is cleared so that no later slot inherits the dark style.
        qApp->setStyleSheet(QString());
    }

    void earlyKeysDoNotPressTheButton_data()
    {
        // guardMs is the guard's length. At 60000 every key in the test arrives early; at 0 the
        // guard is already over when the first key comes.
        QTest::addColumn<int>("guardMs");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("pressed");
        QTest::newRow("space at once") << 60000 << int(Qt::Key_Space) << false;
        QTest::newRow("enter at once") << 60000 << int(Qt::Key_Return) << false;
        QTest::newRow("space once the guard is over") << 0 << int(Qt::Key_Space) << true;
        QTest::newRow("enter once the guard is over") << 0 << int(Qt::Key_Return) << true;
    }

    void earlyKeysDoNotPressTheButton()
    {
        QFETCH(int, guardMs);
        QFETCH(int, key);
        QFETCH(bool, pressed);
        QDialog box;
        auto* ok = new QPushButton(QStringLiteral("OK"), &box);
        ok->setDefault(true);
        QSignalSpy clicked(ok, &QPushButton::clicked);
        box.show();
        box.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&box));
        ok->setFocus();
        // The guard is created after the box is active and the button has focus. The following
        // click, press, repeat and release all fall inside its window.
        new EarlyKeyGuard(&box, guardMs);
        QTest::keyClick(ok, Qt::Key(key));
        // A held key's repeats are held back with it.
        QTest::keyPress(ok, Qt::Key(key), Qt::NoModifier);
        // The final argument marks the event as an autorepeat, as a held key sends it.
        QKeyEvent repeat(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(ok, &repeat);
        QTest::keyRelease(ok, Qt::Key(key), Qt::NoModifier);
        // Only whether any click happened is compared. Once the guard is over, both the click and
        // the press/release pair may press the button.
        QCOMPARE(clicked.count() > 0, pressed);
    }

    void guardCountsFromTheActivation()
    {
        QWidget box;
        auto* ok = new QPushButton(QStringLiteral("OK"), &box);
        QSignalSpy clicked(ok, &QPushButton::clicked);
        // Made before the box is shown: the keys pressed while it comes up are early ones.
        new EarlyKeyGuard(&box, 60000);
        box.show();
        box.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&box));
        ok->setFocus();
        QTest::keyClick(ok, Qt::Key_Space);
        QCOMPARE(clicked.count(), 0);
        // Keys to another window pass.
        QWidget other;
        auto* button = new QPushButton(QStringLiteral("Other"), &other);
        other.show();
        QSignalSpy otherClicked(button, &QPushButton::clicked);
        // The other window has no guard, so its button takes exactly one click.
        QTest::keyClick(button, Qt::Key_Space);
        QCOMPARE(otherClicked.count(), 1);
    }

    void focusRingShowsWhileTheControlHasTheFocus()
    {
        QWidget window;
        window.resize(200, 100);
        auto* control = new QLabel(&window);
        control->setObjectName(QStringLiteral("Label2"));
        control->setGeometry(50, 30, 40, 20);
        // TabFocus lets the label take keyboard focus, as a focusable piece of artwork would, so
        // the ring has something to follow.
        control->setFocusPolicy(Qt::TabFocus);
        auto* other = new QPushButton(&window);
        other->setGeometry(120, 30, 40, 20);
        // attach returns the ring widget, so the test can read its visibility and geometry
        // directly.
        FocusRing* ring = FocusRing::attach(control);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Focus goes to the other button first, so the ring starts out hidden.
        other->setFocus();
        QVERIFY(!ring->isVisible());
        control->setFocus(Qt::TabFocusReason);
        // QTRY retries while events are processed, because the ring reacts to focus changes
        // through the event loop.
        QTRY_VERIFY(ring->isVisible());
        QVERIFY(ring->geometry().contains(control->geometry()));
        // Mouse events pass through the ring to whatever lies under it.
        QVERIFY(ring->testAttribute(Qt::WA_TransparentForMouseEvents));
        // Both of its colours are drawn, so that it shows on dark art and on light.
        const QImage picture = window.grab().toImage();
        bool outer = false, inner = false;
        // The scan covers the ring's width across its top 2 * kBand rows, where both bands of the
        // ring lie, and looks for exact pixels of kOuter and kInner.
        for (int x = ring->x(); x < ring->geometry().right(); ++x) {
            for (int y = ring->y(); y < ring->y() + 2 * FocusRing::kBand; ++y) {
                outer |= picture.pixelColor(x, y) == FocusRing::kOuter;
                inner |= picture.pixelColor(x, y) == FocusRing::kInner;
            }
        }
        QVERIFY(outer && inner);
        other->setFocus();
        QTRY_VERIFY(!ring->isVisible());
    }

    void decorationIsNotOffered()
    {
        QWidget window;
        window.setObjectName(QStringLiteral("window"));
        auto* button = new QPushButton(QStringLiteral("Press"), &window);
        auto* filler = new QWidget(&window);
        // The window is given the Client role and the filler is marked as decoration. Only the
        // button should remain visible to an accessibility client.
        AccessibleRole::set(&window, QAccessible::Client);
        AccessibleRole::setDecoration(filler);
        window.show();
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&window);
        QVERIFY(iface);
        // Exactly one child is offered, the button. The filler is absent from the children, and
        // indexOfChild reports -1 for it.
        QCOMPARE(iface->childCount(), 1);
        QCOMPARE(iface->child(0)->object(), button);
        QCOMPARE(iface->indexOfChild(QAccessible::queryAccessibleInterface(button)), 0);
        QCOMPARE(iface->indexOfChild(QAccessible::queryAccessibleInterface(filler)), -1);
    }
};

// QTEST_MAIN creates the QApplication that the widgets need.
QTEST_MAIN(tst_WithinReach)
#include "tst_withinreach.moc"
