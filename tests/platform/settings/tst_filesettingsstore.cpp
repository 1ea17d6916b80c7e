// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakeTimeSource.h"
#include "FullDisk.h"
#include "alarms/ModuleAlarms.h"
#include "alarms/StoredAlarm.h"
#include "platform/settings/FileSettingsStore.h"
#include "platform/settings/SettingsText.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// The store against real files in a temporary directory.
class TestFileSettingsStore : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function and before each data row, so every case starts with an empty
    // settings folder and no reports.
    void init();
    void readsAndWritesOnlyItsOwnLine_data();
    void readsAndWritesOnlyItsOwnLine();
    void handEditBetweenLoadAndWriteSurvives();
    void savedEventsKeepUnchangedLines();
    void deletedEventsTakeTheirCommentsEditedOnesKeepThem();
    void editorTextsRoundTrip_data();
    void editorTextsRoundTrip();
    void numberedKeysReadBackInWrittenOrder();
    void oddFilesAreReportedOnce_data();
    void oddFilesAreReportedOnce();
    void fullDiskIsReportedOnceAndChangesNothing();
    void readOnlyFileIsNotReplaced();
    void failedSectionIsLeftToItsCallerToTell();
    void unsavedSectionIsKeptInAFileOfItsOwn();
    void unsavedFileHoldsWhatTheSaveWouldHaveWritten();
    void eventTypedByHandWhileTheListIsOpenIsKept();
    void lockHeldByRunningProcessFailsTheWriteAndSaysSo();
    void settingsGoUnderPasswordHomeWithoutHomeOrXdg();

private:
    // Lives as long as the test object, so the FIFO, state, runtime and link targets placed
    // directly under it outlast a single case; only m_dir is rebuilt by init.
    QTemporaryDir m_root;
    // The settings folder under m_root. One case replaces it with a plain file, so init has to
    // handle both a directory and a file here.
    QString m_dir;
    // Every text the store hands to its reporter, in order. Tests count the entries to check that
    // one failure gives exactly one report.
    QStringList m_reports;

    QString confPath() const { return m_dir + QStringLiteral("/Quorvinet.conf"); }
    // Builds a new store on confPath with its reporter feeding m_reports. A case calls it again to
    // read the file from disk through a second store.
    std::unique_ptr<FileSettingsStore> makeStore();
    // Writes raw bytes past the store, the way a hand edit in a text editor would reach the file.
    void writeConf(const QByteArray& text);
    // Returns the raw bytes, or an empty array when the file cannot be opened, for example when no
    // file exists.
    QByteArray readConf() const;
};

namespace {

// Loads the alarm table through the module on top of the given store and recomposes each record
// into its stored text. Comparisons are then made in table order on what the module understood,
// not on the raw file lines.
QStringList storedEvents(SettingsStore& store)
{
    FakeTimeSource clock;
    ModuleAlarms alarms(store, clock);
    alarms.LoadAlarms();
    QStringList events;
    for (const AlarmRecord& record : alarms.table())
        events << composeStoredAlarm(record);
    return events;
}

} // namespace

void TestFileSettingsStore::init()
{
    QVERIFY(m_root.isValid());
    m_dir = m_root.path() + QStringLiteral("/Quorvinet");
    // Both removals are needed: an earlier case may have left a directory tree here, or a plain
    // file standing in for the folder.
    QDir(m_dir).removeRecursively();
    QFile::remove(m_dir);
    QVERIFY(QDir().mkpath(m_dir));
    m_reports.clear();
}

std::unique_ptr<FileSettingsStore> TestFileSettingsStore::makeStore()
{
    auto store = std::make_unique<FileSettingsStore>(confPath());
    // The lambda captures this, so the store must not outlive the test object; every store here is
    // local to one case.
    store->setReporter([this](const QString& text) { m_reports << text; });
    return store;
}

