/*
 * Tests MessageBox on three fronts: what a real modal box shows, the queue of preset answers that
 * stands in for the user, and the beep counter. The tests that open a real box first arm a
 * zero-delay timer, because show blocks in the box's own event loop until that timer's handler
 * closes the box. Preset answers are used in the order they were set, and each request they answer
 * is recorded for takeShown.
 */
#include "platform/MessageBox.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

class TestMessageBox : public QObject
{
    Q_OBJECT
private slots:
    void textIsNeverMarkup_data();
    void textIsNeverMarkup();
    void answeredBoxesAreRecordedNotShown();
    void defaultButtonIsTheNamedOne();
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
    // The text holds markup and an image reference, and the box must show both as literal
    // characters, so the test checks the format as well as the text.
    const QString text = QStringLiteral("<b>x</b> <img src=\"/etc/passwd\">");
    QString seenText;
    Qt::TextFormat seenFormat = Qt::AutoText;
    bool seenOnTop = false;
    QString seenTitle;
    // The box is modal: inspect and close it from inside its own event loop.
    QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        seenText = box->text();
        seenFormat = box->textFormat();
        seenOnTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        seenTitle = box->windowTitle();
        box->accept();
    });
    MessageBox::show(nullptr,
                     {QStringLiteral("Hey"), text, MessageBox::Icon::Warning, QMessageBox::Ok, aboveAll});
    QCOMPARE(seenText, text);
    QCOMPARE(seenFormat, Qt::PlainText);
    // The last field of the request decides whether the box stays on top, and both rows check it.
    QCOMPARE(seenOnTop, aboveAll);
    QCOMPARE(seenTitle, QStringLiteral("Hey"));
}

void TestMessageBox::answeredBoxesAreRecordedNotShown()
{
    // Two answers are queued: No is used by the first box and Ok by the second.
    MessageBox::setNextAnswer(QMessageBox::No);
    bool ranWhileOpen = false;
    // A function given with an answer runs while that box counts as open; here it runs during the
    // warning call that uses the queued Ok.
    MessageBox::setNextAnswer(QMessageBox::Ok, [&] { ranWhileOpen = true; });
    QCOMPARE(MessageBox::show(nullptr, {QStringLiteral("a"), QStringLiteral("1")}), QMessageBox::No);
    MessageBox::warning(nullptr, QStringLiteral("Bad time"));
    QVERIFY(ranWhileOpen);
    const QList<MessageBox::Request> shown = MessageBox::takeShown();
    // Both answered boxes are recorded, and the warning fills in the title "Warning!", the warning
    // icon and no stay-on-top.
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[1].title, QStringLiteral("Warning!"));
    QCOMPARE(shown[1].text, QStringLiteral("Bad time"));
    QCOMPARE(int(shown[1].icon), int(MessageBox::Icon::Warning));
    QVERIFY(!shown[1].aboveAll);
    // takeShown empties the record, so a second call finds nothing.
    QVERIFY(MessageBox::takeShown().isEmpty());
}

void TestMessageBox::defaultButtonIsTheNamedOne()
{
    QMessageBox::StandardButton seenDefault = QMessageBox::NoButton;
    QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        seenDefault = box->standardButton(box->defaultButton());
        // Enter presses the default button.
        QTest::keyClick(box, Qt::Key_Return);
    });
    // The two fields after the buttons are aboveAll and the default button; naming Cancel makes
    // Enter answer Cancel instead of Ok.
    const QMessageBox::StandardButton answer = MessageBox::show(
        nullptr, {QStringLiteral("Confirm remove!"), QStringLiteral("Sure?"), MessageBox::Icon::Question,
                  QMessageBox::Ok | QMessageBox::Cancel, false, QMessageBox::Cancel});
    QCOMPARE(seenDefault, QMessageBox::Cancel);
    QCOMPARE(answer, QMessageBox::Cancel);
}

void TestMessageBox::beepsAreCounted()
{
    // reset clears any beeps counted before this test, so the count starts at zero.
    MessageBox::reset();
    MessageBox::beep();
    MessageBox::beep();
    QCOMPARE(MessageBox::takeBeeps(), 2);
    // takeBeeps returns the count and clears it.
    QCOMPARE(MessageBox::takeBeeps(), 0);
}

QTEST_MAIN(TestMessageBox)
#include "tst_messagebox.moc"
