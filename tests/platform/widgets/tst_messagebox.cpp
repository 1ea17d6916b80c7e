// SPDX-License-Identifier: GPL-3.0-or-later
#include "WidgetTest.h"
#include "platform/widgets/MessageBox.h"

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

class TestMessageBox : public QObject
{
    Q_OBJECT
private slots:
    void textIsNeverMarkup_data();
    void textIsNeverMarkup();
    void answeredBoxesAreRecordedNotShown();
    void otherWindowsStayUsableWhileABoxIsOpen_data();
    void otherWindowsStayUsableWhileABoxIsOpen();
    void shortTextLeavesRoomForTheWholeCaption();
    void hugeTextScrollsAndTheBoxFitsTheScreen();
    void textBeyondAFewThousandCharactersIsCut_data();
    void textBeyondAFewThousandCharactersIsCut();
    void defaultButtonIsTheNamedOne();
    void boxOfAnOwnerNeverShownIsCentredOnTheScreen();
    void beepsAreCounted();
};

void TestMessageBox::textIsNeverMarkup_data()
{
    QTest::addColumn<bool>("aboveAll");
    QTest::newRow("announcement") << true;
    QTest::newRow("warning") << false;
}

void TestMessageBox::textIsNeverMarkup()
{
    QFETCH(bool, aboveAll);
    // Were the text read as rich text, the tags would vanish and the image tag would be acted on;
    // an unchanged text in plain format shows neither happened.
    const QString text = QStringLiteral("<b>x</b> <img src=\"/etc/passwd\">");
    QString seenText;
    // The format starts as AutoText, so the check below fails if the callback never ran.
    Qt::TextFormat seenFormat = Qt::AutoText;
    bool seenOnTop = false;
    QString seenTitle;
    // The box is modal: inspect and close it from inside its own event loop.
    WHEN_MODAL(QMessageBox, [&](QMessageBox* box) {
        seenText = box->text();
        seenFormat = box->textFormat();
        seenOnTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        seenTitle = box->windowTitle();
        // Accepting closes the box and lets show() return.
        box->accept();
    });
    // Request fields in order: title, text, icon, buttons and aboveAll.
    MessageBox::show(nullptr,
                     {QStringLiteral("Hey"), text, MessageBox::Icon::Warning, QMessageBox::Ok, aboveAll});
    QCOMPARE(seenText, text);
    QCOMPARE(seenFormat, Qt::PlainText);
    // aboveAll becomes the stays-on-top window hint.
    QCOMPARE(seenOnTop, aboveAll);
    QCOMPARE(seenTitle, QStringLiteral("Hey"));
}

void TestMessageBox::answeredBoxesAreRecordedNotShown()
{
    // Answers queue up in order: the first box gets No and the second gets Ok; the callback
    // belongs to the second and runs while that box counts as open.
    MessageBox::setNextAnswer(QMessageBox::No);
    bool ranWhileOpen = false;
    MessageBox::setNextAnswer(QMessageBox::Ok, [&] { ranWhileOpen = true; });
    QCOMPARE(MessageBox::show(nullptr, {QStringLiteral("a"), QStringLiteral("1")}), QMessageBox::No);
    // warning() supplies its own title, the Warning icon and aboveAll false, as checked below.
    MessageBox::warning(nullptr, QStringLiteral("Bad time"));
    QVERIFY(ranWhileOpen);
    // takeShown() returns the recorded requests in order and empties the record, so a second call
    // is empty.
    const QList<MessageBox::Request> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[1].title, QStringLiteral("Warning!"));
    QCOMPARE(shown[1].text, QStringLiteral("Bad time"));
    QCOMPARE(int(shown[1].icon), int(MessageBox::Icon::Warning));
    QVERIFY(!shown[1].aboveAll);
    QVERIFY(MessageBox::takeShown().isEmpty());
}

void TestMessageBox::otherWindowsStayUsableWhileABoxIsOpen_data()
{
    QTest::addColumn<bool>("aboveAll");
    QTest::newRow("announcement") << true;
    QTest::newRow("warning") << false;
}