void TestFileSettingsStore::writeConf(const QByteArray& text)
{
    QFile file(confPath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // A failed check here returns only from this helper, but the test is still marked as failed.
    QCOMPARE(file.write(text), text.size());
}

QByteArray TestFileSettingsStore::readConf() const
{
    QFile file(confPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each row gives the raw file, the events it should load, the raw "Left" value before any write,
// and the exact bytes after "Left" is set to 300. Taken together, the rows show that a write
// changes one line and leaves every other byte of the file as it was.
void TestFileSettingsStore::readsAndWritesOnlyItsOwnLine_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QByteArray>("after"); // the file once "Left" is stored as 300

    // The rows that use this block include Top as well, so they also check that Top stays in place
    // when Left is rewritten.
    const QByteArray options = "[Options]\nLeft=1200\nTop=960\n";
    // With no [Options] section, the write appends a blank line and a new section at the end. The
    // stray quote is not taken as the start of a value that runs on over the next lines.
    QTest::newRow("stray quote swallows nothing")
        << QByteArray("[Alarms]\n0=07:30Y010 Say \"hi to Ann\n1=08:00Y010 Second\n2=09:00Y010 Third\n")
        << QStringList{"07:30Y010 Say \"hi to Ann", "08:00Y010 Second", "09:00Y010 Third"} << ""
        << QByteArray("[Alarms]\n0=07:30Y010 Say \"hi to Ann\n1=08:00Y010 Second\n2=09:00Y010 Third\n"
                      "\n[Options]\nLeft=300\n");
    // The unmatched leading quote is dropped from the value, which reads as 1200, and the lines
    // after it are still read as keys and sections of their own.
    QTest::newRow("unbalanced quote in Options")
        << QByteArray("[Options]\nLeft=\"1200\nTop=960\n\n[Alarms]\n0=07:30Y010 Wake\n")
        << QStringList{"07:30Y010 Wake"} << "1200"
        << QByteArray("[Options]\nLeft=300\nTop=960\n\n[Alarms]\n0=07:30Y010 Wake\n");
    // A value with commas is read back as one string, not split into a list.
    QTest::newRow("commas in days and text")
        << options + "[Alarms]\n4=11:00Y1121,4 Gym, bring shoes\n"
        << QStringList{"11:00Y1121,4 Gym, bring shoes"} << "1200"
        << QByteArray("[Options]\nLeft=300\nTop=960\n[Alarms]\n4=11:00Y1121,4 Gym, bring shoes\n");
    // Here [Options] comes after [Alarms]. Left is rewritten where it stands, and no blank line is
    // added because the section already exists.
    QTest::newRow("semicolon, hash, quotes, backslash")
        << QByteArray("[Alarms]\n0=07:30Y010 Call Bob; then Alice\n1=08:00Y010 #1 \"back\\slash\"\n") +
               options
        << QStringList{"07:30Y010 Call Bob; then Alice", "08:00Y010 #1 \"back\\slash\""} << "1200"
        << QByteArray("[Alarms]\n0=07:30Y010 Call Bob; then Alice\n1=08:00Y010 #1 \"back\\slash\"\n"
                      "[Options]\nLeft=300\nTop=960\n");
    // The byte-order mark and the comment before the first section come through the write byte for
    // byte.
    QTest::newRow("byte-order mark and a comment before the first section")
        << QByteArray("\xEF\xBB\xBF# my clock\n[Alarms]\n0=08:15N1121,3 Team meeting, room 4\n") + options
        << QStringList{"08:15N1121,3 Team meeting, room 4"} << "1200"
        << QByteArray("\xEF\xBB\xBF# my clock\n[Alarms]\n0=08:15N1121,3 Team meeting, room 4\n"
                      "[Options]\nLeft=300\nTop=960\n");
    // Both lines with key 0 become events, in file order, and both are kept on write.
    QTest::newRow("duplicated key keeps both events")
        << QByteArray("[Alarms]\n0=07:30Y010 First\n0=08:30Y010 Second\n")
        << QStringList{"07:30Y010 First", "08:30Y010 Second"} << ""
        << QByteArray("[Alarms]\n0=07:30Y010 First\n0=08:30Y010 Second\n\n[Options]\nLeft=300\n");
    // Bytes that are not valid UTF-8 read as U+FFFD, but rewriting Left leaves the original bytes
    // on disk untouched.
    QTest::newRow("invalid UTF-8 survives")
        << QByteArray("[Alarms]\n0=07:30Y010 caf\xE9 \xFF!\n[Options]\nLeft=5\n")
        << QStringList{QStringLiteral("07:30Y010 caf\uFFFD \uFFFD!")} << "5"
        << QByteArray("[Alarms]\n0=07:30Y010 caf\xE9 \xFF!\n[Options]\nLeft=300\n");
    // Non-ASCII text is written as plain UTF-8, with no quoting or escaping.
    QTest::newRow("Cyrillic and emoji stay unquoted")
        << QStringLiteral("[Alarms]\n0=07:30Y010 Позвонить маме 🎂\n").toUtf8()
        << QStringList{QStringLiteral("07:30Y010 Позвонить маме 🎂")} << ""
        << QStringLiteral("[Alarms]\n0=07:30Y010 Позвонить маме 🎂\n\n[Options]\nLeft=300\n").toUtf8();
    // The raw value keeps its blanks (" 1200  "). The rewritten line keeps the key spelling "Left
    // " and the CR LF ending, and only the part after '=' changes. Comments, the unknown key and
    // the [Mine] section survive unchanged.
    QTest::newRow("comments, unknown keys and sections, CR LF")
        << QByteArray(
               "; top\r\n[Options]\r\n# where\r\nLeft = 1200  \r\nColour=red\r\n\r\n[Mine]\r\nx=\"1\"\r\n")
        << QStringList{} << " 1200  "
        << QByteArray(
               "; top\r\n[Options]\r\n# where\r\nLeft =300\r\nColour=red\r\n\r\n[Mine]\r\nx=\"1\"\r\n");
    // The last line has no line end, so one is added before Left is appended to the existing
    // section.
    QTest::newRow("no line end at the end") << QByteArray("[Options]\nTop=5") << QStringList{} << ""
                                            << QByteArray("[Options]\nTop=5\nLeft=300\n");
    // Without a file, the write creates one that holds only the new section, with no leading blank
    // line.
    QTest::newRow("no file") << QByteArray() << QStringList{} << "" << QByteArray("[Options]\nLeft=300\n");
    // As an earlier version wrote it through QSettings, after an Exit.
    QTest::newRow("earlier version's file")
        << QByteArray("[Alarms]\n0=\"07:30Y1111,3,5 Gym, then swim\"\n1=07:45Y010 Say \\\"hi\\\"\n"
                      "2=08:00Y010 back\\\\slash\n3=\"08:15Y010 a;b  \"\n4=08:30Y010 two\\nlines\n"
                      "5=08:45Y010 \xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82\n\n"
                      "[Options]\nLeft=1200\nOnTop=1\nTop=960\n")
        << QStringList{"07:30Y1111,3,5 Gym, then swim", "07:45Y010 Say \"hi\"",
                       "08:00Y010 back\\slash",         "08:15Y010 a;b",
                       "08:30Y010 two\nlines",          QStringLiteral("08:45Y010 Привет")}
        << "1200"
        << QByteArray("[Alarms]\n0=\"07:30Y1111,3,5 Gym, then swim\"\n1=07:45Y010 Say \\\"hi\\\"\n"
                      "2=08:00Y010 back\\\\slash\n3=\"08:15Y010 a;b  \"\n4=08:30Y010 two\\nlines\n"
                      "5=08:45Y010 \xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82\n\n"
                      "[Options]\nLeft=300\nOnTop=1\nTop=960\n");
}

void TestFileSettingsStore::readsAndWritesOnlyItsOwnLine()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, events);
    QFETCH(QString, left);
    QFETCH(QByteArray, after);

    // An empty row means no file at all: init has emptied the folder and nothing is written.
    if (!file.isEmpty())
        writeConf(file);
    const auto store = makeStore();
    QCOMPARE(storedEvents(*store), events);
    QCOMPARE(store->value("Options", "Left"), left);
    QVERIFY(store->setValue("Options", "Left", "300"));
    QCOMPARE(readConf(), after);
    // A second store reads the rewritten file, which shows that the write lost no event.
    QCOMPARE(storedEvents(*makeStore()), events);
    QVERIFY(m_reports.isEmpty());
}

