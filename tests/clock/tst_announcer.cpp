// SPDX-License-Identifier: GPL-3.0-or-later
#include "clock/Announcer.h"
#include "platform/sound/AlertSound.h"
#include "platform/widgets/MessageBox.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <algorithm>

namespace {

// The hidden window that owns the boxes, found as a person's tools would find it: by its name among
// the program's windows.
bool form2Exists()
{
    // Only top-level widgets are searched, so Form2 counts from the moment it exists as a window,
    // whether shown or hidden.
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(),
                       [](const QWidget* window) { return window->objectName() == QStringLiteral("Form2"); });
}

// Records plays and boxes in one log, so the order between them shows.
struct Log
{
    QStringList events;
};

class FakeSound : public AlertSound
{
public:
    explicit FakeSound(Log& log)
        : m_log(log)
    {}
    void play() override { m_log.events << QStringLiteral("chime"); }

private:
    Log& m_log;
};

// Queues one Ok answer for the next box. When that box opens, the callback logs "box" and then
// runs whileOpen, so whatever whileOpen does happens while the box is still open. Call it once for
// each box the test expects.
void answerOk(Log& log, std::function<void()> whileOpen = {})
{
    // log is captured by reference, so it must outlive every box that answers.
    MessageBox::setNextAnswer(QMessageBox::Ok, [&log, whileOpen] {
        log.events << QStringLiteral("box");
        if (whileOpen)
            whileOpen();
    });
}

QStringList texts(const QList<MessageBox::Request>& shown)
{
    QStringList result;
    for (const auto& request : shown)
        result << request.text;
    return result;
}

} // namespace

class TestAnnouncer : public QObject
{
    Q_OBJECT
private slots:
    // MessageBox keeps its queued answers and shown requests across calls; resetting after each
    // test stops a leftover answer or request from reaching the next one.
    void cleanup() { MessageBox::reset(); }
    void eachBoxComesWithItsChimeInOrder();
    void styleGivesTheIcon_data();
    void styleGivesTheIcon();
    void dueWhileABoxIsOpenWaitsItsTurn();
    void nothingOpensAfterUnload();
    void boxesBelongToHiddenForm2();
};

void TestAnnouncer::eachBoxComesWithItsChimeInOrder()
{
    Log log;
    FakeSound sound(log);
    Announcer announcer(sound);
    answerOk(log);
    answerOk(log);
    // Each entry pairs a text with a style number; the markup in the second text must reach the
    // box unchanged.
    announcer.announce({{QStringLiteral("Wake up"), 0}, {QStringLiteral("Gym, then <b>work</b>"), 3}});

    const QList<MessageBox::Request> shown = MessageBox::takeShown();
    QCOMPARE(texts(shown), (QStringList{"Wake up", "Gym, then <b>work</b>"}));
    for (const auto& request : shown) {
        // Every box has the same title, offers only Ok and stays above other windows, whatever its
        // style.
        QCOMPARE(request.title, QStringLiteral("Hey, sclerotic! :-)"));
        QCOMPARE(request.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QVERIFY(request.aboveAll);
    }
    // One chime comes before each box, entry by entry, never all chimes first.
    QCOMPARE(log.events, (QStringList{"chime", "box", "chime", "box"}));
}

void TestAnnouncer::styleGivesTheIcon_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("icon");
    QTest::newRow("information") << 0 << int(MessageBox::Icon::Information);
    QTest::newRow("question") << 1 << int(MessageBox::Icon::Question);
    QTest::newRow("warning") << 2 << int(MessageBox::Icon::Warning);
    QTest::newRow("error") << 3 << int(MessageBox::Icon::Critical);
    // Styles past 3 give no icon, even right after a style-3 box with the Critical icon.
    QTest::newRow("style 4 after an error box") << 4 << int(MessageBox::Icon::None);
    QTest::newRow("style 5") << 5 << int(MessageBox::Icon::None);
}

void TestAnnouncer::styleGivesTheIcon()
{
    QFETCH(int, style);
    QFETCH(int, icon);
    Log log;
    FakeSound sound(log);
    Announcer announcer(sound);
    answerOk(log);
    answerOk(log);
    // An error box first, so a style without an icon of its own could only inherit the wrong one.
    announcer.announce({{QStringLiteral("before"), 3}, {QStringLiteral("x"), quint8(style)}});
    // Index 1 is the box for the style under test; index 0 is the error box before it.
    QCOMPARE(int(MessageBox::takeShown().at(1).icon), icon);
}

void TestAnnouncer::dueWhileABoxIsOpenWaitsItsTurn()
{
    Log log;
    FakeSound sound(log);
    Announcer announcer(sound);
    int shownWhileOpen = -1;
    answerOk(log, [&] {
        // The next minute falls due while the first box is still open.
        announcer.announce({{QStringLiteral("07:31"), 0}});
        // The count is taken inside the first box: a value of 1 shows that the 07:31 entry did not
        // open a nested box.
        shownWhileOpen = log.events.count(QStringLiteral("box"));
    });
    answerOk(log);
    answerOk(log);
    announcer.announce({{QStringLiteral("07:30 first"), 0}, {QStringLiteral("07:30 second"), 1}});

    QCOMPARE(shownWhileOpen, 1);
    // The late entry is shown only after both 07:30 entries, each with its own chime.
    QCOMPARE(texts(MessageBox::takeShown()), (QStringList{"07:30 first", "07:30 second", "07:31"}));
    QCOMPARE(log.events, (QStringList{"chime", "box", "chime", "box", "chime", "box"}));
}

void TestAnnouncer::nothingOpensAfterUnload()
{
    Log log;
    FakeSound sound(log);
    Announcer announcer(sound);
    // Unloading happens while the first box is open, so the second entry of the same call must
    // never open.
    answerOk(log, [&] { announcer.unloadForm2(); });
    answerOk(log);
    announcer.announce({{QStringLiteral("first"), 0}, {QStringLiteral("never"), 0}});
    announcer.announce({{QStringLiteral("after exit"), 0}});
    // Neither the rest of that list nor the later call opens a box, and only the first entry's
    // chime plays.
    QCOMPARE(texts(MessageBox::takeShown()), QStringList{"first"});
    QCOMPARE(log.events.count(QStringLiteral("chime")), 1);
}

void TestAnnouncer::boxesBelongToHiddenForm2()
{
    Log log;
    FakeSound sound(log);
    Announcer announcer(sound);
    // Form2 does not exist after construction; the first announcement creates it.
    QVERIFY(!form2Exists());
    answerOk(log);
    announcer.announce({{QStringLiteral("x"), 0}});
    QVERIFY(form2Exists());
    QWidget* form2 = announcer.Form2();
    QCOMPARE(form2->objectName(), QStringLiteral("Form2"));
    QVERIFY(form2->isWindow());
    QVERIFY(!form2->isVisible());
    // After unloadForm2 the window is gone from the top-level list.
    announcer.unloadForm2();
    QVERIFY(!form2Exists());
}

QTEST_MAIN(TestAnnouncer)
#include "tst_announcer.moc"