// An announcement must not freeze the clock: a window that is not the box's owner takes clicks while
// the box waits for its answer.
void TestMessageBox::otherWindowsStayUsableWhileABoxIsOpen()
{
    QFETCH(bool, aboveAll);
    QWidget owner;
    QPushButton other(QStringLiteral("other"));
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    int clicks = 0;
    connect(&other, &QPushButton::clicked, this, [&] { ++clicks; });
    bool boxSeen = false;
    // show() blocks, so a zero-delay timer is what runs inside the box's modal loop.
    QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        boxSeen = box != nullptr;
        // Through the window, as the window system delivers it: the path on which modality blocks input.
        QTest::mouseClick(other.windowHandle(), Qt::LeftButton, {}, other.rect().center());
        if (box)
            box->accept();
    });
    MessageBox::show(&owner, {QStringLiteral("Hey"), QStringLiteral("text"), MessageBox::Icon::Information,
                              QMessageBox::Ok, aboveAll});
    QVERIFY(boxSeen);
    // Exactly one click reached the other window while the box was open.
    QCOMPARE(clicks, 1);
}

// Window managers cut a caption that does not fit beside their buttons ("Hey, s… tic! :-)").
void TestMessageBox::shortTextLeavesRoomForTheWholeCaption()
{
    const QString caption = QStringLiteral("Hey, sclerotic! :-)");
    int width = 0;
    QFont bold;
    WHEN_MODAL(QMessageBox, [&](QMessageBox* box) {
        width = box->width();
        bold = box->font();
        bold.setBold(true);
        box->accept();
    });
    MessageBox::show(nullptr,
                     {caption, QStringLiteral("Tea"), MessageBox::Icon::Information, QMessageBox::Ok, true});
    // The box must be at least 100 pixels wider than the caption set in the box's font made bold.
    QVERIFY2(width >= QFontMetrics(bold).horizontalAdvance(caption) + 100,
             qPrintable(QString::number(width)));
}

void TestMessageBox::hugeTextScrollsAndTheBoxFitsTheScreen()
{
    QString text;
    // Over 100,000 characters, far more than fit on a screen.
    for (int word = 0; word < 20000; ++word)
        text += QStringLiteral("word%1 ").arg(word);
    QRect box, available, ok;
    int scrollRange = 0;
    WHEN_MODAL(QMessageBox, [&](QMessageBox* shown) {
        box = shown->frameGeometry();
        available = shown->screen()->availableGeometry();
        QAbstractButton* button = shown->button(QMessageBox::Ok);
        QVERIFY(button && button->isVisible());
        // The button's rectangle in the box's own coordinates, checked below against the box's
        // size placed at the origin.
        ok = QRect(button->mapTo(shown, QPoint(0, 0)), button->size());
        // Without a scroll area, scrollRange stays 0 and the last check fails.
        if (auto* area = shown->findChild<QScrollArea*>())
            scrollRange = area->verticalScrollBar()->maximum();
        shown->accept();
    });
    MessageBox::show(nullptr,
                     {QStringLiteral("Hey"), text, MessageBox::Icon::Information, QMessageBox::Ok, true});
    QVERIFY2(box.height() <= available.height(), qPrintable(QString::number(box.height())));
    QVERIFY2(box.width() <= available.width(), qPrintable(QString::number(box.width())));
    QVERIFY2(QRect(QPoint(0, 0), box.size()).contains(ok), "OK lies outside the box");
    QVERIFY2(scrollRange > 0, "the text does not scroll");
}

void TestMessageBox::textBeyondAFewThousandCharactersIsCut_data()
{
    const qsizetype most = MessageBox::kMaxShownChars;
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("short") << QStringLiteral("Tea") << QStringLiteral("Tea");
    QTest::newRow("as long as a box shows") << QString(most, u'a') << QString(most, u'a');
    // One character over the limit: cut to the limit and followed by an ellipsis, U+2026.
    QTest::newRow("one more") << QString(most + 1, u'a') << QString(most, u'a') + QChar(0x2026);
    // 10 << 20 is 10,485,760 characters, cut the same way.
    QTest::newRow("ten megabytes") << QString(10 << 20, u'b') << QString(most, u'b') + QChar(0x2026);
    // 😀 is two UTF-16 units: the cut never leaves half of one.
    QTest::newRow("cut before a character outside the basic plane")
        << QString(most - 1, u'c') + QStringLiteral("😀😀") << QString(most - 1, u'c') + QChar(0x2026);
}