// Checks that setValue merges into the file as it is on disk at write time, not as it was when the
// events were loaded.
void TestFileSettingsStore::handEditBetweenLoadAndWriteSurvives()
{
    writeConf("[Options]\nLeft=1200\nTop=960\n\n[Alarms]\n0=07:30Y010 Wake up\n1=08:00Y010 Old\n");
    const auto store = makeStore();
    FakeTimeSource clock;
    ModuleAlarms alarms(*store, clock);
    alarms.LoadAlarms();
    QCOMPARE(alarms.count(), qint16(2));

    // While the clock runs, the user removes one event, adds another and a comment.
    const QByteArray edited = "[Options]\nLeft=1200\nTop=960\n\n[Alarms]\n# gym days\n0=07:30Y010 Wake up\n"
                              "4=11:00Y1121,4 Gym, bring shoes\n";
    // The file now holds a comment and event 4, and event 1 is gone; the loaded table still holds
    // two events.
    writeConf(edited);

    // Exit stores the position.
    QVERIFY(store->setValue("Options", "Left", "300"));
    QVERIFY(store->setValue("Options", "Top", "450"));
    QByteArray expected = edited;
    expected.replace("Left=1200", "Left=300").replace("Top=960", "Top=450");
    QCOMPARE(readConf(), expected);
    // Event 1 stays removed and event 4 is kept, so the store did not write back its earlier view
    // of the section.
    QCOMPARE(storedEvents(*makeStore()), QStringList({"07:30Y010 Wake up", "11:00Y1121,4 Gym, bring shoes"}));
}

// Checks that SaveAlarms numbers the keys from 0 in table order and rewrites only the changed
// event. Unchanged lines keep their bytes (the escaped backslash stays as it was), and the key
// "gym" becomes "2".
void TestFileSettingsStore::savedEventsKeepUnchangedLines()
{
    writeConf("[Alarms]\n# mine\ngym=18:00Y1111,3 Gym; shoes\n1=07:30Y010 back\\slash\n2=09:00Y010 Old\n\n"
              "[Options]\nLeft=1\n");
    const auto store = makeStore();
    FakeTimeSource clock;
    ModuleAlarms alarms(*store, clock);
    alarms.LoadAlarms();
    QCOMPARE(alarms.count(), qint16(3));
    // The table holds the events by time, so record 1 is the 09:00 event, not the second line in
    // the file. The new line break is written escaped as \n.
    alarms.record(1).Text = QStringLiteral("New\ntext");
    QVERIFY(alarms.SaveAlarms());

    // The comment above the gym event goes with it.
    QCOMPARE(readConf(), QByteArray("[Alarms]\n0=07:30Y010 back\\slash\n1=09:00Y010 New\\ntext\n"
                                    "# mine\n2=18:00Y1111,3 Gym; shoes\n\n[Options]\nLeft=1\n"));
    QCOMPARE(storedEvents(*makeStore()),
             QStringList({"07:30Y010 back\\slash", "09:00Y010 New\ntext", "18:00Y1111,3 Gym; shoes"}));
}

// Comment lines directly above an event belong to it: they vanish when it is removed and move with
// it when it moves. The comment after the last event stays at the end of the section.
void TestFileSettingsStore::deletedEventsTakeTheirCommentsEditedOnesKeepThem()
{
    writeConf("[Alarms]\n# wake\n0=06:00Y010 Wake\n; gym\n1=07:30Y1111 Gym\n# rent\n2=23:00Y2101 Rent\n"
              "# the end\n");
    const auto store = makeStore();
    FakeTimeSource clock;
    ModuleAlarms alarms(*store, clock);
    alarms.LoadAlarms();
    QCOMPARE(alarms.count(), qint16(3));
    // Index 1 is the 07:30 gym event, so "; gym" goes with it.
    QVERIFY(alarms.removeAlarm(1));
    // Later than the rent: the wake-up moves below it.
    alarms.record(0).AlarmTime = QTime(23, 30);
    // tag goes in as the index of the record that was changed (0) and comes back as the place
    // where it ended up, 1 after the rent event.
    qint16 tag = 0;
    alarms.SortAlarms(tag);
    QCOMPARE(tag, qint16(1));
    QVERIFY(alarms.SaveAlarms());
    QCOMPARE(readConf(),
             QByteArray("[Alarms]\n# rent\n0=23:00Y2101 Rent\n# wake\n1=23:30Y010 Wake\n# the end\n"));

    // Saved again before the list reads the file anew: the events are known by what was just written.
    QVERIFY(alarms.removeAlarm(0));
    // With only the wake-up left, it takes key 0 and keeps its "# wake" comment, and "# rent" goes
    // with its event.
    QVERIFY(alarms.SaveAlarms());
    QCOMPARE(readConf(), QByteArray("[Alarms]\n# wake\n0=23:30Y010 Wake\n# the end\n"));
}

// These texts need escaping or quoting to survive a line-based file.
void TestFileSettingsStore::editorTextsRoundTrip_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("line breaks") << "Buy:\n- milk\n- bread";
    QTest::newRow("semicolon") << "Call Bob; then Alice";
    QTest::newRow("quotes") << "Say \"hi\" to \"Ann";
    QTest::newRow("leading quote") << "\"Quoted\" first";
    QTest::newRow("backslashes") << "C:\\new\\temp \\\\ \\n end\\";
    QTest::newRow("blanks inside") << "a  b   c";
    QTest::newRow("Cyrillic") << QStringLiteral("Позвонить маме, купить хлеб");
    QTest::newRow("emoji") << QStringLiteral("Торт 🎂, свечи 🕯️");
    QTest::newRow("tab") << "a\tb";
}

// Writes the composed event both plain and with blanks added at the end, checks that the store
// returns both values exactly, and then checks that the module recovers the original text.
void TestFileSettingsStore::editorTextsRoundTrip()
{
    QFETCH(QString, text);

    AlarmRecord record;
    record.AlarmTime = QTime(7, 30);
    record.RepeatMode = u'1';
    record.Days = {1, 5};
    record.Action = 1;
    record.Text = text;
    const QString value = composeStoredAlarm(record);
    // Blanks at both ends of the value, which the stored form drops from a message, are kept by the store.
    const QString padded = value + QStringLiteral("  ");
    // One store writes and a second one reads, so the values come from the file and not from
    // memory.
    QVERIFY(makeStore()->replaceSection("Alarms", {{"0", value}, {"1", padded}}));

    const auto store = makeStore();
    QCOMPARE(store->sectionValues("Alarms"), SettingsPairs({{"0", value}, {"1", padded}}));
    FakeTimeSource clock;
    ModuleAlarms alarms(*store, clock);
    alarms.LoadAlarms();
    QCOMPARE(alarms.count(), qint16(2));
    QCOMPARE(alarms.record(0).Text, text);
    // Three line ends: the section header and two entries. Line breaks inside the text must have
    // been escaped, and no blank line was added.
    QCOMPARE(readConf().count('\n'), 3);
}