void TestMessageBox::textBeyondAFewThousandCharactersIsCut()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QString seen;
    // The box is found through the active modal widget once the zero-delay timer fires inside
    // show().
    QTimer::singleShot(0, this, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            seen = box->text();
            box->accept();
        }
    });
    MessageBox::show(nullptr,
                     {QStringLiteral("Hey"), text, MessageBox::Icon::Information, QMessageBox::Ok, true});
    QCOMPARE(seen, shown);

    // What a test's answered box records is what the real one would show.
    MessageBox::setNextAnswer(QMessageBox::Ok);
    // With an answer queued, no box appears; the recorded request must still carry the cut text.
    MessageBox::show(nullptr,
                     {QStringLiteral("Hey"), text, MessageBox::Icon::Information, QMessageBox::Ok, true});
    const QList<MessageBox::Request> recorded = MessageBox::takeShown();
    QCOMPARE(recorded.size(), 1);
    QCOMPARE(recorded.first().text, shown);
}

void TestMessageBox::boxOfAnOwnerNeverShownIsCentredOnTheScreen()
{
    // As the announcements' owner: a window that is never shown, with Qt's default place and size.
    QWidget owner;
    // Placed at the origin and sized, but never shown, like the owner of the announcements.
    owner.setGeometry(0, 0, 640, 480);
    QRect box, available;
    WHEN_MODAL(QMessageBox, [&](QMessageBox* shown) {
        box = shown->geometry();
        available = shown->screen()->availableGeometry();
        shown->accept();
    });
    MessageBox::show(&owner, {QStringLiteral("Hey"), QStringLiteral("Tea"), MessageBox::Icon::Information,
                              QMessageBox::Ok, true});
    // How far the box's centre lies from the centre of the screen's available area.
    const QPoint off = box.center() - available.center();
    // Within a few pixels: the box is fitted to its text once more after it is placed.
    QVERIFY2(qAbs(off.x()) <= 4 && qAbs(off.y()) <= 4,
             qPrintable(QStringLiteral("%1, %2 from the middle").arg(off.x()).arg(off.y())));
}

void TestMessageBox::defaultButtonIsTheNamedOne()
{
    QMessageBox::StandardButton seenDefault = QMessageBox::NoButton;
    WHEN_MODAL(QMessageBox, [&](QMessageBox* box) {
        // Maps the default button back to its standard button, for comparison.
        seenDefault = box->standardButton(box->defaultButton());
        // Enter presses the default button.
        QTest::keyClick(box, Qt::Key_Return);
    });
    // The last field names Cancel as the default button, even though Ok comes first.
    const QMessageBox::StandardButton answer = MessageBox::show(
        nullptr, {QStringLiteral("Confirm remove!"), QStringLiteral("Sure?"), MessageBox::Icon::Question,
                  QMessageBox::Ok | QMessageBox::Cancel, false, QMessageBox::Cancel});
    QCOMPARE(seenDefault, QMessageBox::Cancel);
    // Return pressed the default button, so the answer is Cancel.
    QCOMPARE(answer, QMessageBox::Cancel);
}

void TestMessageBox::beepsAreCounted()
{
    // Resets MessageBox so that the count checked below starts from this test's two beeps.
    MessageBox::reset();
    MessageBox::beep();
    MessageBox::beep();
    QCOMPARE(MessageBox::takeBeeps(), 2);
    // takeBeeps() returns the count and sets it back to zero.
    QCOMPARE(MessageBox::takeBeeps(), 0);
}

QTEST_MAIN(TestMessageBox)
#include "tst_messagebox.moc"