void TestFileSettingsStore::numberedKeysReadBackInWrittenOrder()
{
    // Twelve events of one minute: their order is the table's order, and "10" must not come before "2".
    FakeTimeSource clock;
    QStringList written;
    {
        const auto store = makeStore();
        ModuleAlarms alarms(*store, clock);
        for (int i = 0; i < 12; ++i) {
            AlarmRecord r;
            r.AlarmTime = QTime(7, 30);
            r.Action = 1;
            r.Text = QString::number(i);
            alarms.append(r);
            written << r.Text;
        }
        // The writing store is destroyed before the second one reads the file.
        QVERIFY(alarms.SaveAlarms());
    }
    const auto store = makeStore();
    ModuleAlarms alarms(*store, clock);
    alarms.LoadAlarms();
    QStringList read;
    for (const AlarmRecord& r : alarms.table())
        read << r.Text;
    QCOMPARE(read, written);

    // Keys of mixed kinds: numbers, a leading zero, letters and an empty key.
    writeConf("[Alarms]\nx=1\n10=2\n9=3\n010=4\n=5\nb=6\n");
    QStringList keys;
    for (const auto& [key, value] : makeStore()->sectionValues("Alarms"))
        keys << key;
    // Numeric keys come first by value, so 9 precedes 10, and 010 follows 10. x and b keep their
    // file order after them, and the empty key is dropped.
    QCOMPARE(keys, QStringList({"9", "10", "010", "x", "b"}));
}

void TestFileSettingsStore::oddFilesAreReportedOnce_data()
{
    // Each row names a kind of path that cannot hold the settings file.
    QTest::addColumn<QString>("kind");
    // What the one report says: the settings cannot be read (so nothing is saved either), or, where
    // there is nothing to read, that they cannot be saved.
    QTest::addColumn<QString>("says");
    const QString unread = QStringLiteral("cannot read its settings in");
    const QString unsaved = QStringLiteral("cannot save its settings in");
    QTest::newRow("FIFO") << "fifo" << unread;
    QTest::newRow("symbolic link to a FIFO") << "link to fifo" << unread;
    QTest::newRow("directory") << "directory" << unread;
    QTest::newRow("file in place of the directory") << "file for directory" << unread;
    // A link whose target does not exist leaves nothing to read, so only the failed saves are
    // reported.
    QTest::newRow("dangling symbolic link") << "dangling link" << unsaved;
}

// Every read returns nothing and every write fails, yet across all five calls the user gets
// exactly one report, which names the path.
void TestFileSettingsStore::oddFilesAreReportedOnce()
{
    QFETCH(QString, kind);
    QFETCH(QString, says);

    // What the file itself goes through is DurableFile's own test; here, what the user is told.
    const QString fifo = m_root.filePath(QStringLiteral("fifo"));
    // m_root outlives a row, so a FIFO left by an earlier row is removed first.
    QFile::remove(fifo);
    if (kind == u"fifo") {
        // A FIFO at the settings path itself; opening it to read would otherwise wait for a
        // writer.
        QCOMPARE(mkfifo(QFile::encodeName(confPath()).constData(), 0600), 0);
    } else if (kind == u"link to fifo") {
        QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QVERIFY(QFile::link(fifo, confPath()));
    } else if (kind == u"directory") {
        QVERIFY(QDir().mkpath(confPath()));
    } else if (kind == u"file for directory") {
        // The settings folder becomes a plain file, so the settings path below it cannot exist.
        QVERIFY(QDir(m_dir).removeRecursively());
        QFile placeholder(m_dir);
        QVERIFY(placeholder.open(QIODevice::WriteOnly));
    } else {
        QVERIFY(QFile::link(m_root.filePath(QStringLiteral("nowhere")), confPath()));
    }

    const auto store = makeStore();
    QCOMPARE(store->value("Options", "Left"), QString());
    QVERIFY(store->sectionValues("Alarms").isEmpty());
    QVERIFY(!store->setValue("Options", "Left", "300"));
    QVERIFY(!store->replaceSection("Alarms", {{"0", "07:30Y010 x"}}));
    // prepare after the failures must not add a second report.
    store->prepare();

    QCOMPARE(m_reports.size(), 1);
    QVERIFY2(m_reports.first().contains(says + u' ' + confPath()), qPrintable(m_reports.first()));
}

// Checks that while writes fail, the file keeps its old bytes, no stray file is left next to it,
// and the failures give a single report.
void TestFileSettingsStore::fullDiskIsReportedOnceAndChangesNothing()
{
    const QByteArray old = "[Options]\nLeft=1\n\n[Alarms]\n0=07:30Y010 old\n";
    writeConf(old);
    const auto store = makeStore();
    bool setWritten = true;
    bool replaceWritten = true;
    bool deleteWritten = true;
    {
        // The calls inside this scope are expected to fail, as asserted below.
        FullDisk full;
        store->prepare();
        setWritten = store->setValue("Options", "Left", "5");
        replaceWritten = store->replaceSection("Alarms", {{"0", "09:00Y010 new"}});
        // An empty section is a removed one.
        deleteWritten = store->replaceSection("Alarms", {});
    }
    QVERIFY(!setWritten);
    QVERIFY(!replaceWritten);
    QVERIFY(!deleteWritten);
    QCOMPARE(readConf(), old);
    QCOMPARE(m_reports.size(), 1);
    QVERIFY2(m_reports.first().contains(confPath()), qPrintable(m_reports.first()));
    // Only the settings file remains in the folder, so a failed write leaves no temporary file
    // behind.
    QCOMPARE(QDir(m_dir).entryList(QDir::Files), QStringList({"Quorvinet.conf"}));

    // The next write that succeeds does not bring the failed changes back.
    QVERIFY(store->setValue("Options", "Top", "7"));
    QCOMPARE(readConf(), QByteArray("[Options]\nLeft=1\nTop=7\n\n[Alarms]\n0=07:30Y010 old\n"));
}

void TestFileSettingsStore::readOnlyFileIsNotReplaced()
{
    // For root the permission bits do not stop the write, so the case cannot fail the way it
    // expects.
    if (geteuid() == 0)
        QSKIP("root writes into any file");
    writeConf("[Options]\nLeft=1\n");
    QVERIFY(QFile::setPermissions(confPath(), QFileDevice::ReadOwner));
    const auto store = makeStore();
    store->prepare();
    QVERIFY(!store->setValue("Options", "Left", "2"));
    QCOMPARE(readConf(), QByteArray("[Options]\nLeft=1\n"));
    // A single report for the refused write, with the file's bytes unchanged.
    QCOMPARE(m_reports.size(), 1);
}

// A failing replaceSection reports nothing and leaves its reason in lastProblem, while a failing
// setValue reports it itself.
void TestFileSettingsStore::failedSectionIsLeftToItsCallerToTell()
{
    writeConf("[Alarms]\n0=07:30Y010 old\n");
    const auto store = makeStore();
    bool replaced = true;
    bool set = true;
    {
        FullDisk full;
        replaced = store->replaceSection("Alarms", {{"0", "09:00Y010 new"}});
        // The caller of a failed section write tells the user, with the reason the store gives: one
        // failure, one message.
        QVERIFY(m_reports.isEmpty());
        QVERIFY2(!store->lastProblem().isEmpty(), "no reason given");
        set = store->setValue("Options", "Left", "5");
    }
    QVERIFY(!replaced);
    QVERIFY(!set);
    // The one report comes from setValue.
    QCOMPARE(m_reports.size(), 1);
    QVERIFY(store->setValue("Options", "Left", "6"));
    // A successful write clears the reason left by the earlier failure.
    QCOMPARE(store->lastProblem(), QString());
}

// Checks where keepUnsaved puts its files: under XDG_STATE_HOME/Quorvinet, then under
// XDG_RUNTIME_DIR/Quorvinet, otherwise nowhere, with a reason.
void TestFileSettingsStore::unsavedSectionIsKeptInAFileOfItsOwn()
{
    const QString state = m_root.filePath(QStringLiteral("state"));
    const QString runtime = m_root.filePath(QStringLiteral("runtime"));
    QDir(state).removeRecursively();
    QDir(runtime).removeRecursively();
    // The old runtime path is saved so the guard can put it back. XDG_STATE_HOME is simply unset
    // afterwards.
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    const auto restore = qScopeGuard([&] {
        qunsetenv("XDG_STATE_HOME");
        if (!oldRuntime.isEmpty())
            qputenv("XDG_RUNTIME_DIR", oldRuntime);
    });
    qputenv("XDG_STATE_HOME", QFile::encodeName(state));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    const auto store = makeStore();
    QCOMPARE(store->unsavedFolder(), state + QStringLiteral("/Quorvinet"));
    const SettingsPairs pairs{{"0", "07:30N010 Wake up"}, {"1", "08:00Y010 two\nlines, \"quoted\""}};

    // Each keeps its own file: a second one never replaces the first.
    QString problem;
    // Each call returns the new file's path, or an empty string with problem filled in.
    const QString first = store->keepUnsaved("Alarms", pairs, {}, problem);
    const QString second = store->keepUnsaved("Alarms", {{"0", "09:00Y010 other"}}, {}, problem);
    QVERIFY2(!first.isEmpty() && !second.isEmpty(), qPrintable(problem));
    QVERIFY(first != second);
    for (const QString& kept : {first, second}) {
        QCOMPARE(QFileInfo(kept).absolutePath(), store->unsavedFolder());
        struct stat st = {};
        QCOMPARE(stat(QFile::encodeName(kept).constData(), &st), 0);
        // Owner read and write only, since the file holds the user's settings.
        QCOMPARE(st.st_mode & 0777, 0600u);
    }
    QFile file(first);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // The file opens with a comment naming the settings file it should have gone to. SettingsText
    // then parses it back to the same pairs, line break and quotes included.
    QVERIFY2(text.startsWith("# Quorvinet could not save these settings to " + QFile::encodeName(confPath())),
             text.constData());
    QCOMPARE(SettingsText(text).sectionValues(u"Alarms"), pairs);

    // No state folder to be had: the runtime folder; neither: nothing, and why.
    QVERIFY(QDir(state).removeRecursively());
    // A plain file where the state folder should be makes that folder impossible to create, which
    // forces the runtime folder.
    QFile blocker(state);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString fallback = store->keepUnsaved("Alarms", pairs, {}, problem);
    QCOMPARE(QFileInfo(fallback).absolutePath(), runtime + QStringLiteral("/Quorvinet"));
    qunsetenv("XDG_RUNTIME_DIR");
    problem.clear();
    // With the state folder blocked and no runtime folder, no file is written and problem says
    // why.
    QCOMPARE(store->keepUnsaved("Alarms", pairs, {}, problem), QString());
    QVERIFY(!problem.isEmpty());
}

void TestFileSettingsStore::unsavedFileHoldsWhatTheSaveWouldHaveWritten()
{
    // A folder of its own: another case leaves a file where the state folder was.
    const QString state = m_root.filePath(QStringLiteral("rescue-state"));
    QDir(state).removeRecursively();
    const auto restore = qScopeGuard([] { qunsetenv("XDG_STATE_HOME"); });
    qputenv("XDG_STATE_HOME", QFile::encodeName(state));
    // A comment, a message that is no UTF-8, a line that is no event, and a value written escaped.
    writeConf("[Options]\nLeft=1\n\n[Alarms]\n# wake, on weekdays\n0=06:00Y010 Wake\n; the caf\xE9\n"
              "1=09:00Y010 Caf\xE9 au lait\n2=10:00Y0100 no event\n3=\\\"quoted\\\" and a\\\\n\n");
    const auto store = makeStore();
    FakeTimeSource clock;
    ModuleAlarms alarms(*store, clock);
    alarms.LoadAlarms();
    QCOMPARE(alarms.count(), qint16(2));
    alarms.record(0).Active = false;
    AlarmRecord added;
    added.AlarmTime = QTime(7, 0);
    added.Action = 1;
    added.Text = QStringLiteral("New");
    // append returns the index of the new record, or a negative number when it is refused.
    QVERIFY(alarms.append(added) >= 0);

    QString problem;
    QString kept;
    {
        FullDisk full;
        // The failed save leaves the changes in memory for keepUnsavedAlarms to write out.
        QVERIFY(!alarms.SaveAlarms());
    }
    kept = alarms.keepUnsavedAlarms(problem);
    QVERIFY2(!kept.isEmpty(), qPrintable(problem));
    QFile file(kept);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray rescued = file.readAll();
    // Its own two lines of comment first, then the section.
    QVERIFY(rescued.startsWith("# Quorvinet could not save"));
    // Cuts the file's own comment lines off, keeping from the first section header on.
    rescued = rescued.sliced(rescued.indexOf("\n[") + 1);
    // The changed event is rewritten with N and keeps its comment.
    QVERIFY2(rescued.contains("# wake, on weekdays\n0=06:00N010 Wake\n"), rescued.constData());
    QVERIFY2(rescued.contains("; the caf\xE9\n"), rescued.constData());
    // Matched from '=' because the key numbers in the rescued section are not checked here.
    QVERIFY2(rescued.contains("=09:00Y010 Caf\xE9 au lait\n"), rescued.constData());
    QVERIFY2(rescued.contains("=10:00Y0100 no event\n"), rescued.constData());

    // The save that then succeeds writes exactly those bytes.
    QVERIFY(alarms.SaveAlarms());
    // The rescued section and the one the later save writes are the same bytes.
    QCOMPARE(SettingsText(readConf()).sectionBytes(u"Alarms"), rescued);
}

void TestFileSettingsStore::eventTypedByHandWhileTheListIsOpenIsKept()
{
    writeConf("[Options]\nLeft=1\n\n[Alarms]\n# wake\n0=06:00Y010 Wake\n1=10:00Y0100 no event\n");
    const auto store = makeStore();
    FakeTimeSource clock;
    ModuleAlarms alarms(*store, clock);
    alarms.LoadAlarms();
    // The line with key 1 is not an event, so only one event is loaded.
    QCOMPARE(alarms.count(), qint16(1));

    // The list is open; the user types an event with a comment into the file, and [Options] is written.
    QByteArray edited = readConf() + "# tea, typed by hand\n1=09:00Y010 Tea\n";
    writeConf(edited);
    QVERIFY(store->setValue("Options", "Left", "300"));
    // The [Options] write keeps the hand-typed lines as they are.
    QCOMPARE(readConf(), edited.replace("Left=1\n", "Left=300\n"));

    alarms.record(0).Active = false;
    // The save keeps the typed event, numbers it 2 after the lines it already knew, and adds it to
    // the table.
    QVERIFY(alarms.SaveAlarms());
    const QByteArray saved =
        "[Options]\nLeft=300\n\n[Alarms]\n# wake\n0=06:00N010 Wake\n1=10:00Y0100 no event\n"
        "# tea, typed by hand\n2=09:00Y010 Tea\n";
    QCOMPARE(readConf(), saved);
    // The note tells the user about the adopted line and the file it came from.
    const QString note = alarms.takeKeptNote();
    QVERIFY2(note.contains(QStringLiteral("2=09:00Y010 Tea")), qPrintable(note));
    QVERIFY2(note.contains(confPath()), qPrintable(note));
    // It counts from now on, as if read with the others.
    QCOMPARE(alarms.count(), qint16(2));
    QCOMPARE(alarms.record(1).Text, QStringLiteral("Tea"));

    // Said once: a later save knows the line.
    alarms.record(1).Active = false;
    QVERIFY(alarms.SaveAlarms());
    QCOMPARE(alarms.takeKeptNote(), QString());
    // Now a known event, Tea takes its place by time with its comment, and the line that is not an
    // event moves to the end.
    QCOMPARE(readConf(), QByteArray("[Options]\nLeft=300\n\n[Alarms]\n# wake\n0=06:00N010 Wake\n"
                                    "# tea, typed by hand\n1=09:00N010 Tea\n2=10:00Y0100 no event\n"));
}

void TestFileSettingsStore::lockHeldByRunningProcessFailsTheWriteAndSaysSo()
{
    writeConf("[Options]\nLeft=1\n");
    const QByteArray lockPath = QFile::encodeName(confPath() + QStringLiteral(".lock"));
    // flock locks belong to the open file description, so this one blocks the store even though
    // both are in the same process.
    const int held = open(lockPath.constData(), O_RDWR | O_CREAT, 0600);
    QVERIFY(held >= 0);
    QCOMPARE(flock(held, LOCK_EX), 0);

    const auto store = makeStore();
    // A held lock fails the write rather than waiting for it, and says so once.
    QVERIFY(!store->setValue("Options", "Left", "2"));
    QCOMPARE(m_reports.size(), 1);
    // Closing the descriptor releases the lock.
    close(held);
    QVERIFY(store->setValue("Options", "Left", "3"));
    QCOMPARE(readConf(), QByteArray("[Options]\nLeft=3\n"));
    // After a successful write the lock file is not left behind.
    QVERIFY(!QFile::exists(QFile::decodeName(lockPath)));
}

// defaultFileName uses XDG_CONFIG_HOME first, then HOME/.config, and with neither set, the home
// directory from the password database.
void TestFileSettingsStore::settingsGoUnderPasswordHomeWithoutHomeOrXdg()
{
    const QByteArray home = qgetenv("HOME");
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", "/somewhere/config");
    QCOMPARE(FileSettingsStore::defaultFileName(),
             QStringLiteral("/somewhere/config/Quorvinet/Quorvinet.conf"));
    qunsetenv("XDG_CONFIG_HOME");
    qputenv("HOME", "/home/someone");
    QCOMPARE(FileSettingsStore::defaultFileName(),
             QStringLiteral("/home/someone/.config/Quorvinet/Quorvinet.conf"));
    qunsetenv("HOME");
    const QString fromPasswords = FileSettingsStore::defaultFileName();
    // The environment is restored before any check, so a failed check cannot leave HOME unset for
    // later cases.
    qputenv("HOME", home);
    qputenv("XDG_CONFIG_HOME", config);
    // qputenv with a null value would leave the variable set but empty, so it is unset instead.
    if (config.isNull())
        qunsetenv("XDG_CONFIG_HOME");

    const passwd* entry = getpwuid(getuid());
    QVERIFY(entry);
    QCOMPARE(fromPasswords,
             QDir(QFile::decodeName(entry->pw_dir)).filePath(".config/Quorvinet/Quorvinet.conf"));
    // Makes sure the fallback did not build the path from an empty home, unless the account's home
    // really is "/".
    QVERIFY(!fromPasswords.startsWith(QStringLiteral("/.config")) || QByteArray(entry->pw_dir) == "/");
}

QTEST_GUILESS_MAIN(TestFileSettingsStore)
#include "tst_filesettingsstore.moc"
